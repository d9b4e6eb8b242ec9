#pragma once

#include "render/gl/VertexBuffer.h"

#include <vector>

// The GL ES vertex buffer: client memory, one glDrawArrays per batch. Main thread only.
class OGLVertexBuffer : public VertexBuffer {
public:
    // The capacity in vertex records is fixed here.
    explicit OGLVertexBuffer(unsigned capacity);
    ~OGLVertexBuffer() override = default;
    OGLVertexBuffer(const OGLVertexBuffer&) = delete;
    OGLVertexBuffer& operator=(const OGLVertexBuffer&) = delete;

    void addTriangle(const Triangle& triangle) override;
    void addQuad(const Quad& quad) override;
    void flush() override;

    unsigned capacity() const { return static_cast<unsigned>(m_vertices.size()); }
    unsigned pending() const { return m_count; }

private:
    void add(const Vertex* vertices, unsigned count, ofBaseHasTexture* image, std::uint64_t mode);
    void draw(const Vertex* vertices, unsigned count);

    std::vector<Vertex> m_vertices;
    unsigned m_count = 0;
    ofBaseHasTexture* m_image = nullptr;
    std::uint64_t m_mode = 0;
};
