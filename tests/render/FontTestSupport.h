#pragma once

#include "render/font/ScalingFont.h"
#include "render/font/uniMapper.h"
#include "support/TestPaths.h"

#include <memory>
#include <string>

namespace fonttest {

inline std::string fontFile(const char* name = "DejaVuSans.ttf")
{
    return (testsupport::resourcesDir() / "fonts" / name).string();
}

// A shared code-point table held for the lifetime of the holder.
struct Mapper {
    explicit Mapper(const std::string& charset) : table(new uniMapper(charset)) { }
    ~Mapper() { table->release(); }
    Mapper(const Mapper&) = delete;
    Mapper& operator=(const Mapper&) = delete;
    uniMapper* table;
};

// A loaded ScalingFont at `size` font units and `scale`, with a whole line height.
inline std::unique_ptr<ScalingFont> loadFont(uniMapper* mapper, float size, float scale = 1.0f, int lineHeight = 0,
                                             const char* file = "DejaVuSans.ttf")
{
    auto font = std::make_unique<ScalingFont>();
    font->setCharMapper(mapper);
    font->setFontScale(scale);
    font->loadFont(fontFile(file), size);
    if (lineHeight > 0)
        font->ofTrueTypeFont::setLineHeight(static_cast<float>(lineHeight));
    return font;
}

} // namespace fonttest
