#pragma once

#include <cstddef>
#include <cstdint>

class ofBaseHasTexture;

// Batches coloured, textured triangles; drawn when the texture or the caller's mode
// changes, when full, or on flush.
class VertexBuffer {
public:
    // 24 bytes, laid out for the GL client arrays.
    struct Vertex {
        float x = 0.0f;
        float y = 0.0f;
        std::uint32_t unused = 0;
        std::uint8_t r = 0;
        std::uint8_t g = 0;
        std::uint8_t b = 0;
        std::uint8_t a = 0;
        float u = 0.0f; // in pixels of the image when added
        float v = 0.0f;
    };
    struct Triangle {
        Vertex vertices[3];
        ofBaseHasTexture* image = nullptr; // not owned; null for untextured triangles
        std::uint64_t mode = 0;            // opaque to the buffer; a change starts a new batch
    };
    struct Quad {
        Vertex vertices[4]; // corners 0 to 3
        ofBaseHasTexture* image = nullptr;
        std::uint64_t mode = 0;
    };

    virtual ~VertexBuffer() = default;
    virtual void addTriangle(const Triangle& triangle) = 0;
    virtual void addQuad(const Quad& quad) = 0;
    virtual void flush() = 0;
};

static_assert(sizeof(VertexBuffer::Vertex) == 24);
static_assert(offsetof(VertexBuffer::Vertex, r) == 12);
static_assert(offsetof(VertexBuffer::Vertex, u) == 16);
