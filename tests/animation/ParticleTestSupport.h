/*
 * Lets particle code be tested without a renderer or shipped files. RecordingParticleAPI stands in
 * for the drawing interface: it hands out FakeParticleImage handles and turns drawing calls into
 * text lines that a test compares in order. Two helpers make input: a solid PNG on disk and the
 * XML of one emitter.
 */
#pragma once

#include "animation/particles/ParticleEffect.h"
#include "animation/particles/ParticleSystemAPI.h"

#include <FreeImage.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// A handle with a given size and, for masks, a pixel grid of its own resolution.
class FakeParticleImage : public ParticleSystemAPI::Image {
public:
    FakeParticleImage(int w, int h) : width(w), height(h) { }
    std::int32_t getWidth() override { return width; }
    std::int32_t getHeight() override { return height; }
    // Returns a fresh copy that the caller owns, or null when the test set no pixels. The copy
    // carries no length, so bpp, columns and rows must describe the pixels vector correctly or a
    // reader runs past its end.
    std::unique_ptr<std::uint8_t[]> copyPixels() override
    {
        if (pixels.empty())
            return nullptr;
        auto copy = std::make_unique<std::uint8_t[]>(pixels.size());
        std::memcpy(copy.get(), pixels.data(), pixels.size());
        return copy;
    }
    std::int32_t getBitsPerPixel() override { return bpp; }
    std::int32_t getPixelColumns() override { return columns; }
    std::int32_t getPixelRows() override { return rows; }

    int width;
    int height;
    int bpp = 32;
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> pixels;
};

// Records every call as a line of text.
class RecordingParticleAPI : public ParticleSystemAPI {
public:
    // The request is logged before anything is decided, so failed loads show up too. An empty name
    // or the missing switch wins over maskFactory and gives a 1 x 0 handle, not null. Flag 1 asks
    // for a mask, but without a factory it gets a plain square sprite.
    std::unique_ptr<Image> loadImage(const std::string& name, int flag) override
    {
        loads.push_back(name + ":" + std::to_string(flag));
        if (name.empty() || missing)
            return std::make_unique<FakeParticleImage>(1, 0);
        if (maskFactory && flag == 1)
            return maskFactory();
        return std::make_unique<FakeParticleImage>(spriteSize, spriteSize);
    }
    // True for the 1 x 0 handle of a missing picture as well; only a null handle counts as not
    // loaded.
    bool isImageLoaded(Image* image) override { return image != nullptr; }
    void setBlendMode(int mode) override { log("blend " + std::to_string(mode)); }
    void setColor(float r, float g, float b, float a) override
    {
        // A stream drops trailing zeros, so half red reads color 0.5 0 0 1; std::to_string would
        // write 0.500000.
        std::ostringstream s;
        s << "color " << r << " " << g << " " << b << " " << a;
        log(s.str());
    }
    void drawRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override
    {
        log("rect " + numbers({x, y, w, h}));
    }
    void drawImage(Image*, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override
    {
        log("image " + numbers({x, y, w, h}));
    }
    void drawImage(Image*, const Rect& d, const Rect& s) override
    {
        log("image " + numbers({d.x, d.y, d.w, d.h}) + " from " + numbers({s.x, s.y, s.w, s.h}));
    }
    void drawImageRotated(Image*, std::int32_t x, std::int32_t y, float angle, float scale) override
    {
        std::ostringstream s;
        s << "rotated " << x << " " << y << " " << angle << " " << scale;
        log(s.str());
    }
    // The source rectangle is left out of the log, so both overloads give the same line and a test
    // cannot tell them apart.
    void drawImageRotated(Image*, std::int32_t x, std::int32_t y, const Rect&, float angle, float scale) override
    {
        drawImageRotated(nullptr, x, y, angle, scale);
    }
    void beginBatch() override { log("begin"); }
    void endBatch() override { log("end"); }

    void log(const std::string& line) { calls.push_back(line); }
    // Joins with single spaces and none in front: 1, 2, 3 gives 1 2 3.
    static std::string numbers(std::initializer_list<int> values)
    {
        std::string out;
        for (int v : values)
            out += (out.empty() ? "" : " ") + std::to_string(v);
        return out;
    }

    std::vector<std::string> calls;
    // Kept apart from calls as name:flag, so the order between loads and draws is not recorded.
    std::vector<std::string> loads;
    int spriteSize = 16;
    bool missing = false;
    std::function<std::unique_ptr<Image>()> maskFactory;
};

// A solid opaque picture written as a PNG.
inline void writeParticlePng(const std::filesystem::path& path, int size, std::uint8_t r, std::uint8_t g,
                             std::uint8_t b, std::uint8_t a = 255)
{
    std::filesystem::create_directories(path.parent_path());
    FIBITMAP* dib = FreeImage_Allocate(size, size, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    for (int y = 0; y < size; ++y) {
        BYTE* line = FreeImage_GetScanLine(dib, y);
        for (int x = 0; x < size; ++x) {
            // The FI_RGBA constants give the byte position of each channel on this platform; fixed
            // offsets could swap red and blue.
            line[x * 4 + FI_RGBA_RED] = r;
            line[x * 4 + FI_RGBA_GREEN] = g;
            line[x * 4 + FI_RGBA_BLUE] = b;
            line[x * 4 + FI_RGBA_ALPHA] = a;
        }
    }
    FreeImage_Save(FIF_PNG, dib, path.c_str());
    FreeImage_Unload(dib);
}

// An effect file with one emitter; extra attributes go into each section.
inline std::string emitterXml(const std::string& general, const std::string& visual, const std::string& moving,
                              const std::string& physics, const std::string& physicsChildren = "")
{
    // The text goes in unescaped, so callers pass complete quoted attributes, and they add the
    // enclosing Effect element themselves. Keep the section names spelled as they are, since the
    // result is read as an effect file.
    return "<ParticleEmitter><GeneralSettings " + general + "/><VisualParams " + visual + "/><MovingAandDynamic " +
           moving + "/><GravityAndPhisic " + physics + ">" + physicsChildren + "</GravityAndPhisic></ParticleEmitter>";
}
