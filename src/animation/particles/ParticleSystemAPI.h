#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The drawing interface of particle effects, so the simulation does not depend on the
// renderer. Rectangles are x, y, w, h in virtual units.
class ParticleSystemAPI {
public:
    struct Rect {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t w = 0;
        std::int32_t h = 0;
    };

    // An image handle: exists also when its picture is missing.
    class Image {
    public:
        virtual ~Image() = default;
        virtual std::int32_t getWidth() = 0;
        virtual std::int32_t getHeight() = 0;
        // The pixel bytes, rows one after another; null when there are none.
        virtual std::unique_ptr<std::uint8_t[]> copyPixels() = 0;
        virtual std::int32_t getBitsPerPixel() = 0;
        // Size of the copyPixels grid in pixels (columns, rows); 0 without pixels.
        virtual std::int32_t getPixelColumns() { return 0; }
        virtual std::int32_t getPixelRows() { return 0; }
    };

    virtual ~ParticleSystemAPI() = default;
    // flag 1 keeps the pixels in memory (masks).
    virtual std::unique_ptr<Image> loadImage(const std::string& name, int flag) = 0;
    virtual bool isImageLoaded(Image* image) = 0;
    // 1 additive, anything else alpha blending.
    virtual void setBlendMode(int mode) = 0;
    virtual void setColor(float r, float g, float b, float a) = 0;
    virtual void drawRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) = 0;
    // Centred on (x, y).
    virtual void drawImage(Image* image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) = 0;
    // The source rectangle is accepted and not used: the whole image is drawn.
    virtual void drawImage(Image* image, const Rect& destination, const Rect& source) = 0;
    virtual void drawImageRotated(Image* image, std::int32_t x, std::int32_t y, float angle, float scale) = 0;
    virtual void drawImageRotated(Image* image, std::int32_t x, std::int32_t y, const Rect& source, float angle,
                                  float scale) = 0;
    virtual void beginBatch() = 0;
    virtual void endBatch() = 0;
};
