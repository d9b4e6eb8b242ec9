// The falling game reached in the game binary by replayed touches (the input files are in
// tests/data/linux/input), in both window shapes: the play menu's entry opens its screen with
// the field, the queue's slots and the swap button, and its back button returns to the menu.
#include "GameRunSupport.h"
#include "PortraitRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

using gamerun::GameRun;
using gamerun::Lines;
using gamerun::runGame;
using portraitrun::shareNear;

host::Pixels frameOf(const testsupport::TempDir& dir, int frame)
{
    host::Pixels pixels;
    const std::filesystem::path path = dir.path() / ("f" + std::to_string(frame) + ".png");
    EXPECT_TRUE(host::readPng(path.string(), pixels)) << path;
    return pixels;
}

std::string inputFile(const std::string& name)
{
    return (testsupport::dataDir() / "linux" / "input" / name).string();
}

// The pictures of tools/make_minigame_pictures.py: the swap button's face, the play button's
// face, a slot's dark plate; the field's panel over the background.
constexpr std::uint32_t kSwapFace = 0xF0901E;
constexpr std::uint32_t kPlayFace = 0x3C6AA8;
constexpr std::uint32_t kSlotPlate = 0x1C2438;

struct Shape {
    const char* name;
    const char* size;
    // The play menu's entry icon, the swap button's face, the front slot's plate, the field.
    ofRectangle entry;
    ofRectangle swap;
    ofRectangle slot;
    ofRectangle field;
};

const Shape kShapes[] = {
    {"Landscape", "1024x768", {270, 462, 20, 10}, {367, 470, 8, 12}, {372, 128, 72, 72}, {20, 60, 280, 340}},
    {"Portrait", "768x1024", {680, 26, 40, 10}, {347, 650, 8, 12}, {356, 128, 72, 72}, {20, 60, 280, 340}},
};

class MatchTrixBinary : public testing::TestWithParam<Shape> { };

TEST_P(MatchTrixBinary, PlayMenuEntryOpensTheFallingGameAndBackReturns)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const std::string input = inputFile(std::string("matchtrix_open_") + shape.size + ".txt");
    const GameRun run = runGame(dir, std::string("--frames 470 --seed 5 --log notice --size ") + shape.size +
                                         " --input '" + input + "'" + gamerun::screenshotFlags(dir, {140, 380, 469}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Lines lines(run.output);
    lines.next("screen shown: PlayMenu");
    lines.next("screen requested: MatchTrix");
    lines.next("screen shown: MatchTrix");
    lines.next("screen shown: PlayMenu");

    const host::Pixels menu = frameOf(dir, 140);
    EXPECT_GT(shareNear(menu, shape.entry, kPlayFace, 20), 0.8) << "the play menu's entry";

    const host::Pixels game = frameOf(dir, 380);
    EXPECT_GT(shareNear(game, shape.swap, kSwapFace, 20), 0.8) << "the swap button";
    EXPECT_GT(shareNear(game, shape.slot, kSlotPlate, 40), 0.6) << "the next element's slot";
    // The field's dark panel: every pixel dark (nothing has fallen yet on this screen's own).
    const double dark = portraitrun::share(game, shape.field, [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 0) < 60 && portraitrun::channel(p, 1) < 60 && portraitrun::channel(p, 2) < 80;
    });
    EXPECT_GT(dark, 0.5) << "the field's panel";

    const host::Pixels back = frameOf(dir, 469);
    EXPECT_LT(shareNear(back, shape.swap, kSwapFace, 20), 0.05) << "back on the play menu";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, MatchTrixBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

} // namespace
