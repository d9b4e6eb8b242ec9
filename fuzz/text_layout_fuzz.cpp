// Text layout with arbitrary bytes: UTF-8 decoding, the code-point table, markup, wrapping,
// right-to-left reversal, measuring and laying out. The font is loaded once; no GL context
// is current, so its atlases are never drawn, and nothing here draws.
#include "render/font/ScalingFont.h"
#include "render/font/TextLayout.h"
#include "render/font/Utf8.h"
#include "render/font/uniMapper.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Built on the first call and kept for the life of the process, since loading a font for each
// input would be slow.
ScalingFont& font()
{
    static ScalingFont* loaded = [] {
        auto* mapper = new uniMapper(uniMapper::defaultCharset() + "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xD8\xA7\xD8\xA8");
        auto* f = new ScalingFont();
        f->setCharMapper(mapper);
        mapper->release();
        f->loadFont(VY_RESOURCES_DIR "/fonts/DejaVuSans.ttf", 14);
        f->ofTrueTypeFont::setLineHeight(18);
        return f;
    }();
    return *loaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Three bytes are settings and the rest is text, so a size of exactly 3 tests the empty
    // string.
    if (size < 3)
        return 0;
    const int width = data[0];
    // Twelve bits of alignment: bytes 0x12 and 0x35 give 0x125. The third byte's upper bits are
    // used at the layout call, where 0x35 makes the flag true and the number 1.
    const std::uint64_t align = static_cast<std::uint64_t>(data[1]) << 4 | (data[2] & 0x0F);
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    ScalingFont& f = font();

    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end;) {
        const Utf8Char c = decodeUTF8(p, end);
        // A length of at least 1 keeps the loop moving, and one past the end would mean reading
        // beyond the text.
        if (c.length < 1 || c.length > 4 || p + c.length > end)
            __builtin_trap();
        p += c.length;
    }
    uniMapper* mapper = new uniMapper(text);
    mapper->release();

    std::vector<MarkupRun> runs;
    (void)parseTextMarkup(text, 0xFFFFFFFF, runs);
    int widest = 0, height = 0;
    const std::string wrapped = wrapText(f, text, width, 0, &widest, &height);
    (void)reverseUtf8Characters(wrapped, true);
    (void)f.getStringBoundingBox(text, true, 0, 1, 2);
    // Half the size plus one stays within non-empty text: 1 of 1 byte, 3 of 5. It may cut a
    // character in two, so the true end is passed as well.
    if (!text.empty())
        (void)f.rangeWidth(text.data(), text.data() + text.size() / 2 + 1, true, end);
    const ofRectangle rect(0, 0, static_cast<float>(width), 100);
    TextLines lines = layoutTextLines(f, rect, text, (data[2] & 0x10) != 0, 0xFFFFFFFF, data[2] >> 5, align);
    stripImagePieces(lines);
    return 0;
}
