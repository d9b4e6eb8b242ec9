// The game binary on a copy of the resources with one of its own files damaged, in both window
// shapes. A damaged screen list or main menu once left a white screen: the player now reads a
// page naming the file, in their language, and leaves it with its button or the back key. A
// damaged game file once locked every game: the main game is played as ever.
#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using gamerun::channel;
using gamerun::GameRun;
using testsupport::TempDir;

using Area = gamerun::PixelBox;
using gamerun::shareOf;

enum class Harm { Half, RandomBytes, Missing, Empty };

// A copy of the bundled resources with one file harmed.
fs::path harmedResources(const TempDir& dir, const std::string& file, Harm harm)
{
    const fs::path resources = dir.path() / "resources";
    fs::copy(testsupport::resourcesDir(), resources, fs::copy_options::recursive);
    const fs::path path = resources / file;
    const std::string bytes = testsupport::readFileBytes(path);
    switch (harm) {
    case Harm::Half:
        testsupport::writeFileBytes(path, bytes.substr(0, bytes.size() / 2));
        break;
    case Harm::RandomBytes: {
        std::mt19937 random(static_cast<unsigned>(bytes.size()));
        std::string noise(bytes.size(), '\0');
        for (char& c : noise)
            c = static_cast<char>(random() & 0xff);
        testsupport::writeFileBytes(path, noise);
        break;
    }
    case Harm::Missing:
        fs::remove(path);
        break;
    case Harm::Empty:
        testsupport::writeFileBytes(path, "");
        break;
    }
    return resources;
}

struct Shape {
    const char* size;
    int width;
    int height;
};

const Shape kShapes[] = {{"1024x768", 1024, 768}, {"768x1024", 768, 1024}};

// The page's parts where LayoutDamagedFiles puts them.
Area quitButton(const Shape& shape)
{
    const int x = (shape.width - 300) / 2;
    const int y = static_cast<int>(shape.height * 0.72f) + 1;
    return {x, y, x + 300, y + 74};
}

Area titleBand(const Shape& shape)
{
    const int y = static_cast<int>(shape.height * 0.22f);
    return {48, y, shape.width - 48, y + 50};
}

Area fileBand(const Shape& shape)
{
    const int y = static_cast<int>(shape.height * 0.36f);
    return {48, y, shape.width - 48, y + 140};
}

bool white(std::uint32_t p)
{
    return channel(p, 0) > 200 && channel(p, 1) > 200 && channel(p, 2) > 200;
}

// The page as drawn: its dark backdrop over most of the screen (not the white of an empty
// screen), the title in white, the file's name in yellow and the blue quit button.
void expectThePage(const host::Pixels& shot, const Shape& shape, const std::string& what)
{
    ASSERT_EQ(shot.width, shape.width) << what;
    EXPECT_GT(shareOf(shot, {0, 0, shape.width, shape.height}, gamerun::near(0x202630, 8)), 0.7) << what;
    EXPECT_LT(shareOf(shot, {0, 0, shape.width, shape.height}, white), 0.05) << what;
    EXPECT_GT(shareOf(shot, titleBand(shape), white), 0.02) << what << ": the title";
    EXPECT_GT(shareOf(shot, fileBand(shape), gamerun::near(0xFFD060, 40)), 0.002) << what << ": the file's name";
    const Area button = quitButton(shape);
    EXPECT_GT(shareOf(shot, {button.x0 + 4, button.y0 + 4, button.x0 + 60, button.y1 - 4}, gamerun::near(0x3C78D8, 8)),
              0.95)
        << what << ": the button";
    EXPECT_GT(shareOf(shot, button, white), 0.02) << what << ": the button's label";
}

struct FirstScreenCase {
    const char* name;
    const char* file; // under the resources; "SHAPE" stands for the window's size
    Harm harm;
};

const FirstScreenCase kFirstScreenCases[] = {
    {"ScreenListHalf", "aspect/SHAPE/layouts.xml", Harm::Half},
    {"ScreenListMissing", "aspect/SHAPE/layouts.xml", Harm::Missing},
    {"MainMenuHalf", "aspect/SHAPE/layouts/screens/main_menu.xml", Harm::Half},
    {"MainMenuRandomBytes", "aspect/SHAPE/layouts/screens/main_menu.xml", Harm::RandomBytes},
    // Without it the menus showed no word at all.
    {"FontsMissing", "resolution/SHAPE/fontconfig.xml", Harm::Missing},
    // A damaged font file left every label of its font blank: the page draws with the other.
    {"FontHalf", "fonts/DejaVuSans.ttf", Harm::Half},
    {"BoldFontRandomBytes", "fonts/DejaVuSans-Bold.ttf", Harm::RandomBytes},
    // An empty or cut reactions table left no combination working, with nothing logged.
    {"ReactionsEmpty", "data/episodes/main_game_1_reactions.csv", Harm::Empty},
    {"ReactionsHalf", "data/episodes/main_game_1_reactions.csv", Harm::Half},
};

// Every file of the documents folder with its bytes.
std::map<std::string, std::string> documentsFiles(const fs::path& docs)
{
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(docs))
        found[entry.path().filename().string()] = testsupport::readFileBytes(entry.path());
    return found;
}

// The names of the files made, removed or changed between the two listings.
std::string changedFiles(const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after)
{
    std::string names;
    for (const auto& [file, bytes] : before)
        if (!after.contains(file) || after.at(file) != bytes)
            names += " " + file;
    for (const auto& entry : after)
        if (!before.contains(entry.first))
            names += " " + entry.first + " (new)";
    return names;
}

// Each first-screen file damaged, in each shape: the page names it, the run goes on without
// a crash until its last frame. One game run a test, so the runs share the cores. The player's
// files stay as they were, but for the copy kept aside of a damaged one: the settings and saves
// the start asked for were written although it ended on the page, even when the damage showed
// only with the first screen.
class DamagedFirstScreen : public ::testing::TestWithParam<std::tuple<Shape, FirstScreenCase>> { };

TEST_P(DamagedFirstScreen, ShowsThePageNamingIt)
{
    const auto& [shape, c] = GetParam();
    const std::string what = std::string(c.name) + " " + shape.size;
    TempDir dir;
    std::string file = c.file;
    if (const std::size_t at = file.find("SHAPE"); at != std::string::npos)
        file.replace(at, 5, shape.size);
    const fs::path resources = harmedResources(dir, file, c.harm);
    const fs::path docs = dir.path() / "docs";
    fs::create_directories(docs);
    testsupport::writeFileBytes(docs / "device_uuid.dat", "0c9e3f52-7a41-4d8b-9e26-5f1d3a7c8b40\n");
    testsupport::writeFileBytes(docs / "config.txt", "options_sound 0\nsocial_net_session_number 4\n");
    const std::string cutStatistics = "<Queue><Form name=\"a\" method=\"1\"><Action>?cmd=st";
    testsupport::writeFileBytes(docs / "statistics.xml", cutStatistics);
    const std::map<std::string, std::string> before = documentsFiles(docs);
    const GameRun run =
        gamerun::runGame(dir, std::string("--frames 120 --seed 1 --log notice --size ") + shape.size +
                                  " --resources '" + resources.string() + "'" + gamerun::screenshotFlags(dir, {110}));
    ASSERT_EQ(run.exitCode, 0) << what << "\n" << run.output;
    EXPECT_EQ(changedFiles(before, documentsFiles(docs)), " statistics.xml.broken (new)") << what << "\n" << run.output;
    EXPECT_EQ(testsupport::readFileBytes(docs / "statistics.xml.broken"), cutStatistics) << what;
    EXPECT_NE(run.output.find("Damaged files: this run writes nothing more in"), std::string::npos) << what;
    EXPECT_NE(run.output.find("OF_ERROR: Screens: the game cannot show its first screen: " + file + " is damaged"),
              std::string::npos)
        << what << "\n"
        << run.output;
    EXPECT_NE(run.output.find("screen shown: DamagedFiles"), std::string::npos) << what;
    host::Pixels shot;
    ASSERT_TRUE(host::readPng((dir.path() / "f110.png").string(), shot)) << what;
    expectThePage(shot, shape, what);
}

std::string shapeName(const Shape& shape)
{
    std::string name = shape.size;
    name.replace(name.find('x'), 1, "_");
    return "Size" + name;
}

INSTANTIATE_TEST_SUITE_P(DamagedResources, DamagedFirstScreen,
                         ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::ValuesIn(kFirstScreenCases)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    shapeName(std::get<0>(info.param));
                         });

// The page's button, Escape and the back key each end the game at once; the files of the
// player's earlier runs are left as they were (the settings and the statistics queue were
// once written over), while a start on whole resources writes as ever.
class DamagedPage : public ::testing::TestWithParam<Shape> { };

TEST_P(DamagedPage, QuitsByItsButtonAndTheBackKeys)
{
    const Shape& shape = GetParam();
    TempDir dir;
    // A player's game on whole resources; the second start writes what the first left to do.
    for (int start = 0; start < 2; ++start) {
        const GameRun whole = gamerun::runGame(dir, std::string("--frames 30 --seed 1 --size ") + shape.size);
        ASSERT_EQ(whole.exitCode, 0) << whole.output;
    }
    const std::map<std::string, std::string> before = documentsFiles(dir.path() / "docs");
    ASSERT_TRUE(before.contains("main_game_1_save.xml") && before.contains("statistics.xml"));
    ASSERT_TRUE(before.contains("config.txt"));
    EXPECT_NE(before.at("config.txt").find("\nsocial_net_session_number 2\n"), std::string::npos)
        << before.at("config.txt");
    const fs::path resources = harmedResources(dir, std::string("aspect/") + shape.size + "/layouts.xml", Harm::Half);

    const Area button = quitButton(shape);
    const std::string tap =
        std::to_string((button.x0 + button.x1) / 2) + " " + std::to_string((button.y0 + button.y1) / 2);
    const std::map<std::string, std::string> quits = {
        {"button", "100 down " + tap + "\n101 up " + tap + "\n"},
        {"Escape", "100 key Escape\n"},
        {"back key", "100 key AC Back\n"},
    };
    for (const auto& [name, input] : quits) {
        const std::string what = name + " " + shape.size;
        fs::remove(dir.path() / "f300.png");
        std::ofstream(dir.path() / "input.txt") << input;
        const GameRun run = gamerun::runGame(dir, std::string("--frames 400 --seed 1 --log notice --size ") +
                                                      shape.size + " --resources '" + resources.string() +
                                                      "' --input '" + (dir.path() / "input.txt").string() + "'" +
                                                      gamerun::screenshotFlags(dir, {90, 300}));
        ASSERT_EQ(run.exitCode, 0) << what << "\n" << run.output;
        EXPECT_NE(run.output.find("Damaged files: the player quits."), std::string::npos) << what << "\n" << run.output;
        host::Pixels shot;
        ASSERT_TRUE(host::readPng((dir.path() / "f90.png").string(), shot)) << what;
        expectThePage(shot, shape, what);
        EXPECT_FALSE(fs::exists(dir.path() / "f300.png")) << what << ": the game went on after the quit";
        EXPECT_EQ(changedFiles(before, documentsFiles(dir.path() / "docs")), "") << what;
    }
}

// A player who chose German reads the page in German; the title differs from the English.
TEST_P(DamagedPage, SpeaksThePlayersLanguage)
{
    const Shape& shape = GetParam();
    std::map<std::string, host::Pixels> shots;
    for (const char* language : {"EN", "DE"}) {
        TempDir dir;
        testsupport::chooseLanguage(dir, language);
        const fs::path resources =
            harmedResources(dir, std::string("aspect/") + shape.size + "/layouts.xml", Harm::Half);
        const GameRun run =
            gamerun::runGame(dir, std::string("--frames 60 --seed 1 --size ") + shape.size + " --resources '" +
                                      resources.string() + "'" + gamerun::screenshotFlags(dir, {50}));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(host::readPng((dir.path() / "f50.png").string(), shots[language]));
        expectThePage(shots[language], shape, std::string(language) + " " + shape.size);
    }
    const Area title = titleBand(shape);
    EXPECT_GT(gamerun::changedShare(shots["EN"], shots["DE"], {title.x0, title.y0, title.x1, title.y1}), 0.02)
        << shape.size;
}

// A damaged game file locked every game: the player's first combination (the replay of the
// first minutes) opens the first garden, makes Grass and saves it, as on whole resources.
TEST_P(DamagedPage, ADamagedGameFileKeepsTheMainGamePlayable)
{
    const Shape& shape = GetParam();
    const std::string what = shape.size;
    TempDir dir;
    const fs::path resources = harmedResources(dir, "data/vimble_yorn.xml", Harm::Half);
    const fs::path input =
        testsupport::dataDir() / "linux" / "flow" / (std::string("first_combination_") + shape.size + ".txt");
    const GameRun run = gamerun::runGame(dir, std::string("--frames 760 --seed 1 --log notice --size ") + shape.size +
                                                  " --resources '" + resources.string() + "' --input '" +
                                                  input.string() + "'" + gamerun::screenshotFlags(dir, {235, 690}));
    ASSERT_EQ(run.exitCode, 0) << what << "\n" << run.output;
    EXPECT_NE(run.output.find("OF_ERROR: Game file data/vimble_yorn.xml is not valid XML"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("only the main game can be played"), std::string::npos) << run.output;
    gamerun::Lines lines(run.output);
    for (const char* line : {"screen shown: MainMenu", "screen shown: PlayMenu", "screen shown: Groups",
                             "screen shown: Reaction", "screen shown: ReactionResult"})
        lines.next(line);
    host::Pixels playScreen;
    ASSERT_TRUE(host::readPng((dir.path() / "f235.png").string(), playScreen)) << what;
    // The play screen's own colour down its left edge: the landscape side panel's blue,
    // the portrait screen's teal.
    const Area side{0, 110, 12, 300};
    const bool landscape = shape.width > shape.height;
    const double played = landscape
                              ? shareOf(playScreen, side, gamerun::near(0x14305A, 12))
                              : shareOf(playScreen, side, [](std::uint32_t p) {
                                    return channel(p, 1) > channel(p, 0) + 20 && channel(p, 2) > channel(p, 0) + 20;
                                });
    EXPECT_GT(played, 0.9) << what << ": the play screen";
    host::Pixels result;
    ASSERT_TRUE(host::readPng((dir.path() / "f690.png").string(), result)) << what;
    EXPECT_GT(gamerun::changedShare(playScreen, result), 0.3) << what << ": the result page";
    const std::string save = testsupport::readFileBytes(dir.path() / "docs" / "main_game_1_save.xml");
    EXPECT_NE(save.find("name=\"Grass\""), std::string::npos) << what << "\n" << save;
}

INSTANTIATE_TEST_SUITE_P(DamagedResources, DamagedPage, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return shapeName(info.param); });

// Fault guarded: a relative "--resources" folder was put before paths that already began with
// it ("resources/resources/..."), and the damaged-files page showed. Started from another
// working directory with the folder named relative to it, the game draws the main menu as it
// does with the folder's absolute path.
class RelativeResources : public ::testing::TestWithParam<Shape> { };

TEST_P(RelativeResources, ShowTheMainMenuAsTheAbsoluteFolderDoes)
{
    const Shape& shape = GetParam();
    std::map<std::string, host::Pixels> shots;
    for (const bool relative : {true, false}) {
        const std::string what = std::string(relative ? "relative " : "absolute ") + shape.size;
        TempDir dir;
        const fs::path elsewhere = dir.path() / "elsewhere";
        fs::create_directories(elsewhere);
        const std::string folder = relative ? fs::relative(testsupport::resourcesDir(), elsewhere).string()
                                            : testsupport::resourcesDir().string();
        ASSERT_EQ(folder.front() != '/', relative) << folder;
        const GameRun run = gamerun::runGame(dir,
                                             std::string("--frames 90 --seed 1 --log notice --size ") + shape.size +
                                                 " --resources '" + folder + "'" + gamerun::screenshotFlags(dir, {80}),
                                             "", "env -C '" + elsewhere.string() + "' ");
        ASSERT_EQ(run.exitCode, 0) << what << "\n" << run.output;
        EXPECT_NE(run.output.find("screen shown: MainMenu"), std::string::npos) << what << "\n" << run.output;
        EXPECT_EQ(run.output.find("DamagedFiles"), std::string::npos) << what << "\n" << run.output;
        EXPECT_EQ(run.output.find("resources/resources"), std::string::npos) << what << "\n" << run.output;
        EXPECT_TRUE(gamerun::logFaults(run.output).empty()) << what << "\n" << run.output;
        shots[what] = gamerun::readShot(dir, 80);
        ASSERT_EQ(shots[what].width, shape.width) << what;
        EXPECT_LT(shareOf(shots[what], {0, 0, shape.width, shape.height}, gamerun::near(0x202630, 8)), 0.5)
            << what << ": the damaged-files page";
    }
    EXPECT_LT(gamerun::changedShare(shots[std::string("relative ") + shape.size],
                                    shots[std::string("absolute ") + shape.size]),
              0.01)
        << shape.size;
}

INSTANTIATE_TEST_SUITE_P(DamagedResources, RelativeResources, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return shapeName(info.param); });

// The main game's reactions file is the puzzle's too: cut short, it was logged once for each.
TEST(DamagedResources, AReactionsFileOfTwoGamesIsLoggedOnceAtStart)
{
    TempDir dir;
    const fs::path resources = dir.path() / "resources";
    fs::copy(testsupport::resourcesDir(), resources, fs::copy_options::recursive);
    // Cut inside its second row: the row has two cells.
    testsupport::writeFileBytes(resources / "data" / "episodes" / "main_game_1_reactions.csv",
                                "Earth,Fire,Lava,$heat=+1\nAir,La");
    const GameRun run =
        gamerun::runGame(dir, "--frames 30 --seed 1 --log notice --resources '" + resources.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string told = "Reactions file data/episodes/main_game_1_reactions.csv: skipped 1 incomplete";
    const std::size_t first = run.output.find(told);
    EXPECT_NE(first, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(told, first + 1), std::string::npos) << run.output;
}

} // namespace
