/*
 * Owns one GL texture: makes its storage, uploads pixels into a corner of it and draws it as a
 * quad. allocate comes first and sets the storage size; loadData then records how much of it the
 * picture fills, and the draw calls turn that into texture coordinates. Both draw and
 * drawSubsection end in drawQuad, which first offers the quad to drawCoveredParts, where the
 * coverage computed at upload lets clear parts be left out and solid ones be drawn without
 * blending. The GL calls need a current context that knows the texture.
 */
#include "render/gl/ofTexture.h"

#include "core/text/OfUtils.h"
#include "render/gl/ofGraphics.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace {

std::atomic<bool> g_powerOfTwo{false};
std::atomic<bool> g_edgeHack{true};

constexpr GLenum kPvrtc4 = 0x8C02; // GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG
constexpr GLenum kPvrtc2 = 0x8C03; // GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG

GLenum compressedFormat(int internalFormat)
{
    return internalFormat == static_cast<int>(kPvrtc2) ? kPvrtc2 : kPvrtc4;
}

// Bytes of one PVRTC level: 4x4 (4 bpp) or 8x4 (2 bpp) blocks of 8 bytes, at least 2x2 blocks.
int pvrtcLevelSize(int w, int h, GLenum format)
{
    // A 256x256 level at 4 bpp has 64 x 64 blocks, 32768 bytes; an 8x8 level at 2 bpp would have 1
    // x 2, which is raised to 2 x 2 and gives 32 bytes.
    const int blockW = format == kPvrtc2 ? 8 : 4;
    int bx = w / blockW;
    int by = h / 4;
    if (bx < 2)
        bx = 2;
    if (by < 2)
        by = 2;
    return bx * by * 8;
}

void drainGlErrors()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}

} // namespace

ofTexture::~ofTexture()
{
    if (m_data.textureID != 0)
        glDeleteTextures(1, &m_data.textureID);
}

// Makes empty storage for a w x h picture, replacing any texture held before. The contents are
// undefined until loadData. On either failure status no name is kept and bAllocated stays false,
// so loadData refuses to upload.
int ofTexture::allocate(int w, int h, int internalFormat)
{
    m_data.tex_w = static_cast<float>(g_powerOfTwo ? ofNextPow2(w) : w);
    m_data.tex_h = static_cast<float>(g_powerOfTwo ? ofNextPow2(h) : h);
    m_data.tex_t = 1.0f;
    m_data.tex_u = 1.0f;
    m_data.glTypeInternal = internalFormat;
    m_data.textureTarget = GL_TEXTURE_2D;
    m_data.glType = GL_LUMINANCE;
    m_data.pixelType = GL_UNSIGNED_BYTE;

    // Errors left over from earlier calls are not this allocation's.
    drainGlErrors();
    if (m_data.textureID != 0)
        glDeleteTextures(1, &m_data.textureID);
    m_data.bAllocated = false;
    m_data.textureID = 0;
    m_coverage.reset();
    glGenTextures(1, &m_data.textureID);

    // A thread without a current context gets no name and no error: both mean no texture.
    if (glGetError() == GL_INVALID_OPERATION || m_data.textureID == 0) {
        if (m_data.textureID != 0)
            glDeleteTextures(1, &m_data.textureID);
        m_data.textureID = 0;
        return OF_LOAD_NO_TEXTURE_NAME;
    }

    const GLenum target = static_cast<GLenum>(m_data.textureTarget);
    const GLsizei texW = static_cast<GLsizei>(m_data.tex_w);
    const GLsizei texH = static_cast<GLsizei>(m_data.tex_h);
    // Uploads need only the binding: the enable is drawing state, which the main thread's
    // drawing keeps (and the loader thread uploads too).
    glBindTexture(target, m_data.textureID);
    if (m_data.compression == OF_COMPRESS_PVRTC) {
        const GLenum format = compressedFormat(internalFormat);
        glCompressedTexImage2D(target, 0, format, texW, texH, 0, pvrtcLevelSize(texW, texH, format), nullptr);
    } else {
        glTexImage2D(target, 0, internalFormat, texW, texH, 0, static_cast<GLenum>(internalFormat),
                     static_cast<GLenum>(m_data.pixelType), nullptr);
    }
    // No smaller levels are uploaded, and the default minifying filter would need them: without
    // this the texture would be incomplete and draw as if texturing were off.
    glTexParameterf(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterf(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    int status = OF_LOAD_OK;
    for (GLenum err = glGetError(); err != GL_NO_ERROR; err = glGetError()) {
        if (err == GL_OUT_OF_MEMORY) {
            if (m_data.textureID != 0)
                glDeleteTextures(1, &m_data.textureID);
            m_data.textureID = 0;
            status = OF_LOAD_OUT_OF_MEMORY;
        }
    }

    m_data.width = static_cast<float>(w);
    m_data.height = static_cast<float>(h);
    m_data.bFlipTexture = false;
    m_data.bAllocated = status != OF_LOAD_OUT_OF_MEMORY;
    return status;
}

void ofTexture::loadData(const unsigned char* pixels, int w, int h, int glDataType, bool compressed)
{
    if (w > m_data.tex_w || h > m_data.tex_h) {
        ofLog(OF_ERROR, "image data too big for allocated texture. not uploading...");
        return;
    }
    // clear and forget leave the storage size as it was, so the size check alone would let an
    // upload through to a texture that is gone.
    if (!m_data.bAllocated || m_data.textureID == 0) {
        ofLog(OF_ERROR, "ofTexture: %dx%d upload into a texture that is not allocated; not uploading", w, h);
        return;
    }
    m_data.width = static_cast<float>(w);
    m_data.height = static_cast<float>(h);
    m_data.glType = glDataType;
    if (compressed)
        m_data.compression = OF_COMPRESS_PVRTC;
    // The share of the storage the picture fills: 100 x 50 pixels in 128 x 64 texels give 0.78125
    // on both axes. tex_t runs across and tex_u down.
    m_data.tex_t = w / m_data.tex_w;
    m_data.tex_u = h / m_data.tex_h;

    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // The rows are packed: an RGB row 3 pixels wide is 9 bytes, and with the default alignment of
    // 4 GL would step 12. The former value is put back below.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum target = static_cast<GLenum>(m_data.textureTarget);
    glBindTexture(target, m_data.textureID);
    if (m_data.compression == OF_COMPRESS_PVRTC) {
        const GLenum format = compressedFormat(m_data.glTypeInternal);
        glCompressedTexSubImage2D(target, 0, 0, 0, w, h, format, m_data.compressedSize, pixels);
    } else {
        glTexSubImage2D(target, 0, 0, 0, w, h, static_cast<GLenum>(m_data.glType),
                        static_cast<GLenum>(m_data.pixelType), pixels);
    }
    // Coverage is read from plain bytes. For other data it is reset, since the map of an earlier
    // upload would leave out parts of the new picture.
    if (m_data.compression == OF_COMPRESS_PVRTC || m_data.pixelType != GL_UNSIGNED_BYTE)
        m_coverage.reset();
    else
        m_coverage.compute(pixels, w, h, glDataType, static_cast<int>(m_data.tex_w), static_cast<int>(m_data.tex_h));
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    m_data.bFlipTexture = false;
}

void ofTexture::clear()
{
    if (m_data.textureID != 0)
        glDeleteTextures(1, &m_data.textureID);
    m_data.textureID = 0;
    m_data.bAllocated = false;
    m_coverage.reset();
}

// Drops the name without glDeleteTextures, for a name the current context no longer owns: deleting
// it there could free another texture that was given the same number.
void ofTexture::forget()
{
    m_data.textureID = 0;
    m_data.bAllocated = false;
    m_coverage.reset();
}

bool ofTexture::isValid() const
{
    return m_data.textureID != 0 && glIsTexture(m_data.textureID) == GL_TRUE;
}

ofTextureData& ofTexture::getTextureData()
{
    if (!m_data.bAllocated)
        ofLog(OF_ERROR, "getTextureData() - texture has not been allocated");
    return m_data;
}

void ofTexture::pixelToTexCoord(float& x, float& y) const
{
    if (!m_data.bAllocated || m_data.width <= 0.0f || m_data.height <= 0.0f)
        return;
    // With a 100 pixel wide picture in 128 texels, x 50 becomes 50 / 100 * 0.78125 = 0.390625. An
    // unallocated or empty texture leaves both values as they came.
    x = x / m_data.width * m_data.tex_t;
    y = y / m_data.height * m_data.tex_u;
}

// A share of the drawn size, so 0.5, 0.5 centres the quad at whatever size it is drawn.
void ofTexture::setAnchorPercent(float xPct, float yPct)
{
    m_anchor.set(xPct, yPct, 0.0f);
    m_bAnchorIsPct = true;
}

void ofTexture::setAnchorPoint(float x, float y)
{
    m_anchor.set(x, y, 0.0f);
    m_bAnchorIsPct = false;
}

void ofTexture::resetAnchor()
{
    m_anchor.set(0.0f, 0.0f, 0.0f);
    m_bAnchorIsPct = false;
}

void ofTexture::draw(float x, float y)
{
    draw(x, y, m_data.width, m_data.height);
}

// Draws the whole picture, taken in by one texel at each edge while the edge hack is on, so that
// the linear filter can't reach storage beyond the picture. With 100 of 128 texels filled, the
// coordinates run from 0.0078125 to 0.7734375, texels 1 to 99.
void ofTexture::draw(float x, float y, float w, float h)
{
    float ox = 0.0f;
    float oy = 0.0f;
    if (g_edgeHack && m_data.textureTarget == GL_TEXTURE_2D && m_data.tex_w > 0.0f && m_data.tex_h > 0.0f) {
        ox = 1.0f / m_data.tex_w;
        oy = 1.0f / m_data.tex_h;
    }
    drawQuad(x, y, 0.0f, w, h, ox, oy, m_data.tex_t - ox, m_data.tex_u - oy);
}

void ofTexture::drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw, float sh)
{
    glActiveTexture(GL_TEXTURE0);
    float t0x = sx;
    float t0y = sy;
    float t1x = sx + sw;
    float t1y = sy + sh;
    if (m_data.bAllocated && m_data.width > 0.0f && m_data.height > 0.0f) {
        t0x = sx / m_data.width * m_data.tex_t;
        t0y = sy / m_data.height * m_data.tex_u;
        t1x = (sx + sw) / m_data.width * m_data.tex_t;
        t1y = (sy + sh) / m_data.height * m_data.tex_u;
    }
    if (g_edgeHack && m_data.textureTarget == GL_TEXTURE_2D && m_data.tex_w > 0.0f && m_data.tex_h > 0.0f) {
        // Inwards on each axis, whichever way the subsection runs.
        const float ox = (t0x > t1x ? -1.0f : 1.0f) / m_data.tex_w;
        const float oy = (t0y > t1y ? -1.0f : 1.0f) / m_data.tex_h;
        t0x += ox;
        t1x -= ox;
        t0y += oy;
        t1y -= oy;
    }
    drawQuad(x, y, z, w, h, t0x, t0y, t1x, t1y);
}

// Draws the quad with (t0x, t0y) at its top left and (t1x, t1y) at its bottom right, placed at x,
// y, z less the anchor.
void ofTexture::drawQuad(float x, float y, float z, float w, float h, float t0x, float t0y, float t1x, float t1y)
{
    // Texturing stays on after the quad: switching it per quad makes a software rasteriser
    // revalidate its state on every draw. Untextured draws (ofRect, plain vertex buffers)
    // switch it off themselves.
    const GLenum target = static_cast<GLenum>(m_data.textureTarget);
    GLfloat color[4] = {};
    // Asked of GL rather than the style, so the multiplier is counted in; at pure white,
    // multiplying would change nothing.
    glGetFloatv(GL_CURRENT_COLOR, color);
    if (color[0] == 1.0f && color[1] == 1.0f && color[2] == 1.0f && color[3] == 1.0f)
        ofSetTexturingUncoloured();
    else
        ofSetTexturing(true);
    glBindTexture(target, m_data.textureID);

    float left = 0.0f;
    float top = 0.0f;
    if (m_bAnchorIsPct) {
        left -= m_anchor.x * w;
        top -= m_anchor.y * h;
    } else {
        left -= m_anchor.x;
        top -= m_anchor.y;
    }
    const float right = left + w;
    const float bottom = top + h;

    const GLfloat positions[8] = {left, top, right, top, right, bottom, left, bottom};
    const GLfloat texCoords[8] = {t0x, t0y, t1x, t0y, t1x, t1y, t0x, t1y};

    const bool translate = x != 0.0f || y != 0.0f || z != 0.0f;
    if (translate) {
        glPushMatrix();
        glTranslatef(x, y, z);
    }
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    // False means nothing was drawn and the plain quad is still needed; true also covers a quad
    // with no visible part.
    if (!drawCoveredParts(left, top, right, bottom, t0x, t0y, t1x, t1y)) {
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        glVertexPointer(2, GL_FLOAT, 0, positions);
        ofBeginCurrentColorArray(4);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        ofEndColorArray();
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (translate)
        glPopMatrix();
}

bool ofTexture::drawCoveredParts(float left, float top, float right, float bottom, float t0x, float t0y, float t1x,
                                 float t1y)
{
    // Without blending a clear texel would overwrite the frame, so leaving it out would change the
    // picture.
    if (!m_coverage.isKnown() || m_data.textureTarget != GL_TEXTURE_2D || glIsEnabled(GL_BLEND) != GL_TRUE)
        return false;
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    // A clear texel then leaves the frame as it is.
    if (source != GL_SRC_ALPHA || (destination != GL_ONE_MINUS_SRC_ALPHA && destination != GL_ONE))
        return false;
    GLfloat color[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, color);
    // A solid texel at full alpha over the frame gives the texel itself, with blending or without.
    const bool solidWithoutBlending = destination == GL_ONE_MINUS_SRC_ALPHA && color[3] == 1.0f;

    // Texel units of the storage, and back to positions and coordinates; the quad's own edges
    // keep their numbers, so the parts meet them exactly.
    const float u0 = t0x * m_data.tex_w;
    const float u1 = t1x * m_data.tex_w;
    const float v0 = t0y * m_data.tex_h;
    const float v1 = t1y * m_data.tex_h;
    // One scratch list for every texture, kept to save allocations, so quads must be drawn from
    // one thread.
    static std::vector<TextureCoverage::Piece> pieces;
    m_coverage.pieces(std::min(u0, u1), std::min(v0, v1), std::max(u0, u1), std::max(v0, v1), pieces);
    const bool whole = pieces.size() == 1 && pieces[0].u0 == std::min(u0, u1) && pieces[0].u1 == std::max(u0, u1) &&
                       pieces[0].v0 == std::min(v0, v1) && pieces[0].v1 == std::max(v0, v1);
    // One blended piece as large as the quad saves nothing, so the caller draws it the plain way.
    if (whole && !(pieces[0].solid && solidWithoutBlending))
        return false;
    if (whole) {
        const GLfloat positions[8] = {left, top, right, top, right, bottom, left, bottom};
        const GLfloat texCoords[8] = {t0x, t0y, t1x, t0y, t1x, t1y, t0x, t1y};
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        glVertexPointer(2, GL_FLOAT, 0, positions);
        ofBeginCurrentColorArray(4);
        glDisable(GL_BLEND);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        glEnable(GL_BLEND);
        ofEndColorArray();
        return true;
    }
    const auto mapU = [&](float u, float& position, float& coordinate) {
        if (u == u0) {
            position = left;
            coordinate = t0x;
        } else if (u == u1) {
            position = right;
            coordinate = t1x;
        } else {
            // With u0 0, u1 100, left 0 and right 200, u 40 lands at 80. Mirrored, with u0 100 and
            // u1 0, it is -60 / -100 = 0.6 of the way, at 120.
            position = left + (u - u0) / (u1 - u0) * (right - left);
            coordinate = u / m_data.tex_w;
        }
    };
    const auto mapV = [&](float v, float& position, float& coordinate) {
        if (v == v0) {
            position = top;
            coordinate = t0y;
        } else if (v == v1) {
            position = bottom;
            coordinate = t1y;
        } else {
            position = top + (v - v0) / (v1 - v0) * (bottom - top);
            coordinate = v / m_data.tex_h;
        }
    };
    // Solid parts first, then the rest: they never overlap, so their order leaves the picture.
    static std::vector<GLfloat> positions;
    static std::vector<GLfloat> coordinates;
    positions.clear();
    coordinates.clear();
    int solidVertices = 0;
    // Two passes put the solid vertices at the front of the arrays, so each kind is one run and
    // one draw call. When solid parts must blend too, the first pass takes none.
    for (const bool solid : {true, false}) {
        for (const TextureCoverage::Piece& piece : pieces) {
            if ((piece.solid && solidWithoutBlending) != solid)
                continue;
            float x0 = 0, x1 = 0, y0 = 0, y1 = 0, s0 = 0, s1 = 0, r0 = 0, r1 = 0;
            mapU(piece.u0, x0, s0);
            mapU(piece.u1, x1, s1);
            mapV(piece.v0, y0, r0);
            mapV(piece.v1, y1, r1);
            // Two triangles for each piece, as separate rectangles can't share one fan: three
            // pieces, two of them solid, give 18 vertices, the first 12 drawn without blending.
            positions.insert(positions.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
            coordinates.insert(coordinates.end(), {s0, r0, s1, r0, s1, r1, s0, r0, s1, r1, s0, r1});
            if (solid)
                solidVertices += 6;
        }
    }
    const int vertices = static_cast<int>(positions.size() / 2);
    // The whole range is clear: true keeps the caller from drawing the quad.
    if (vertices == 0)
        return true;
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates.data());
    glVertexPointer(2, GL_FLOAT, 0, positions.data());
    ofBeginCurrentColorArray(vertices);
    if (solidVertices > 0) {
        glDisable(GL_BLEND);
        glDrawArrays(GL_TRIANGLES, 0, solidVertices);
        glEnable(GL_BLEND);
    }
    if (vertices > solidVertices)
        glDrawArrays(GL_TRIANGLES, solidVertices, vertices - solidVertices);
    ofEndColorArray();
    return true;
}

void ofSetTexturePowerOfTwo(bool on)
{
    // Read by allocate, so textures that already have storage keep their size.
    g_powerOfTwo = on;
}
bool ofGetTexturePowerOfTwo()
{
    return g_powerOfTwo;
}
void ofDisableTextureEdgeHack()
{
    g_edgeHack = false;
}
void ofEnableTextureEdgeHack()
{
    g_edgeHack = true;
}

bool ofGLHasExtension(const std::string& name)
{
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // strstr finds an empty name everywhere, so it is turned away here.
    if (list == nullptr || name.empty())
        return false;
    const std::size_t n = name.size();
    for (const char* p = std::strstr(list, name.c_str()); p != nullptr; p = std::strstr(p + 1, name.c_str())) {
        // A hit must be a whole word of the space-separated list: GL_EXT_texture must not be found
        // inside GL_EXT_texture_lod_bias. Otherwise the search goes on one character later.
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[n] == '\0' || p[n] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}
