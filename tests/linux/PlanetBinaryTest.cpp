// The planet screen in the game binary, reached by a replayed player in both window shapes:
// a first combination opens the Grass, which has a planet layer, and the result page leads to
// the planet, whose cinema reveals the Grass in the middle of the screen; a fresh save's first
// visit by the play screen's planet button spins the intro; an episode that shows the planet
// first does so on its start; each time a tap on the planet goes on to the garden.
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>

namespace {

using gamerun::PixelBox;

// The Grass layer's blades; the globe's oceans.
bool grassGreen(std::uint32_t p)
{
    const int r = gamerun::channel(p, 0);
    const int g = gamerun::channel(p, 1);
    const int b = gamerun::channel(p, 2);
    return g > 150 && g > r + 60 && g > b + 60;
}

bool oceanBlue(std::uint32_t p)
{
    const int r = gamerun::channel(p, 0);
    const int g = gamerun::channel(p, 1);
    const int b = gamerun::channel(p, 2);
    return b > 150 && b > r + 60 && b > g + 20;
}

struct Shape {
    const char* size;
    // The middle of the screen, where the cinema brings the element it reveals.
    PixelBox middle;
    // The reveal: before it, after it, back in the garden.
    int revealFrames, beforeReveal, afterReveal, garden;
    // The intro: two frames of its spin, back in the garden.
    int introFrames, introA, introB, introGarden;
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.size;
}

const Shape kLandscape{"1024x768", {432, 324, 592, 424}, 1560, 880, 1200, 1550, 2580, 520, 550, 2570};
const Shape kPortrait{"768x1024", {304, 452, 464, 552}, 1580, 900, 1220, 1570, 2580, 520, 550, 2570};

class PlanetBinary : public testing::TestWithParam<Shape> {
protected:
    gamerun::GameRun play(const std::string& input, int frames, std::initializer_list<int> shots)
    {
        const std::string path = (testsupport::dataDir() / "linux" / "planet" / input).string();
        return gamerun::runGame(dir, "--frames " + std::to_string(frames) + " --size " + GetParam().size +
                                         " --seed 1 --log notice --input '" + path + "'" +
                                         gamerun::screenshotFlags(dir, shots));
    }
    host::Pixels shot(int frame)
    {
        host::Pixels pixels;
        const std::filesystem::path path = dir.path() / ("f" + std::to_string(frame) + ".png");
        EXPECT_TRUE(host::readPng(path.string(), pixels)) << path;
        return pixels;
    }
    void expectNoFaults(const gamerun::GameRun& run)
    {
        EXPECT_EQ(run.exitCode, 0) << run.output;
        for (const std::string& line : gamerun::logFaults(run.output))
            ADD_FAILURE() << line;
    }

    testsupport::TempDir dir;
};

TEST_P(PlanetBinary, TheCinemaRevealsANewElementAndATapGoesBack)
{
    const Shape& shape = GetParam();
    // The daily bonus box, due after this first reaction, would stand over the cinema.
    std::filesystem::create_directories(dir.path() / "docs");
    testsupport::writeFileBytes(dir.path() / "docs" / "config.txt", "social_net_db_enabled 0\n");
    const gamerun::GameRun run = play(std::string("planet_reveal_") + shape.size + ".txt", shape.revealFrames,
                                      {shape.beforeReveal, shape.afterReveal, shape.garden});
    expectNoFaults(run);
    gamerun::Lines lines(run.output);
    for (const char* line : {"screen shown: ReactionResult", "screen requested: Planet", "screen shown: Planet",
                             "screen requested: back", "screen shown: Groups"})
        lines.next(line);
    EXPECT_LT(gamerun::shareOf(shot(shape.beforeReveal), shape.middle, grassGreen), 0.01) << "the Grass still hidden";
    EXPECT_GT(gamerun::shareOf(shot(shape.afterReveal), shape.middle, grassGreen), 0.1) << "the Grass revealed";
    EXPECT_GT(gamerun::changedShare(shot(shape.afterReveal), shot(shape.garden)), 0.5) << "the garden again";
}

TEST_P(PlanetBinary, AFreshSaveSpinsTheIntroAndATapGoesBack)
{
    const Shape& shape = GetParam();
    const gamerun::GameRun run = play(std::string("planet_intro_") + shape.size + ".txt", shape.introFrames,
                                      {shape.introA, shape.introB, shape.introGarden});
    expectNoFaults(run);
    gamerun::Lines lines(run.output);
    for (const char* line : {"screen shown: Groups", "screen requested: Planet", "screen shown: Planet",
                             "screen requested: back", "screen shown: Groups"})
        lines.next(line);
    // Half a second of the spin turns the globe's oceans and lands under the middle.
    const host::Pixels a = shot(shape.introA);
    const host::Pixels b = shot(shape.introB);
    EXPECT_GT(gamerun::shareOf(a, shape.middle, oceanBlue) + gamerun::shareOf(b, shape.middle, oceanBlue), 0.2)
        << "the globe in the middle";
    EXPECT_GT(gamerun::changedShare(a, b, shape.middle), 0.3) << "the globe turns";
    const std::string config = testsupport::readFileBytes(dir.path() / "docs" / "config.txt");
    EXPECT_NE(config.find("showed_intro 1"), std::string::npos) << "the intro is seen once\n" << config;
}

INSTANTIATE_TEST_SUITE_P(BothShapes, PlanetBinary, ::testing::Values(kLandscape, kPortrait),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::string(info.param.size[0] == '1' ? "Landscape" : "Portrait");
                         });

// The toolbar's film button replays the planet's elements, in both window shapes, from a save with
// the first garden's 19 elements found (the planet shows them on the first visit): the turning
// buttons and the toolbar give way to the film's pause button (play while paused) and stop button;
// the film ends by itself and gives the planet's buttons back; a second film stops at its stop
// button. The buttons once sent their events without a command, which their animations ignore:
// the film played behind the planet's own buttons with no control of its own.
struct FilmShape {
    const char* size;
    PixelBox turnLeft; // the middle of the left turning button
    PixelBox pause;    // inside the film's pause (or play) button
    PixelBox middle;
};

void PrintTo(const FilmShape& shape, std::ostream* out)
{
    *out << shape.size;
}

const FilmShape kFilmShapes[] = {
    {"1024x768", {48, 624, 88, 664}, {834, 34, 902, 102}, {312, 184, 712, 584}},
    {"768x1024", {48, 936, 88, 976}, {578, 34, 646, 102}, {184, 312, 584, 712}},
};

// The first garden found but Glass; the start elements, Seed and the found ones have planet layers.
std::string nineteenFoundSave()
{
    const std::pair<const char*, const char*> found[] = {
        {"Air", "Basics"},    {"Earth", "Basics"},  {"Fire", "Basics"},  {"Water", "Basics"}, {"Seed", "Living"},
        {"Steam", "Weather"}, {"Cloud", "Weather"}, {"Rain", "Weather"}, {"Wind", "Weather"}, {"Mud", "Land"},
        {"Lava", "Land"},     {"Stone", "Land"},    {"Sand", "Land"},    {"Dust", "Land"},    {"Mountain", "Land"},
        {"Swamp", "Land"},    {"Clay", "Land"},     {"Plant", "Living"}, {"Grass", "Living"}};
    std::string text = "<Save completed=\"0\" save_version=\"2\" episode_version=\"0\" version=\"1.0.0\">\n"
                       "\t<ElementList>\n";
    int index = 0;
    for (const auto& [name, group] : found) {
        const bool start = index++ < 5;
        text += std::string("\t\t<Element ghost_time=\"0\" count=\"1\" initial=\"") + (start ? "1" : "0") +
                "\" discovered=\"1\" name=\"" + name + "\" tags=\"\" jsondata=\"\"><Consumable>0</Consumable><Group>" +
                group + "</Group></Element>\n";
    }
    text += "\t</ElementList>\n\t<Actions>\n";
    for (const char* id : {"a_intro", "b_heat", "c_puzzle", "t_create", "t_search", "t_hint", "t_hint_dialog"})
        text +=
            std::string("\t\t<Condition id=\"") + id + "\"><Command id=\"" + id + "\" completed=\"1\" /></Condition>\n";
    return text + "\t</Actions>\n\t<Unlocked value=\"1\" />\n\t<CanOpened value=\"1\" />\n</Save>\n";
}

class PlanetFilmBinary : public testing::TestWithParam<FilmShape> { };

TEST_P(PlanetFilmBinary, TheFilmShowsItsControlsReplaysTheElementsAndEnds)
{
    const FilmShape& shape = GetParam();
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    testsupport::writeFileBytes(docs / "main_game_1_save.xml", nineteenFoundSave());
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "planet" / "planet_tutorials_done_save.xml",
                               docs / "tutorials_save.xml");
    testsupport::writeFileBytes(docs / "config.txt", "showed_intro 1\ntutorial_complete 1\nsocial_net_db_enabled 0\n");
    const std::string input =
        (testsupport::dataDir() / "linux" / "planet" / (std::string("planet_film_") + shape.size + ".txt")).string();
    // Before the film; during it; paused; playing again; ended by itself; the second film; stopped.
    const gamerun::GameRun run =
        gamerun::runGame(dir, std::string("--frames 3170 --size ") + shape.size + " --seed 1 --log notice --input '" +
                                  input + "'" +
                                  gamerun::screenshotFlags(dir, {880, 960, 1150, 1350, 2800, 2960, 3160}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    gamerun::expectNoLogFaults(run.output);
    gamerun::Lines lines(run.output);
    for (const char* line : {"screen shown: Groups", "screen requested: Planet", "screen shown: Planet"})
        lines.next(line);
    EXPECT_EQ(run.output.find("screen requested: back"), std::string::npos) << "the planet stays";

    const auto turnButton = gamerun::near(0x2C4590, 16);
    const auto filmButton = gamerun::near(0x7A3C8A, 16);
    const host::Pixels before = gamerun::readShot(dir, 880);
    const host::Pixels film = gamerun::readShot(dir, 960);
    const host::Pixels paused = gamerun::readShot(dir, 1150);
    const host::Pixels playing = gamerun::readShot(dir, 1350);
    const host::Pixels ended = gamerun::readShot(dir, 2800);
    const host::Pixels again = gamerun::readShot(dir, 2960);
    const host::Pixels stopped = gamerun::readShot(dir, 3160);
    EXPECT_GT(gamerun::shareOf(before, shape.turnLeft, turnButton), 0.3) << "the turning button before the film";
    EXPECT_LT(gamerun::shareOf(before, shape.pause, filmButton), 0.01) << "no film control before the film";
    for (const auto& [frame, pixels] : {std::pair{960, &film}, {1150, &paused}, {1350, &playing}, {2960, &again}}) {
        SCOPED_TRACE(frame);
        EXPECT_GT(gamerun::changedShare(before, *pixels, shape.turnLeft), 0.3) << "the planet's buttons give way";
        EXPECT_GT(gamerun::shareOf(*pixels, shape.pause, filmButton), 0.4) << "the film's pause or play button";
    }
    EXPECT_GT(gamerun::changedShare(film, paused, shape.pause), 0.03) << "paused: the play button";
    EXPECT_LT(gamerun::changedShare(film, playing, shape.pause), 0.01) << "playing: the pause button again";
    EXPECT_GT(gamerun::changedShare(film, playing, shape.middle), 0.1) << "the film moves on";
    for (const auto& [frame, pixels] : {std::pair{2800, &ended}, {3160, &stopped}}) {
        SCOPED_TRACE(frame);
        EXPECT_LT(gamerun::changedShare(before, *pixels, shape.turnLeft), 0.02) << "the planet's buttons are back";
        EXPECT_LT(gamerun::shareOf(*pixels, shape.pause, filmButton), 0.01) << "the film's controls are gone";
    }
}

INSTANTIATE_TEST_SUITE_P(BothShapes, PlanetFilmBinary, ::testing::ValuesIn(kFilmShapes),
                         [](const ::testing::TestParamInfo<FilmShape>& info) {
                             return std::string(info.param.size[0] == '1' ? "Landscape" : "Portrait");
                         });

// The second garden shows the planet first on its start from the play menu (prepared saves:
// the second garden open).
TEST(PlanetFirstShowBinary, AnEpisodeThatShowsThePlanetFirstOpensItOnItsStart)
{
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "main_game_1_save.xml",
                               docs / "main_game_1_save.xml");
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "flow" / "main_game_2_open_save.xml",
                               docs / "main_game_2_save.xml");
    const std::string input = (testsupport::dataDir() / "linux" / "planet" / "planet_first_show_1024x768.txt").string();
    const gamerun::GameRun run = gamerun::runGame(dir, "--frames 720 --size 1024x768 --seed 1 --log notice --input '" +
                                                           input + "'" + gamerun::screenshotFlags(dir, {500, 710}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : gamerun::logFaults(run.output))
        ADD_FAILURE() << line;
    gamerun::Lines lines(run.output);
    for (const char* line : {"screen shown: PlayMenu", "screen requested: Planet", "screen shown: Planet",
                             "screen requested: back", "screen shown: Groups"})
        lines.next(line);
    EXPECT_EQ(run.output.find("screen requested: Groups"), std::string::npos) << "the planet comes first";
    host::Pixels planet;
    host::Pixels garden;
    ASSERT_TRUE(host::readPng((dir.path() / "f500.png").string(), planet));
    ASSERT_TRUE(host::readPng((dir.path() / "f710.png").string(), garden));
    EXPECT_GT(gamerun::shareOf(planet, {312, 284, 712, 484}, oceanBlue), 0.3) << "the planet";
    EXPECT_GT(gamerun::changedShare(planet, garden), 0.5) << "the garden";
}

// Two new missions on the planet (prepared saves: the missions, the planet's tutorials seen):
// each slot's arrow holds its words beside it; the second's once lay over the first slot's
// picture while its arrow pointed at the second slot.
TEST(PlanetMissionsBinary, EachNewMissionsWordsStandBesideItsOwnSlot)
{
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    const std::filesystem::path data = testsupport::dataDir() / "linux" / "planet";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(data / "two_new_missions_save.xml", docs / "mission_save.xml");
    std::filesystem::copy_file(data / "planet_tutorials_done_save.xml", docs / "tutorials_save.xml");
    testsupport::writeFileBytes(docs / "config.txt", "showed_intro 1\ntutorial_complete 1\n");
    const std::string input = (data / "planet_missions_1024x768.txt").string();
    const gamerun::GameRun run = gamerun::runGame(dir, "--frames 710 --size 1024x768 --seed 1 --log notice --input '" +
                                                           input + "'" + gamerun::screenshotFlags(dir, {700}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : gamerun::logFaults(run.output))
        ADD_FAILURE() << line;
    gamerun::Lines lines(run.output);
    for (const char* line : {"screen shown: Groups", "screen requested: Planet", "screen shown: Planet"})
        lines.next(line);
    const host::Pixels planet = gamerun::readShot(dir, 700);
    // The bubbles' parchment.
    const auto parchment = [](std::uint32_t p) {
        return gamerun::channel(p, 0) > 190 && gamerun::channel(p, 1) > 170 && gamerun::channel(p, 2) > 130 &&
               gamerun::channel(p, 0) > gamerun::channel(p, 2) + 30;
    };
    struct Slot {
        PixelBox picture;
        PixelBox words;
    };
    for (const Slot& slot :
         {Slot{{92, 160, 172, 240}, {260, 180, 460, 224}}, Slot{{92, 274, 172, 354}, {260, 294, 460, 338}}}) {
        SCOPED_TRACE(slot.picture.y0);
        EXPECT_EQ(gamerun::shareOf(planet, slot.picture, parchment), 0.0) << "the slot's picture uncovered";
        EXPECT_GT(gamerun::shareOf(planet, slot.words, parchment), 0.6) << "the words beside the slot";
    }
}

} // namespace
