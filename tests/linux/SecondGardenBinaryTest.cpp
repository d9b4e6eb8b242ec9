// A new player reaches the second garden by playing, in the game binary, in both window shapes
// (the input files are tests/data/linux/flow/second_garden_*.txt): from a save one element short
// of the twenty that unlock it, the last combination unlocks it, the clay pot and the hourglass
// are assembled on the artifacts screen, the play menu's page starts it, the box over the tree
// has both ticked, and the player stands on its play screen. The found count a player reads on
// the garden's page is the one its play screen shows; the badge beside "Main games" counts the
// one garden unlocked and not played yet, and none once it is played.
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

using Box = gamerun::PixelBox;
using gamerun::near;
using gamerun::shareOf;

// The colours of tools/make_artifact_pictures.py and of the layouts.
constexpr std::uint32_t kPotBrown = 0x8E4A24;
constexpr std::uint32_t kHourglassSand = 0xE8C070;
constexpr std::uint32_t kCheckGreen = 0x2E7D32;
constexpr std::uint32_t kPanel = 0xE8D9B6;

// The first garden found but Glass, its twentieth element; the tutorials and the promotion at
// eighteen already behind the player.
const std::vector<std::pair<const char*, const char*>> kFound = {
    {"Air", "Basics"},    {"Earth", "Basics"},  {"Fire", "Basics"},  {"Water", "Basics"}, {"Seed", "Living"},
    {"Steam", "Weather"}, {"Cloud", "Weather"}, {"Rain", "Weather"}, {"Wind", "Weather"}, {"Mud", "Land"},
    {"Lava", "Land"},     {"Stone", "Land"},    {"Sand", "Land"},    {"Dust", "Land"},    {"Mountain", "Land"},
    {"Swamp", "Land"},    {"Clay", "Land"},     {"Plant", "Living"}, {"Grass", "Living"}};

bool isStart(const std::string& name)
{
    return name == "Air" || name == "Earth" || name == "Fire" || name == "Water" || name == "Seed";
}

std::string firstGardenSave()
{
    std::string text = "<Save completed=\"0\" save_version=\"2\" episode_version=\"0\" version=\"1.0.0\">\n"
                       "\t<ElementList>\n";
    for (const auto& [name, group] : kFound) {
        const bool seed = std::string(name) == "Seed";
        text += std::string("\t\t<Element ghost_time=\"0\" count=\"") + (seed ? "3" : "1") + "\" initial=\"" +
                (isStart(name) ? "1" : "0") + "\" discovered=\"1\" name=\"" + name +
                "\" tags=\"\" jsondata=\"\"><Consumable>" + (seed ? "1" : "0") + "</Consumable><Group>" + group +
                "</Group></Element>\n";
    }
    text += "\t</ElementList>\n\t<Actions>\n";
    for (const char* id : {"a_intro", "b_heat", "c_puzzle", "t_create", "t_search", "t_hint", "t_hint_dialog"})
        text +=
            std::string("\t\t<Condition id=\"") + id + "\"><Command id=\"" + id + "\" completed=\"1\" /></Condition>\n";
    // The first garden's "new" mark as its first start leaves it in the save.
    return text + "\t</Actions>\n\t<Unlocked value=\"1\" />\n\t<CanOpened value=\"1\" />\n\t<Properties>\n"
                  "\t\t<Property key=\"new\">1</Property>\n\t</Properties>\n</Save>\n";
}

// What the artifacts screen offers: every element found in the main games.
std::string openedElements()
{
    std::string text = "<Elements>\n";
    for (const auto& [name, group] : kFound)
        text += std::string("\t<Element ghost_time=\"0\" count=\"1\" initial=\"0\" discovered=\"1\" name=\"") + name +
                "\" tags=\"\" jsondata=\"\">\n\t\t<Group>" + group + "</Group>\n\t</Element>\n";
    return text + "</Elements>\n";
}

struct Shape {
    const char* size;
    int width, height, frames;
    // The frames: Glass made, the clay pot's and the hourglass's completion, the artifacts menu
    // with both, the second garden's page, the box over the tree, its play screen before its
    // popups drop in (in landscape they rest over the counters a moment; the popup the first
    // garden's screen was left with once stayed there, over the found count).
    int glass, pot, hourglass, menu, page, box, garden;
    // The completion dialog's picture; the box's two columns and its panel; the page's count;
    // the middle of the one group on the field; the status bar's found count.
    Box dialogIcon, boxPot, boxHourglass, boxPanel, pageCount, basics, counter;
    // The top-left corner of the main games' badge on the play menu; the main menu's play button.
    int badgeX, badgeY, playX, playY;
};

const Shape kShapes[] = {
    {"1024x768",
     1024,
     768,
     4250,
     650,
     2020,
     2420,
     2540,
     2870,
     2990,
     4050,
     {452, 228, 572, 348},
     {312, 248, 432, 368},
     {592, 248, 712, 368},
     {240, 440, 780, 480},
     {572, 578, 812, 604},
     {206, 334, 306, 434},
     {56, 34, 150, 64},
     838,
     42,
     512,
     548},
    {"768x1024",
     768,
     1024,
     4550,
     700,
     2130,
     2860,
     3110,
     3470,
     3590,
     4540,
     {324, 356, 444, 476},
     {184, 376, 304, 496},
     {464, 376, 584, 496},
     {112, 568, 656, 608},
     {266, 800, 502, 826},
     {350, 478, 418, 546},
     {56, 34, 150, 64},
     530,
     262,
     384,
     708},
};

bool whiteText(std::uint32_t p)
{
    return gamerun::channel(p, 0) > 0xD0 && gamerun::channel(p, 1) > 0xD0 && gamerun::channel(p, 2) > 0xD0;
}

// The Basics group's tile on the field, under its white picture; the first garden's field has
// its four groups' tiles round that spot.
bool groupBlue(std::uint32_t p)
{
    return gamerun::channel(p, 2) > 180 && gamerun::channel(p, 2) > gamerun::channel(p, 0) + 50;
}

// "N of M" read from the last log line that starts with `prefix` before `before` (or anywhere).
std::optional<std::pair<int, int>> lastCount(const std::string& output, const std::string& prefix,
                                             std::size_t before = std::string::npos)
{
    const std::size_t at = output.rfind(prefix, before);
    if (at == std::string::npos)
        return std::nullopt;
    const std::string line = output.substr(at, output.find('\n', at) - at);
    std::smatch match;
    static const std::regex count("(\\d+) of (\\d+)");
    if (!std::regex_search(line, match, count))
        return std::nullopt;
    return std::make_pair(std::stoi(match[1]), std::stoi(match[2]));
}

// The count the main games' badge shows with its top-left corner near (x, y): the number of the
// badge picture ("new1.png" ... "new3.png") that the frame shows there (the least mean difference
// over the picture's opaque pixels, well below that of another number), 0 when none is there.
int badgeCount(const host::Pixels& frame, int x, int y)
{
    int found = 0;
    double least = 20.0;
    for (int count = 1; count <= 3; ++count) {
        host::Pixels picture;
        const std::filesystem::path path = testsupport::resourcesDir() / "resolution" / "1024x768" / "interface" /
                                           ("new" + std::to_string(count) + ".png");
        if (!host::readPng(path.string(), picture)) {
            ADD_FAILURE() << path;
            return -1;
        }
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                int opaque = 0;
                double difference = 0.0;
                for (int py = 0; py < picture.height; ++py)
                    for (int px = 0; px < picture.width; ++px) {
                        const std::uint32_t p = picture.at(px, py);
                        if ((p & 0xFF) != 0xFF)
                            continue;
                        ++opaque;
                        const std::uint32_t f = frame.at(x + dx + px, y + dy + py);
                        for (int c = 0; c < 3; ++c)
                            difference += std::abs(gamerun::channel(p, c) - gamerun::channel(f, c)) / 3.0;
                    }
                if (opaque > 0 && difference / opaque < least) {
                    least = difference / opaque;
                    found = count;
                }
            }
    }
    return found;
}

void PrintTo(const Shape& shape, std::ostream* os)
{
    *os << shape.size;
}

class SecondGarden : public testing::TestWithParam<Shape> { };

TEST_P(SecondGarden, ANewPlayerUnlocksAssemblesTheArtifactsAndPlaysTheSecondGarden)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    testsupport::writeFileBytes(docs / "main_game_1_save.xml", firstGardenSave());
    testsupport::writeFileBytes(docs / "opened_elements_save.xml", openedElements());
    // The music off keeps the cutscene on the frame clock.
    testsupport::writeFileBytes(docs / "config.txt", "options_music 0\n");
    const std::string input =
        (testsupport::dataDir() / "linux" / "flow" / (std::string("second_garden_") + shape.size + ".txt")).string();
    const gamerun::GameRun run =
        gamerun::runGame(dir, "--frames " + std::to_string(shape.frames) + " --size " + shape.size +
                                  " --seed 1 --log verbose --input '" + input + "'" +
                                  gamerun::screenshotFlags(dir, {shape.glass, shape.pot, shape.hourglass, shape.menu,
                                                                 shape.page, shape.box, shape.garden}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    gamerun::expectNoLogFaults(run.output);

    gamerun::Lines lines(run.output);
    for (const char* screen : {"Groups", "ReactionResult", "Planet", "Groups", "PlayMenu", "MainMenu", "ArtifactsMenu",
                               "Artifacts", "ArtifactsMenu", "Artifacts", "ArtifactsMenu", "MainMenu", "PlayMenu",
                               "TreeMainGame", "Teaser", "Planet", "Groups"})
        lines.next(std::string("screen shown: ") + screen);

    // The last combination: Glass, the twentieth element, unlocks the second garden.
    const auto glass =
        lastCount(run.output, "elements counter of main_game_1:", run.output.find("screen shown: Planet"));
    ASSERT_TRUE(glass.has_value()) << run.output;
    EXPECT_EQ(*glass, std::make_pair(20, 40));
    EXPECT_GT(shareOf(gamerun::readShot(dir, shape.glass), shape.counter, whiteText), 0.05) << "20 of 40";

    // Each artifact assembled: its picture in the completion dialog.
    EXPECT_GT(shareOf(gamerun::readShot(dir, shape.pot), shape.dialogIcon, near(kPotBrown, 20)), 0.2) << "the pot";
    EXPECT_GT(shareOf(gamerun::readShot(dir, shape.hourglass), shape.dialogIcon, near(kHourglassSand, 20)), 0.03)
        << "the hourglass";
    const std::string artifacts = testsupport::readFileBytes(docs / "artifacts_save.xml");
    for (const char* id : {"clay_pot", "hourglass"}) {
        const std::size_t at = artifacts.find(std::string("<Artifact id=\"") + id + "\">");
        ASSERT_NE(at, std::string::npos) << artifacts;
        EXPECT_EQ(artifacts.find("<Opened>1</Opened>", at), artifacts.find("<Opened>", at)) << id << artifacts;
    }

    // The second garden's page is open and counts its own elements.
    const host::Pixels page = gamerun::readShot(dir, shape.page);
    EXPECT_GT(shareOf(page, shape.pageCount, whiteText), 0.01) << "the count under \"Start\"";
    // The badge beside "Main games" counts the games unlocked and not played yet: the second
    // garden alone (it once counted the first garden too, played for a long time by then).
    EXPECT_EQ(badgeCount(page, shape.badgeX, shape.badgeY), 1) << "one new main game";
    // The box over the tree: both artifacts assembled and ticked.
    const host::Pixels box = gamerun::readShot(dir, shape.box);
    EXPECT_GT(shareOf(box, shape.boxPanel, near(kPanel, 12)), 0.5) << "the box's panel";
    EXPECT_GT(shareOf(box, shape.boxPot, near(kPotBrown, 12)), 0.15) << "the clay pot assembled";
    EXPECT_GT(shareOf(box, shape.boxPot, near(kCheckGreen, 12)), 0.01) << "the clay pot ticked";
    EXPECT_GT(shareOf(box, shape.boxHourglass, near(kCheckGreen, 12)), 0.01) << "the hourglass ticked";

    // Its play screen: the one group it starts with on the field, the counter drawn.
    const host::Pixels garden = gamerun::readShot(dir, shape.garden);
    EXPECT_GT(shareOf(garden, shape.basics, groupBlue), 0.7) << "the Basics group alone on the field";
    EXPECT_GT(shareOf(garden, shape.counter, whiteText), 0.05) << "the found count";
    const std::string second = testsupport::readFileBytes(docs / "main_game_2_save.xml");
    EXPECT_NE(second.find("<Unlocked value=\"1\" />"), std::string::npos) << second;
    EXPECT_NE(second.find("<CanOpened value=\"1\" />"), std::string::npos) << second;

    // Played now, the second garden is new no more: the next start's play menu shows no badge.
    for (const char* game : {"main_game_1", "main_game_2"}) {
        const std::string save = testsupport::readFileBytes(docs / (std::string(game) + "_save.xml"));
        EXPECT_NE(save.find("<Property key=\"new\">0</Property>"), std::string::npos) << game << "\n" << save;
    }
    const std::filesystem::path again = dir.path() / "again.txt";
    const std::string play = std::to_string(shape.playX) + " " + std::to_string(shape.playY);
    testsupport::writeFileBytes(again, "45 down " + play + "\n46 up " + play + "\n");
    const gamerun::GameRun next =
        gamerun::runGame(dir, "--frames 160 --size " + std::string(shape.size) + " --seed 1 --log notice --input '" +
                                  again.string() + "'" + gamerun::screenshotFlags(dir, {150}));
    ASSERT_EQ(next.exitCode, 0) << next.output;
    gamerun::Lines nextLines(next.output);
    nextLines.next("screen shown: PlayMenu");
    EXPECT_EQ(badgeCount(gamerun::readShot(dir, 150), shape.badgeX, shape.badgeY), 0) << "no new main game";

    // One garden, one count: what its page said before Start is what its play screen shows.
    const std::size_t started = run.output.find("screen requested: TreeMainGame");
    const auto onPage = lastCount(run.output, "episode page main_game_2 shows", started);
    const auto onScreen = lastCount(run.output, "elements counter of main_game_2:");
    ASSERT_TRUE(onPage.has_value()) << run.output;
    ASSERT_TRUE(onScreen.has_value()) << run.output;
    EXPECT_EQ(*onPage, *onScreen);
    EXPECT_EQ(*onScreen, std::make_pair(4, 73));
    // Its groups counter counts its own groups, as its elements counter does; over the chain it
    // read the first garden's too.
    const auto firstGroups =
        lastCount(run.output, "groups counter of main_game_1:", run.output.find("screen shown: Planet"));
    const auto secondGroups = lastCount(run.output, "groups counter of main_game_2:");
    ASSERT_TRUE(firstGroups.has_value()) << run.output;
    ASSERT_TRUE(secondGroups.has_value()) << run.output;
    EXPECT_EQ(*firstGroups, std::make_pair(4, 7));
    EXPECT_EQ(*secondGroups, std::make_pair(1, 10)) << "the Basics group of its own";
    // And the first garden's page, passed on the way back to the main menu, says what its play
    // screen said after the Glass.
    const auto firstPage = lastCount(run.output, "episode page main_game_1 shows", started);
    ASSERT_TRUE(firstPage.has_value()) << run.output;
    EXPECT_EQ(*firstPage, *glass);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SecondGarden, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) {
                             return std::string(info.param.width > info.param.height ? "Landscape" : "Portrait");
                         });

} // namespace
