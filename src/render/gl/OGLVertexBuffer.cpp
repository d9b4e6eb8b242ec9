/*
 * Gathers triangles and quads into one array and draws them together while picture and mode stay
 * the same. Both kinds go through add, which flushes when the picture, the mode or the room left
 * requires it. The last batch waits for a flush from outside, and its picture must stay alive
 * until then.
 */
#include "render/gl/OGLVertexBuffer.h"

#include "core/text/OfUtils.h"
#include "render/gl/ofGraphics.h"
#include "render/gl/ofTexture.h"

#include <GLES/gl.h>

OGLVertexBuffer::OGLVertexBuffer(unsigned capacity) : m_vertices(capacity)
{
}

void OGLVertexBuffer::addTriangle(const Triangle& triangle)
{
    add(triangle.vertices, 3, triangle.image, triangle.mode);
}

void OGLVertexBuffer::addQuad(const Quad& quad)
{
    const Vertex* c = quad.vertices;
    const Vertex twoTriangles[6] = {c[0], c[1], c[3], c[3], c[2], c[1]};
    add(twoTriangles, 6, quad.image, quad.mode);
}

void OGLVertexBuffer::add(const Vertex* vertices, unsigned count, ofBaseHasTexture* image, std::uint64_t mode)
{
    // Must come before m_image changes, since draw takes the picture for the pending vertices from
    // there.
    if (image != m_image || mode != m_mode)
        flush();
    // With room for 8 and 6 pending, a triangle finds 2 places, so the batch goes out first.
    if (m_vertices.size() - m_count < count)
        flush();
    m_image = image;
    m_mode = mode;

    // A buffer too small for one primitive draws it on its own instead of overflowing.
    const bool direct = m_vertices.size() < count;
    Vertex local[6];
    Vertex* out = direct ? local : m_vertices.data() + m_count;
    for (unsigned i = 0; i < count; ++i)
        out[i] = vertices[i];
    // Converted on the copy, so the caller's vertices keep their pixel coordinates.
    if (image != nullptr) {
        const ofTexture& texture = image->getTextureReference();
        for (unsigned i = 0; i < count; ++i)
            texture.pixelToTexCoord(out[i].u, out[i].v);
    }
    if (direct)
        draw(local, count);
    else
        m_count += count;
}

void OGLVertexBuffer::flush()
{
    if (m_count == 0)
        return;
    draw(m_vertices.data(), m_count);
    m_count = 0;
}

void OGLVertexBuffer::draw(const Vertex* vertices, unsigned count)
{
    // Stays 0 when there is no allocated texture, so a picture without one is drawn in plain
    // colour too.
    GLenum target = 0;
    if (m_image != nullptr) {
        ofTexture& texture = m_image->getTextureReference();
        if (texture.isAllocated()) {
            const ofTextureData& data = texture.getTextureData();
            target = static_cast<GLenum>(data.textureTarget);
            ofSetTexturing(true);
            glBindTexture(target, data.textureID);
        }
    }
    // Textured quads leave texturing on; a batch without a picture draws plain colour.
    if (target == 0)
        ofSetTexturing(false);
    // The pointers lead into client memory that GL reads during glDrawArrays, so the array can be
    // refilled afterwards.
    const auto* base = reinterpret_cast<const unsigned char*>(vertices);
    constexpr GLsizei kStride = sizeof(Vertex);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, kStride, base + offsetof(Vertex, u));
    glVertexPointer(2, GL_FLOAT, kStride, base + offsetof(Vertex, x));
    glColorPointer(4, GL_UNSIGNED_BYTE, kStride, base + offsetof(Vertex, r));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
