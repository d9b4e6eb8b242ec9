#pragma once

#include "animation/particles/ParticleSystemAPI.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ImageManager;
class ScalingImage;

// Where particle pictures come from: the image manager of the picture services (null
// loads none).
ImageManager* particleImageManager();

// Draws at once with the frame's drawing calls.
class ParticleOFAPI : public ParticleSystemAPI {
public:
    class OFImage : public Image {
    public:
        OFImage(std::string name, ScalingImage* image) : m_name(std::move(name)), m_image(image) { }
        ~OFImage() override;
        OFImage(const OFImage&) = delete;
        OFImage& operator=(const OFImage&) = delete;
        std::int32_t getWidth() override;
        std::int32_t getHeight() override;
        std::unique_ptr<std::uint8_t[]> copyPixels() override;
        std::int32_t getBitsPerPixel() override;
        std::int32_t getPixelColumns() override;
        std::int32_t getPixelRows() override;
        const std::string& getName() const { return m_name; }
        ScalingImage* getImage() const { return m_image; }

    private:
        std::string m_name;
        ScalingImage* m_image;
    };

    // "data/particles/x" and "x" both become "particles/x".
    static std::string imageNameFor(const std::string& name);

    std::unique_ptr<Image> loadImage(const std::string& name, int flag) override;
    bool isImageLoaded(Image* image) override;
    void setBlendMode(int mode) override;
    void setColor(float r, float g, float b, float a) override;
    void drawRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void drawImage(Image* image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void drawImage(Image* image, const Rect& destination, const Rect& source) override;
    void drawImageRotated(Image* image, std::int32_t x, std::int32_t y, float angle, float scale) override;
    void drawImageRotated(Image* image, std::int32_t x, std::int32_t y, const Rect& source, float angle,
                          float scale) override;
    void beginBatch() override { }
    void endBatch() override { }

protected:
    static ScalingImage* pictureOf(Image* image);
};

struct ParticleQuadCorner {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Corners in pixels (virtual units × content scale): top left, top right, bottom right,
// bottom left.
struct ParticleQuad {
    ParticleSystemAPI::Image* image = nullptr;
    ParticleQuadCorner c[4];
    std::uint32_t color = 0xffffffffu;
};

// Collects textured quads per image and sends each image's quads in one vertex-array draw
// per flush (at most kMaxQuads per draw; more are sent in further draws).
class ParticleBatchedAPI : public ParticleOFAPI {
public:
    static constexpr std::size_t kMaxQuads = 500;

    ParticleBatchedAPI();
    ~ParticleBatchedAPI() override;

    // The one renderer of the process, counted.
    static ParticleBatchedAPI* acquireShared();
    static void releaseShared();
    static int sharedReferences();

    void setBlendMode(int mode) override;
    void setColor(float r, float g, float b, float a) override;
    void drawImage(Image* image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void drawImage(Image* image, const Rect& destination, const Rect& source) override;
    void drawImageRotated(Image* image, std::int32_t x, std::int32_t y, float angle, float scale) override;
    void drawImageRotated(Image* image, std::int32_t x, std::int32_t y, const Rect& source, float angle,
                          float scale) override;
    void beginBatch() override;
    void endBatch() override;

    std::uint32_t currentColor() const { return m_color; }
    // Quads waiting for the next flush, all images.
    std::size_t pendingQuads() const;
    const std::vector<ParticleQuad>* pendingFor(Image* image) const;
    // Vertex-array draws sent so far (benchmarks and tests).
    std::size_t drawCalls() const { return m_drawCalls; }

    // The corners of a quad centred on (x, y), turned by angle; k the content scale.
    static ParticleQuad makeQuad(float x, float y, float w, float h, float angle, float k);

private:
    // Pictures whose quad lists are kept from batch to batch.
    static constexpr std::size_t kKeptPictures = 32;

    void addQuad(Image* image, float x, float y, float w, float h, float angle);
    void clearPending();
    void flushImage(Image* image, const std::vector<ParticleQuad>& quads);

    std::uint32_t m_color = 0xffffffffu;
    std::map<Image*, std::vector<ParticleQuad>> m_pending;
    std::size_t m_drawCalls = 0;
};
