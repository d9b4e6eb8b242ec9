// The play screen in the real game binary: reached from a button added to a copy of our main
// menu, its status bar draws the strip, the light bar filled from the game flow's light and
// the reset slider. And a replayed player who goes from the main menu through the play menu
// into the first episode of a prepared save, opens its log, and starts the episode over.
#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/KeyColours.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

int channel(std::uint32_t rgba, int c)
{
    return static_cast<int>((rgba >> (24 - 8 * c)) & 0xff);
}

TEST(PlayScreenBinary, StatusBarShowsTheLightOfTheGameFlow)
{
    testsupport::TempDir dir;
    const std::filesystem::path resources = dir.path() / "resources";
    std::filesystem::copy(testsupport::resourcesDir(), resources, std::filesystem::copy_options::recursive);
    const std::filesystem::path menu = resources / "aspect" / "1024x768" / "layouts" / "screens" / "main_menu.xml";
    std::string layout = testsupport::readFileBytes(menu);
    const std::size_t end = layout.rfind("</Widget>");
    ASSERT_NE(end, std::string::npos);
    layout.insert(end, R"(<Button name="to_play" x="412" y="400" width="200" height="80" z="30">
    <Click cmd="layout" param="Groups" /></Button>
)");
    testsupport::writeFileBytes(menu, layout);

    const std::string input = (dir.path() / "input.txt").string();
    std::ofstream(input) << "20 down 512 440\n21 up 512 440\n";
    const std::string shot = (dir.path() / "groups.png").string();
    const std::string output = (dir.path() / "output.txt").string();
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + VY_GAME_BINARY +
                                "' --headless --frames 60 --size 1024x768 --log notice --seed 5 --resources '" +
                                resources.string() + "' --documents '" + dir.str() + "/docs' --cache '" + dir.str() +
                                "/cache' --input '" + input + "' --screenshot-at 59:'" + shot + "' >'" + output +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string said = testsupport::readFileBytes(output);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    ASSERT_NE(said.find("screen requested: Groups"), std::string::npos) << said;

    host::Pixels pixels;
    ASSERT_TRUE(host::readPng(shot, pixels));
    ASSERT_EQ(pixels.width, 1024);
    // The strip: dark blue across the top.
    const std::uint32_t strip = pixels.at(600, 4);
    EXPECT_GT(channel(strip, 2), channel(strip, 0) + 40);
    // The light bar filled to the configured 80 %: warm yellow within, the dark back beyond.
    const std::uint32_t fill = pixels.at(850, 32);
    EXPECT_GT(channel(fill, 0), 200);
    EXPECT_GT(channel(fill, 1), 140);
    EXPECT_LT(channel(fill, 2), 160);
    EXPECT_LT(channel(pixels.at(990, 32), 0), 60);
    // The slider's handle at the bottom left.
    const std::uint32_t handle = pixels.at(56, 712);
    EXPECT_GT(channel(handle, 0), 200);
    EXPECT_GT(channel(handle, 1), 120);
}

struct Area {
    int x0, y0, x1, y1;
};

int countIn(const host::Pixels& pixels, const Area& a, const std::function<bool(int, int, int)>& test)
{
    int n = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x) {
            const std::uint32_t p = pixels.at(x, y);
            n += test(channel(p, 0), channel(p, 1), channel(p, 2)) ? 1 : 0;
        }
    return n;
}

// Near the key colour of an element's plate.
std::function<bool(int, int, int)> plate(const std::string& element)
{
    const std::uint32_t key =
        testsupport::keyColours(testsupport::resourcesDir() / "resolution" / "1024x768" / "elements" / "elements.xml")
            .at(element);
    return [key](int r, int g, int b) {
        return std::abs(r - static_cast<int>(key >> 16 & 0xFF)) < 24 &&
               std::abs(g - static_cast<int>(key >> 8 & 0xFF)) < 24 && std::abs(b - static_cast<int>(key & 0xFF)) < 24;
    };
}

bool figureYellow(int r, int g, int b)
{
    return r > 200 && g > 180 && b < 170;
}

bool countWhite(int r, int g, int b)
{
    return r > 200 && g > 200 && b > 200;
}

TEST(PlayScreenBinary, ReplayedPlayerOpensTheLogOfAPreparedSaveAndStartsOver)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "docs");
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "main_game_1_save.xml",
                               dir.path() / "docs" / "main_game_1_save.xml");
    const std::string input = (dir.path() / "input.txt").string();
    {
        std::ofstream script(input);
        script << "# play, then the first page's start button\n45 down 512 548\n46 up 512 548\n"
                  "140 down 692 576\n141 up 692 576\n"
                  "# the log opens and closes by its button\n240 down 696 48\n241 up 696 48\n"
                  "300 down 696 48\n301 up 696 48\n"
                  "# the slider's handle dropped on its target\n330 down 56 712\n";
        for (int i = 1; i <= 16; ++i)
            script << 330 + i << " move " << 56 + 15 * i << " 712\n";
        script << "347 up 292 712\n# yes, then the log again\n400 down 372 486\n401 up 372 486\n"
                  "430 down 696 48\n431 up 696 48\n";
    }
    std::string shots;
    for (int frame : {130, 230, 290, 380, 470})
        shots += " --screenshot-at " + std::to_string(frame) + ":'" + (dir.path() / "").string() + "f" +
                 std::to_string(frame) + ".png'";
    const gamerun::GameRun run =
        gamerun::runGame(dir, "--frames 480 --size 1024x768 --seed 5 --log verbose --resources '" +
                                  testsupport::resourcesDir().string() + "' --input '" + input + "'" + shots);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("OF_ERROR"), std::string::npos) << run.output;
    gamerun::Lines lines(run.output);
    lines.next("screen requested: PlayMenu with crossfade");
    lines.next("command: play_episode main_game_1 crossfade 1");
    lines.next("screen requested: Groups with crossfade");
    lines.next("command: change log");
    lines.next("command: change log");
    lines.next("command: play_episode main_game_1  1");
    lines.next("command: change log");

    const auto shot = [&](int frame) {
        host::Pixels pixels;
        EXPECT_TRUE(host::readPng((dir.path() / ("f" + std::to_string(frame) + ".png")).string(), pixels)) << frame;
        return pixels;
    };
    // The play menu: the first card's figure on its plate at the card's top left.
    EXPECT_GT(countIn(shot(130), {774, 252, 886, 288}, figureYellow), 40) << "the percentage";

    // The episode: counters and the light bar.
    const host::Pixels episode = shot(230);
    EXPECT_GT(countIn(episode, {58, 24, 162, 72}, countWhite), 40) << "the found-element count";
    EXPECT_GT(channel(episode.at(850, 32), 0), 200) << "the light bar's fill";
    EXPECT_EQ(countIn(episode, {216, 472, 280, 544}, plate("Mud")), 0) << "the log is closed";

    // The log: the prepared save's reactions, the newest (Earth + Water = Mud) at the bottom.
    const host::Pixels log = shot(290);
    EXPECT_GT(countIn(log, {216, 472, 280, 544}, plate("Mud")), 100) << "Mud in the bottom row";
    EXPECT_GT(countIn(log, {32, 472, 96, 544}, plate("Earth")), 100) << "Earth";
    EXPECT_GT(countIn(log, {120, 472, 184, 544}, plate("Water")), 100) << "Water";
    EXPECT_GT(countIn(log, {216, 400, 280, 472}, plate("Steam")), 100) << "Steam above it";
    EXPECT_GT(countIn(log, {216, 328, 400, 400}, plate("Smoke")), 100) << "Smoke, the oldest, on top";
    EXPECT_EQ(countIn(log, {216, 104, 280, 328}, plate("Smoke")), 0) << "nothing above the oldest";

    // The question after the drop, then the episode started over: its log is empty.
    EXPECT_GT(countIn(shot(380), {270, 242, 754, 526}, countWhite), 200) << "the message box";
    const std::string save = testsupport::readFileBytes(dir.path() / "docs" / "main_game_1_save.xml");
    EXPECT_EQ(save.find("name=\"Mud\""), std::string::npos) << save;
    const host::Pixels restarted = shot(470);
    EXPECT_GT(countIn(restarted, {14, 96, 634, 104}, figureYellow), 300) << "the log's rim: the log is open";
    EXPECT_EQ(countIn(restarted, {216, 472, 280, 544}, plate("Mud")), 0);
    // Below the first garden's tutorial callout, whose brown rim is Earth's tile colour.
    EXPECT_EQ(countIn(restarted, {32, 256, 96, 544}, plate("Earth")), 0) << "no rows";
}

} // namespace
