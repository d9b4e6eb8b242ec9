// Arbitrary bytes as a particle effect file: the reader refuses or reads them, never
// crashes. A read effect is cloned, run for a while and drawn through a counting interface.
#include "animation/particles/ParticleEffect.h"
#include "animation/particles/ParticleSystemAPI.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// A mask handle whose pixels are the first bytes of the input (any size the input asks).
class BytesImage : public ParticleSystemAPI::Image {
public:
    BytesImage(const std::string& bytes, int columns, int rows) : m_bytes(bytes), m_columns(columns), m_rows(rows) { }
    // The width is given as twice the pixel columns, so effect code that indexes the copied pixels
    // by getWidth() instead of getPixelColumns() runs past the buffer.
    std::int32_t getWidth() override { return m_columns * 2; }
    std::int32_t getHeight() override { return m_rows; }
    std::unique_ptr<std::uint8_t[]> copyPixels() override
    {
        // Four bytes a pixel: 3 columns by 4 rows make 48 bytes. make_unique zeroes the buffer, so
        // pixels beyond a short input stay 0, and the smaller of both sizes keeps memcpy inside
        // source and copy.
        const std::size_t size = static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows) * 4;
        auto copy = std::make_unique<std::uint8_t[]>(size);
        std::memcpy(copy.get(), m_bytes.data(), std::min(size, m_bytes.size()));
        return copy;
    }
    std::int32_t getBitsPerPixel() override { return 32; }
    std::int32_t getPixelColumns() override { return m_columns; }
    std::int32_t getPixelRows() override { return m_rows; }

private:
    std::string m_bytes;
    int m_columns;
    int m_rows;
};

class CountingAPI : public ParticleSystemAPI {
public:
    explicit CountingAPI(const std::string& bytes) : m_bytes(bytes) { }
    std::unique_ptr<Image> loadImage(const std::string& name, int flag) override
    {
        // The name's length picks the size, 0 to 8: "spark" gives 5 by 5, or 5 by 6 with a flag,
        // while a name of nine letters gives 0 columns, an image with no pixels that
        // isImageLoaded() still reports as loaded.
        const int side = static_cast<int>(name.size() % 9);
        return std::make_unique<BytesImage>(m_bytes, side, flag ? side + 1 : side);
    }
    bool isImageLoaded(Image* image) override { return image != nullptr; }
    void setBlendMode(int) override { ++calls; }
    void setColor(float, float, float, float) override { ++calls; }
    void drawRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { ++calls; }
    void drawImage(Image*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { ++calls; }
    void drawImage(Image*, const Rect&, const Rect&) override { ++calls; }
    void drawImageRotated(Image*, std::int32_t, std::int32_t, float, float) override { ++calls; }
    void drawImageRotated(Image*, std::int32_t, std::int32_t, const Rect&, float, float) override { ++calls; }
    void beginBatch() override { }
    void endBatch() override { }
    std::size_t calls = 0;

private:
    std::string m_bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Declared before the effect and its clone, so it is destroyed after both.
    CountingAPI api(text);
    std::unique_ptr<ParticleEffect> effect = ParticleEffect::parse(text, api, "fuzz.ps");
    if (!effect)
        return 0;
    std::unique_ptr<ParticleEffect> clone = effect->clone(api);
    // Twenty steps of 5 add up to 100, with the draw flag true on even steps and false on odd
    // ones.
    for (int i = 0; i < 20; ++i) {
        clone->update(5.0f);
        clone->draw(api, i % 2 == 0);
    }
    clone->stop();
    // One step ten times longer than the whole run so far, taken after stop(). The effect is not
    // required to have finished by then, so the answer of isFinished() is dropped.
    clone->update(1000.0f);
    (void)clone->isFinished();
    clone->clearParticles();
    return 0;
}
