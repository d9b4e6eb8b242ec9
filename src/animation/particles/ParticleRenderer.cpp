/*
 * Draws particle sprites in two ways behind one interface: at once, picture by picture, or queued
 * as quads and sent to OpenGL ES in vertex arrays. In the batched path, beginBatch empties the
 * queue, setColor fixes the colour copied into later quads, the draw calls add quads under their
 * image, and endBatch or a blend change flushes them. Queued quads hold raw image pointers, so an
 * image has to stay alive until its quads are flushed. The batched renderer is a counted
 * process-wide object, and its vertex buffers are global as well.
 */
#include "animation/particles/ParticleRenderer.h"

#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetServices.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Created by the first acquireShared and deleted by the release that brings the count back to
// zero, so a later acquire builds a fresh renderer with an empty queue.
ParticleBatchedAPI* g_shared = nullptr;
int g_sharedReferences = 0;

// One set of vertex buffers for the process, six vertices per quad.
float g_texCoords[ParticleBatchedAPI::kMaxQuads * 12];
// Twelve floats per quad: six vertices with two coordinates each. The three arrays share one
// vertex index, so their sizes have to change together.
float g_positions[ParticleBatchedAPI::kMaxQuads * 12];
std::uint32_t g_colors[ParticleBatchedAPI::kMaxQuads * 6];

const std::string kDataPrefix = "data/particles/";

// Rounds to the nearest step instead of truncating: 0.5 becomes 127.5 and then 128.
int channel(float v)
{
    return static_cast<int>(std::lround(v * 255.0f));
}

} // namespace

ImageManager* particleImageManager()
{
    return pictureServices().getImageManager();
}

// ---- OFImage

ParticleOFAPI::OFImage::~OFImage()
{
    // The manager is looked up again here and may be null, in which case nothing is released. A
    // handle whose picture was not found has nothing to give back; otherwise the release uses the
    // same full name that loadImage requested.
    ImageManager* images = particleImageManager();
    if (m_image && images)
        images->releaseImage(m_name);
}

std::int32_t ParticleOFAPI::OFImage::getWidth()
{
    // A missing picture reports 1 and not 0, so dividing by its size stays defined.
    return m_image ? static_cast<std::int32_t>(m_image->getWidth()) : 1;
}

std::int32_t ParticleOFAPI::OFImage::getHeight()
{
    return m_image ? static_cast<std::int32_t>(m_image->getHeight()) : 1;
}

std::int32_t ParticleOFAPI::OFImage::getBitsPerPixel()
{
    return m_image ? m_image->getBpp() : 0;
}

std::int32_t ParticleOFAPI::OFImage::getPixelColumns()
{
    // Counts the columns of the pixel data, which is a separate value from getWidth. It is 0 when
    // the picture is loaded but its pixels were not kept.
    return m_image && m_image->getPixels() ? static_cast<std::int32_t>(m_image->getPixelWidth()) : 0;
}

std::int32_t ParticleOFAPI::OFImage::getPixelRows()
{
    return m_image && m_image->getPixels() ? static_cast<std::int32_t>(m_image->getPixelHeight()) : 0;
}

std::unique_ptr<std::uint8_t[]> ParticleOFAPI::OFImage::copyPixels()
{
    // Below 8 bits per pixel the whole-byte size used further down would come out as 0, so such
    // pictures count as having no pixels.
    if (!m_image || !m_image->getPixels() || m_image->getBpp() < 8)
        return nullptr;
    const std::size_t count = static_cast<std::size_t>(m_image->getPixelWidth() * m_image->getPixelHeight()) *
                              static_cast<std::size_t>(m_image->getBpp() / 8);
    // Never more than the decoded record holds.
    const std::size_t available = m_image->pixelRecord().byteCount;
    // make_unique zeroes the array, so when the record is shorter than the grid the tail of the
    // copy reads as zeros.
    auto copy = std::make_unique<std::uint8_t[]>(count);
    std::memcpy(copy.get(), m_image->getPixels(), available ? std::min(count, available) : count);
    return copy;
}

// ---- ParticleOFAPI

std::string ParticleOFAPI::imageNameFor(const std::string& name)
{
    if (name.compare(0, kDataPrefix.size(), kDataPrefix) == 0)
        return "particles/" + name.substr(kDataPrefix.size());
    return "particles/" + name;
}

std::unique_ptr<ParticleSystemAPI::Image> ParticleOFAPI::loadImage(const std::string& name, int flag)
{
    const std::string full = imageNameFor(name);
    ImageManager* images = particleImageManager();
    // An empty name never reaches the manager. The caller still gets a handle, with a null
    // picture, which isImageLoaded reports as not loaded and the image draw calls skip.
    ScalingImage* image = (images && !name.empty()) ? images->getImage(full, flag != 0) : nullptr;
    return std::make_unique<OFImage>(full, image);
}

ScalingImage* ParticleOFAPI::pictureOf(Image* image)
{
    // The cast yields null for a null pointer and for handles of another Image class, so callers
    // need only one check.
    auto* handle = dynamic_cast<OFImage*>(image);
    return handle ? handle->getImage() : nullptr;
}

bool ParticleOFAPI::isImageLoaded(Image* image)
{
    return pictureOf(image) != nullptr;
}

void ParticleOFAPI::setBlendMode(int mode)
{
    if (mode == 1)
        ofEnableAdditiveBlending();
    else
        ofEnableAlphaBlending();
}

void ParticleOFAPI::setColor(float r, float g, float b, float a)
{
    ofSetColor(channel(r), channel(g), channel(b), channel(a));
}

void ParticleOFAPI::drawRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    widgetServices().scaleRect(
        ofRectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)));
}

void ParticleOFAPI::drawImage(Image* image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    ScalingImage* picture = pictureOf(image);
    if (!picture)
        return;
    // Integer halves: with x = 10 and w = 7 the left edge is 10 - 3 = 7 and the right edge is 14.
    picture->draw(static_cast<float>(x) - static_cast<float>(w / 2), static_cast<float>(y) - static_cast<float>(h / 2),
                  static_cast<float>(w), static_cast<float>(h));
}

void ParticleOFAPI::drawImage(Image* image, const Rect& destination, const Rect&)
{
    drawImage(image, destination.x, destination.y, destination.w, destination.h);
}

void ParticleOFAPI::drawImageRotated(Image* image, std::int32_t x, std::int32_t y, float angle, float scale)
{
    ScalingImage* picture = pictureOf(image);
    if (!picture)
        return;
    const float k = widgetServices().getContentScale();
    const float w = picture->getWidth() * scale;
    const float h = picture->getHeight() * scale;
    // The translation comes before the rotation so that the picture, drawn around the origin,
    // turns about its own centre. The matrix works in pixels, hence the content scale on x and y.
    // ofRotate takes degrees, so an angle of pi/2 is passed as 90.
    ofPushMatrix();
    ofTranslate(static_cast<float>(x) * k, static_cast<float>(y) * k);
    ofRotate(angle * 180.0f / static_cast<float>(M_PI), 0.0f, 0.0f, -1.0f);
    picture->draw(-w / 2.0f, -h / 2.0f, w, h);
    ofPopMatrix();
}

void ParticleOFAPI::drawImageRotated(Image* image, std::int32_t x, std::int32_t y, const Rect&, float angle,
                                     float scale)
{
    drawImageRotated(image, x, y, angle, scale);
}

// ---- ParticleBatchedAPI

ParticleBatchedAPI::ParticleBatchedAPI() = default;
ParticleBatchedAPI::~ParticleBatchedAPI() = default;

ParticleBatchedAPI* ParticleBatchedAPI::acquireShared()
{
    if (!g_shared)
        g_shared = new ParticleBatchedAPI();
    ++g_sharedReferences;
    return g_shared;
}

void ParticleBatchedAPI::releaseShared()
{
    // A release without a matching acquire is ignored, which keeps the count from going negative.
    if (g_sharedReferences <= 0)
        return;
    if (--g_sharedReferences == 0) {
        delete g_shared;
        g_shared = nullptr;
    }
}

int ParticleBatchedAPI::sharedReferences()
{
    return g_sharedReferences;
}

void ParticleBatchedAPI::setBlendMode(int mode)
{
    // Queued quads carry a colour but no blend mode, so they must go out before the mode changes;
    // otherwise they would be drawn with the new one.
    endBatch();
    ParticleOFAPI::setBlendMode(mode);
}

void ParticleBatchedAPI::setColor(float r, float g, float b, float a)
{
    // The base call keeps the current drawing colour in step for drawRect, which is not queued
    // here. The packed copy serves the quads.
    ParticleOFAPI::setColor(r, g, b, a);
    const auto byte = [](float v) { return static_cast<std::uint32_t>(channel(v)) & 0xffu; };
    // Stored in the byte order glColorPointer reads: (1, 0.5, 0, 1) gives the bytes 255, 128, 0,
    // 255.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(byte(r)), static_cast<std::uint8_t>(byte(g)),
                                   static_cast<std::uint8_t>(byte(b)), static_cast<std::uint8_t>(byte(a))};
    std::memcpy(&m_color, bytes, 4); // R in the lowest byte in memory
}

ParticleQuad ParticleBatchedAPI::makeQuad(float x, float y, float w, float h, float angle, float k)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float l = (w * c - h * s) / 2.0f;
    const float m = (w * s + h * c) / 2.0f;
    ParticleQuad quad;
    quad.c[0] = {(x - l) * k, (y - m) * k, 0.0f};
    quad.c[1] = {(x + m) * k, (y - l) * k, 0.0f};
    quad.c[2] = {(x + l) * k, (y + m) * k, 0.0f};
    quad.c[3] = {(x - m) * k, (y + l) * k, 0.0f};
    return quad;
}

void ParticleBatchedAPI::addQuad(Image* image, float x, float y, float w, float h, float angle)
{
    ParticleQuad quad = makeQuad(x, y, w, h, angle, widgetServices().getContentScale());
    quad.image = image;
    // The colour is copied now, so a later setColor leaves the quads already queued unchanged.
    quad.color = m_color;
    // Quads of one image keep their call order. Different images are flushed in the order of the
    // map's pointer keys, not in the order they were drawn.
    m_pending[image].push_back(quad);
}

void ParticleBatchedAPI::drawImage(Image* image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    if (!pictureOf(image))
        return;
    // Integer halves, so an odd width spans x - w/2 to x - w/2 + w.
    const float left = static_cast<float>(x) - static_cast<float>(w / 2);
    // addQuad wants the centre, so the float half is added back to the integer-halved edge: x = 10
    // and w = 7 give left 7 and centre 10.5.
    const float top = static_cast<float>(y) - static_cast<float>(h / 2);
    addQuad(image, left + static_cast<float>(w) / 2.0f, top + static_cast<float>(h) / 2.0f, static_cast<float>(w),
            static_cast<float>(h), 0.0f);
}

void ParticleBatchedAPI::drawImage(Image* image, const Rect& destination, const Rect&)
{
    drawImage(image, destination.x, destination.y, destination.w, destination.h);
}

void ParticleBatchedAPI::drawImageRotated(Image* image, std::int32_t x, std::int32_t y, float angle, float scale)
{
    ScalingImage* picture = pictureOf(image);
    if (!picture)
        return;
    addQuad(image, static_cast<float>(x), static_cast<float>(y), picture->getWidth() * scale,
            picture->getHeight() * scale, angle);
}

void ParticleBatchedAPI::drawImageRotated(Image* image, std::int32_t x, std::int32_t y, const Rect&, float angle,
                                          float scale)
{
    drawImageRotated(image, x, y, angle, scale);
}

void ParticleBatchedAPI::beginBatch()
{
    // Sets the mode directly because this class's setBlendMode would flush; quads left from an
    // unfinished batch are dropped here, not drawn.
    ofEnableAlphaBlending();
    clearPending();
}

void ParticleBatchedAPI::clearPending()
{
    // The lists keep their room for the next batch; only a batch of many pictures lets go.
    if (m_pending.size() > kKeptPictures) {
        m_pending.clear();
        return;
    }
    for (auto& [image, quads] : m_pending)
        quads.clear();
}

std::size_t ParticleBatchedAPI::pendingQuads() const
{
    std::size_t count = 0;
    for (const auto& [image, quads] : m_pending)
        count += quads.size();
    return count;
}

const std::vector<ParticleQuad>* ParticleBatchedAPI::pendingFor(Image* image) const
{
    auto found = m_pending.find(image);
    // A list kept empty from an earlier batch looks the same to the caller as an image that was
    // never queued.
    return found == m_pending.end() || found->second.empty() ? nullptr : &found->second;
}

void ParticleBatchedAPI::endBatch()
{
    // A picture of an earlier batch may be gone: only those with quads of this batch are drawn.
    for (const auto& [image, quads] : m_pending)
        if (!quads.empty())
            flushImage(image, quads);
    clearPending();
}

void ParticleBatchedAPI::flushImage(Image* image, const std::vector<ParticleQuad>& quads)
{
    ScalingImage* picture = pictureOf(image);
    if (!picture || quads.empty())
        return;
    ofTexture& texture = picture->getTextureReference();
    // An invalid texture gets one reload attempt. If that fails, the quads are dropped, since
    // endBatch clears the queue afterwards.
    if (!texture.isValid())
        picture->reloadTexture();
    if (!texture.isValid())
        return;
    const ofTextureData& data = texture.getTextureData();
    // The texture coordinates of the picture's right and bottom edges, taken from the texture
    // because they need not be 1.
    const float u = data.tex_t;
    const float v = data.tex_u;
    const auto target = static_cast<GLenum>(data.textureTarget);
    // More quads than the buffers hold go out in further draws of the same image.
    for (std::size_t start = 0; start < quads.size(); start += kMaxQuads) {
        const std::size_t count = std::min(kMaxQuads, quads.size() - start);
        for (std::size_t i = 0; i < count; ++i) {
            const ParticleQuad& q = quads[start + i];
            // Two triangles, 0-1-3 and 3-1-2, which share the edge between corners 1 and 3. For
            // quad i = 2 and j = 3 the vertex is 15, its position fills floats 30 and 31, and it
            // takes corner 3.
            const int order[6] = {0, 1, 3, 3, 1, 2};
            const float tex[4][2] = {{0.0f, 0.0f}, {u, 0.0f}, {u, v}, {0.0f, v}};
            for (int j = 0; j < 6; ++j) {
                const std::size_t vertex = i * 6 + static_cast<std::size_t>(j);
                g_positions[vertex * 2] = q.c[order[j]].x;
                g_positions[vertex * 2 + 1] = q.c[order[j]].y;
                g_texCoords[vertex * 2] = tex[order[j]][0];
                g_texCoords[vertex * 2 + 1] = tex[order[j]][1];
                g_colors[vertex] = q.color;
            }
        }
        ofSetTexturing(true);
        glBindTexture(target, data.textureID);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // The pointers refer to client memory that glDrawArrays reads during the call, so the next
        // round may overwrite the same buffers. Stride 0 means tightly packed values.
        glTexCoordPointer(2, GL_FLOAT, 0, g_texCoords);
        glVertexPointer(2, GL_FLOAT, 0, g_positions);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, g_colors);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count * 6));
        // The arrays are switched off again so that later draws do not read these buffers by
        // accident.
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        // Texturing stays on, as after any textured quad.
        ++m_drawCalls;
    }
}
