// The artifact assembly screen reached in the game binary by replayed touches (the input files
// are in tests/data/linux/input), in both window shapes, on a save with Clay found besides the
// basics: from the artifacts menu into the clay pot's assembly, a wrong set costs an attempt,
// the fifty-fifty hint leaves the three elements the pot needs, the right set in another order
// (in landscape one of them dragged into its slot) completes it, and "Continue" returns to the
// menu with its description.
#include "GameRunSupport.h"
#include "PortraitRun.h"

#include "support/KeyColours.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Box = gamerun::PixelBox;
using gamerun::near;
using gamerun::shareOf;

// The clay pot's body in tools/make_artifact_pictures.py.
constexpr std::uint32_t kPotBrown = 0x8E4A24;

// The main games' opened elements: the basics, Seed and Clay.
std::string openedElements()
{
    const std::vector<std::pair<const char*, const char*>> elements = {{"Air", "Basics"},  {"Earth", "Basics"},
                                                                       {"Fire", "Basics"}, {"Water", "Basics"},
                                                                       {"Seed", "Living"}, {"Clay", "Land"}};
    std::string text = "<Elements>\n";
    for (const auto& [name, group] : elements)
        text += std::string("\t<Element ghost_time=\"0\" count=\"1\" initial=\"0\" discovered=\"1\" name=\"") + name +
                "\" tags=\"\" jsondata=\"\">\n\t\t<Group>" + group + "</Group>\n\t</Element>\n";
    return text + "</Elements>\n";
}

struct Point {
    int x, y;
};

struct Shape {
    const char* size;
    int frames;
    // The frames: the wrong set in the slots, the attempt spent, the alphabet after the
    // fifty-fifty, the right set in the slots, the completion dialog, the menu's description.
    int placed, spent, reduced, right, completion, described;
    std::vector<Point> slots;    // the middle of each slot's picture
    std::vector<Point> alphabet; // the middle of the alphabet's first pictures after the hint
    Box attempts, dialogIcon, descIcon;
    std::vector<const char*> screens;
};

const Shape kShapes[] = {
    {"1024x768",
     720,
     260,
     300,
     400,
     500,
     560,
     710,
     {{550, 366}, {680, 366}, {810, 366}},
     {{88, 120}, {88, 288}, {88, 456}},
     {600, 648, 880, 700},
     {452, 228, 572, 348},
     {668, 70, 868, 270},
     {"MainMenu", "ArtifactsMenu", "Artifacts", "ArtifactsMenu"}},
    {"768x1024",
     910,
     375,
     420,
     545,
     700,
     760,
     900,
     {{168, 356}, {318, 356}, {468, 356}},
     {{88, 624}, {88, 792}},
     {250, 686, 520, 740},
     {324, 356, 444, 476},
     {284, 110, 484, 310},
     {"MainMenu", "ArtifactsMenu", "Artifacts", "ArtifactsMenu", "ArtifactsDesc"}},
};

class ArtifactAssemblyBinary : public testing::TestWithParam<Shape> { };

TEST_P(ArtifactAssemblyBinary, AWrongSetCostsAnAttemptTheRightOneInAnyOrderCompletesIt)
{
    const Shape& shape = GetParam();
    const auto keys =
        testsupport::keyColours(testsupport::resourcesDir() / "resolution" / "1024x768" / "elements" / "elements.xml");
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "docs");
    testsupport::writeFileBytes(dir.path() / "docs" / "opened_elements_save.xml", openedElements());
    const std::string input =
        (testsupport::dataDir() / "linux" / "input" / (std::string("artifact_assembly_") + shape.size + ".txt"))
            .string();
    const gamerun::GameRun run =
        gamerun::runGame(dir, "--frames " + std::to_string(shape.frames) + " --size " + shape.size +
                                  " --seed 1 --log notice --input '" + input + "'" +
                                  gamerun::screenshotFlags(dir, {shape.placed, shape.spent, shape.reduced, shape.right,
                                                                 shape.completion, shape.described}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(gamerun::logFaults(run.output).empty()) << run.output;
    gamerun::Lines lines(run.output);
    for (const char* screen : shape.screens)
        lines.next(std::string("screen shown: ") + screen);

    const auto frame = [&dir](int number) {
        host::Pixels pixels;
        const std::filesystem::path path = dir.path() / ("f" + std::to_string(number) + ".png");
        EXPECT_TRUE(host::readPng(path.string(), pixels)) << path;
        return pixels;
    };
    const auto element = [&keys](const host::Pixels& pixels, Point p) {
        return portraitrun::elementByKeyColour(pixels, keys,
                                               ofRectangle(static_cast<float>(p.x - 28), static_cast<float>(p.y - 20),
                                                           56.0f, 40.0f));
    };

    const host::Pixels placed = frame(shape.placed);
    const std::vector<std::string> wrong = {"Air", "Clay", "Earth"};
    for (std::size_t i = 0; i < wrong.size(); ++i)
        EXPECT_EQ(element(placed, shape.slots[i]), wrong[i]) << "slot " << i + 1 << " of the wrong set";
    const host::Pixels spent = frame(shape.spent);
    EXPECT_GT(gamerun::changedShare(placed, spent, shape.attempts), 0.02) << "100/100 became 99/100";
    for (std::size_t i = 0; i < wrong.size(); ++i)
        EXPECT_EQ(element(spent, shape.slots[i]), wrong[i]) << "a wrong set stays in slot " << i + 1;

    const host::Pixels reduced = frame(shape.reduced);
    const std::vector<std::string> offered = {"Clay", "Fire", "Water"};
    for (std::size_t i = 0; i < shape.alphabet.size(); ++i)
        EXPECT_EQ(element(reduced, shape.alphabet[i]), offered[i]) << "the alphabet after the fifty-fifty";

    const host::Pixels right = frame(shape.right);
    const std::vector<std::string> order = {"Water", "Fire", "Clay"};
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(element(right, shape.slots[i]), order[i]) << "slot " << i + 1 << " of the right set";

    const host::Pixels completion = frame(shape.completion);
    EXPECT_GT(shareOf(completion, shape.dialogIcon, near(kPotBrown, 20)), 0.2) << "the assembled pot in the dialog";

    const host::Pixels described = frame(shape.described);
    EXPECT_GT(shareOf(described, shape.descIcon, near(kPotBrown, 20)), 0.3) << "the clay pot described";

    const std::string save = testsupport::readFileBytes(dir.path() / "docs" / "artifacts_save.xml");
    const std::size_t pot = save.find("<Artifact id=\"clay_pot\">");
    ASSERT_NE(pot, std::string::npos) << save;
    EXPECT_EQ(save.find("<Opened>1</Opened>"), save.find("<Opened>", pot)) << save;
    EXPECT_NE(save.find("<Property key=\"submitAttempts\">99</Property>"), std::string::npos) << save;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ArtifactAssemblyBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) {
                             return std::string(info.param.size[0] == '1' ? "Landscape" : "Portrait");
                         });

} // namespace
