// The result page in the game binary says which way a reaction turns a property, in both window
// shapes and both languages: Fire and Water make Steam, which cools ("Heat -1", where every
// change read "Heat +1"), Earth and Fire make Lava, which heats ("Heat +1"). The sign is read off
// the screenshot: the glyph before the last digit of the orange heat line.
#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using gamerun::channel;
using gamerun::PixelBox;

struct ResultShape {
    const char* size;
    // The band of the heat line under the new-element label.
    PixelBox heatLine;
    // A frame with the result page at rest.
    int frame;
};

void PrintTo(const ResultShape& shape, std::ostream* out)
{
    *out << shape.size;
}

const ResultShape kResultShapes[] = {
    {"1024x768", {380, 462, 644, 496}, 690},
    {"768x1024", {260, 562, 508, 596}, 710},
};

// The heat line's orange (FF9A50) and its smoothed edges over the page's dark blue.
bool heatOrange(std::uint32_t p)
{
    return channel(p, 0) > 150 && channel(p, 0) > channel(p, 1) + 40 && channel(p, 1) > channel(p, 2);
}

struct HeatGlyph {
    int x0, x1, y0, y1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// The glyphs of the band from left to right: runs of columns holding orange, each with the rows
// it covers.
std::vector<HeatGlyph> heatGlyphs(const host::Pixels& pixels, const PixelBox& band)
{
    std::vector<HeatGlyph> found;
    bool open = false;
    for (int x = band.x0; x < band.x1; ++x) {
        int top = band.y1;
        int bottom = band.y0 - 1;
        for (int y = band.y0; y < band.y1; ++y)
            if (heatOrange(pixels.at(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        if (bottom < top) {
            open = false;
            continue;
        }
        if (!open)
            found.push_back({x, x, top, bottom});
        HeatGlyph& glyph = found.back();
        glyph.x1 = x;
        glyph.y0 = std::min(glyph.y0, top);
        glyph.y1 = std::max(glyph.y1, bottom);
        open = true;
    }
    return found;
}

enum class HeatSign { Minus, Plus, Unknown };

// A minus is a flat bar; a plus is about as tall as it is wide.
HeatSign signBeforeTheLastDigit(const host::Pixels& pixels, const PixelBox& band)
{
    const std::vector<HeatGlyph> line = heatGlyphs(pixels, band);
    if (line.size() < 3)
        return HeatSign::Unknown;
    const HeatGlyph& sign = line[line.size() - 2];
    if (sign.height() * 2 < sign.width())
        return HeatSign::Minus;
    if (sign.height() * 3 > sign.width() * 2 && sign.width() * 3 > sign.height() * 2)
        return HeatSign::Plus;
    return HeatSign::Unknown;
}

const char* signName(HeatSign sign)
{
    return sign == HeatSign::Minus ? "minus" : sign == HeatSign::Plus ? "plus" : "no sign";
}

class ReactionSign : public ::testing::TestWithParam<ResultShape> { };

TEST_P(ReactionSign, TheHeatLineShowsWhichWayTheReactionTurns)
{
    const ResultShape& shape = GetParam();
    const struct {
        const char* input;
        const char* language;
        const char* result;
        HeatSign sign;
    } cases[] = {
        {"heat_cooling", "EN", "Steam", HeatSign::Minus},
        // The group sorts its elements by their German names: Feuer and Wasser stand elsewhere.
        {"heat_cooling_de", "DE", "Dampf", HeatSign::Minus},
        {"heat_rise", "EN", "Lava", HeatSign::Plus},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + c.language);
        testsupport::TempDir dir;
        testsupport::chooseLanguage(dir, c.language);
        const std::string input =
            (testsupport::dataDir() / "linux" / "flow" / (std::string(c.input) + "_" + shape.size + ".txt")).string();
        const gamerun::GameRun run =
            gamerun::runGame(dir, "--frames " + std::to_string(shape.frame + 10) + " --seed 1 --log notice --size " +
                                      shape.size + " --input '" + input + "'" +
                                      gamerun::screenshotFlags(dir, {shape.frame}));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        gamerun::expectNoLogFaults(run.output);
        gamerun::Lines lines(run.output);
        lines.next("screen shown: Reaction");
        lines.next("screen shown: ReactionResult");
        const host::Pixels page = gamerun::readShot(dir, shape.frame);
        ASSERT_GT(page.width, 0);
        const HeatSign sign = signBeforeTheLastDigit(page, shape.heatLine);
        EXPECT_EQ(sign, c.sign) << c.result << ": " << signName(sign) << " where " << signName(c.sign) << " was due";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReactionSign, ::testing::ValuesIn(kResultShapes));

} // namespace
