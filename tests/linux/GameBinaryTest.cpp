#include "GameRunSupport.h"

#include "core/json/Json.h"
#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using gamerun::channel;
using gamerun::GameRun;
using gamerun::occurrences;
using gamerun::runGame;

// The options screen's backdrop (RGB).
constexpr std::uint32_t kOptionsBackdrop = 0x206030;

// Colours of the main menu's pictures: the night sky and hills, the green play button, the
// blue buttons and the golden title.
bool night(std::uint32_t rgba)
{
    return channel(rgba, 0) < 90 && channel(rgba, 1) < 90 && channel(rgba, 2) < 140;
}

bool playGreen(std::uint32_t rgba)
{
    return channel(rgba, 1) > 120 && channel(rgba, 1) > channel(rgba, 0) + 40 &&
           channel(rgba, 1) > channel(rgba, 2) + 40;
}

bool buttonBlue(std::uint32_t rgba)
{
    return channel(rgba, 2) > 150 && channel(rgba, 2) > channel(rgba, 0) + 60;
}

// The share of golden pixels of the title (virtual 207..816 × 36..129) at the given scale.
double titleGold(const host::Pixels& pixels, float scale)
{
    int gold = 0;
    int all = 0;
    for (int y = static_cast<int>(36 * scale); y < static_cast<int>(129 * scale); ++y)
        for (int x = static_cast<int>(207 * scale); x < static_cast<int>(816 * scale); ++x, ++all) {
            const std::uint32_t p = pixels.at(x, y);
            gold += channel(p, 0) > 180 && channel(p, 1) > 100 && channel(p, 0) > channel(p, 2) + 80 ? 1 : 0;
        }
    return all > 0 ? static_cast<double>(gold) / all : 0.0;
}

} // namespace

// Runs the real game binary headless and checks the frame it wrote.
TEST(GameBinary, HeadlessRunWritesScreenshotOfTheFrame)
{
    testsupport::TempDir dir;
    const std::string shot = (dir.path() / "out.png").string();
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + VY_GAME_BINARY +
                                "' --headless --frames 60 --size 320x240 --documents '" + dir.str() + "/docs'" +
                                " --cache '" + dir.str() + "/cache' --screenshot '" + shot + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // The host device ran: it made the player's identity in the documents folder.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "docs" / "device_uuid.dat"));

    host::Pixels pixels;
    ASSERT_TRUE(host::readPng(shot, pixels));
    EXPECT_EQ(pixels.width, 320);
    EXPECT_EQ(pixels.height, 240);
    // The splash has faded and the main menu fills the frame (virtual 1024x768 at a fit scale
    // of 0.3125): the night sky in the corners, the green play button at (480, 547), the title.
    for (auto [x, y] : {std::pair{1, 1}, {318, 1}, {1, 238}})
        EXPECT_TRUE(night(pixels.at(x, y))) << x << "," << y << std::hex << " " << pixels.at(x, y);
    EXPECT_TRUE(playGreen(pixels.at(150, 171))) << std::hex << pixels.at(150, 171);
    EXPECT_GT(titleGold(pixels, 0.3125f), 0.15);
}

// The frames no screenshot takes write no pixels; the ones taken are the same to the byte as
// in a run that draws every frame: mid-fade, the menu, and the last frame.
TEST(GameBinary, DrawingOnlyTheShotsGivesTheSameShots)
{
    std::vector<std::string> shots[2];
    for (int run = 0; run < 2; ++run) {
        testsupport::TempDir dir;
        std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + VY_GAME_BINARY +
                              "' --headless --frames 40 --size 320x240 --seed 3 --documents '" + dir.str() +
                              "/docs' --cache '" + dir.str() + "/cache' --screenshot '" + dir.str() + "/last.png'";
        for (int frame : {4, 30})
            command +=
                " --screenshot-at " + std::to_string(frame) + ":'" + dir.str() + "/" + std::to_string(frame) + ".png'";
        if (run == 1)
            command += " --draw-shots-only";
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
        for (const char* name : {"4.png", "30.png", "last.png"})
            shots[run].push_back(testsupport::readFileBytes((dir.path() / name).string()));
    }
    for (std::size_t i = 0; i < shots[0].size(); ++i) {
        ASSERT_FALSE(shots[0][i].empty()) << i;
        EXPECT_TRUE(shots[0][i] == shots[1][i]) << "shot " << i << " differs";
    }
}

// --headless must win over a video driver chosen in the environment (a desktop session's
// "x11" or "wayland" with no display reachable); "nowhere" fails for certain if it is used.
TEST(GameBinary, HeadlessWinsOverTheEnvironmentsVideoDriver)
{
    testsupport::TempDir dir;
    const std::string shot = (dir.path() / "out.png").string();
    const std::string command = std::string("SDL_VIDEODRIVER=nowhere SDL_AUDIODRIVER=dummy '") + VY_GAME_BINARY +
                                "' --headless --frames 2 --size 64x48 --documents '" + dir.str() + "/docs'" +
                                " --cache '" + dir.str() + "/cache' --screenshot '" + shot + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    host::Pixels pixels;
    ASSERT_TRUE(host::readPng(shot, pixels));
    EXPECT_EQ(pixels.width, 64);
}

// Regression: --frames 0 drew nothing, wrote nothing and still exited 0.
TEST(GameBinary, ScreenshotOfNoFrameFailsWithAMessage)
{
    testsupport::TempDir dir;
    const std::string shot = (dir.path() / "out.png").string();
    const std::string output = (dir.path() / "output.txt").string();
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + VY_GAME_BINARY +
                                "' --headless --frames 0 --documents '" + dir.str() + "/docs'" + " --cache '" +
                                dir.str() + "/cache' --screenshot '" + shot + "' >'" + output + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(shot));
    const std::string said = testsupport::readFileBytes(output);
    EXPECT_NE(said.find("--frames 0 draws no frame"), std::string::npos) << said;
}

TEST(GameBinary, BadFlagExitsWithUsage)
{
    const std::string command = std::string("'") + VY_GAME_BINARY + "' --frames nope 2>/dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

// The whole start-up on our content: progress in order, the queue drained, the splash faded,
// the first screen requested, exit 0; the splash and its bar on early frames only.
TEST(GameBinary, StartUpRunsEveryStageAndFadesTheSplash)
{
    testsupport::TempDir dir;
    const std::string early = (dir.path() / "early.png").string();
    const std::string bar = (dir.path() / "bar.png").string();
    const std::string late = (dir.path() / "late.png").string();
    const GameRun run = runGame(dir, "--frames 30 --log notice --seed 1 --screenshot-at 0:" + early +
                                         " --screenshot-at 4:" + bar + " --screenshot-at 29:" + late);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::size_t at = 0;
    for (const char* step :
         {"loading progress 0.0000000", "loading progress 0.1000000", "loading progress 0.2000000",
          "loading progress 0.3000000", "loading progress 0.4000000", "loading progress 0.5500000",
          "loading progress 0.9000000", "loading progress 0.9500000", "screen requested: MainMenu",
          "loading progress 1.0000000", "background stage complete", "setup queue drained", "splash faded"}) {
        const std::size_t found = run.output.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << run.output;
        at = found;
    }
    EXPECT_EQ(run.output.find("OF_FATAL_ERROR"), std::string::npos) << run.output;
    // As in a window, the first frame does not wait for the background stage.
    const std::size_t firstFrame = run.output.find("first frame drawn after");
    ASSERT_NE(firstFrame, std::string::npos) << run.output;
    EXPECT_LT(firstFrame, run.output.find("background stage complete")) << run.output;

    host::Pixels first;
    host::Pixels withBar;
    host::Pixels last;
    ASSERT_TRUE(host::readPng(early, first));
    ASSERT_TRUE(host::readPng(bar, withBar));
    ASSERT_TRUE(host::readPng(late, last));
    // The launch picture's night sky at the top: blue over red, far from the cleared black.
    const std::uint32_t sky = first.at(512, 10);
    EXPECT_GT(channel(sky, 2), 40);
    EXPECT_GT(channel(sky, 2), channel(sky, 0) + 20);
    // The bar, revealed from the left, is cyan-blue where the sky beside it is violet.
    const std::uint32_t barPixel = withBar.at(330, 641);
    const std::uint32_t besideBar = withBar.at(700, 641);
    EXPECT_GT(channel(barPixel, 1), channel(besideBar, 1) + 30) << std::hex << barPixel << " " << besideBar;
    EXPECT_GT(channel(barPixel, 2), channel(besideBar, 2) + 30) << std::hex << barPixel << " " << besideBar;
    // Later neither is left: the main menu's night sky and hills are shown, with its title
    // (the bar's row left of the cloud button, which stands where the bar was read).
    for (auto [x, y] : {std::pair{512, 10}, {265, 641}, {700, 641}})
        EXPECT_TRUE(night(last.at(x, y))) << x << "," << y << std::hex << " " << last.at(x, y);
    EXPECT_GT(titleGold(last, 1.0f), 0.15);
}

// The main menu's options button opens the options screen; there the back key presses its
// back button, which goes back in the history to the main menu.
TEST(GameBinary, MainMenuButtonSwitchesToOptionsAndBackKeyReturns)
{
    testsupport::TempDir dir;
    const std::string input = (dir.path() / "input.txt").string();
    // Window 1024x768: window pixels are virtual units. Once the buttons have flown in, a tap
    // beside the options button first.
    std::ofstream(input) << "40 down 672 652\n41 up 672 652\n"
                            "50 down 512 652\n51 up 512 652\n"
                            "80 key Escape\n";
    const std::string menu = (dir.path() / "menu.png").string();
    const std::string options = (dir.path() / "options.png").string();
    const std::string back = (dir.path() / "back.png").string();
    const GameRun run =
        runGame(dir, "--frames 130 --log notice --seed 3 --input '" + input + "' --screenshot-at 48:" + menu +
                         " --screenshot-at 75:" + options + " --screenshot-at 129:" + back);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::size_t request = run.output.find("screen requested: Options");
    ASSERT_NE(request, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("screen requested: Options", request + 1), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("screen requested: back", request), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("back: taken", request), std::string::npos) << run.output;

    host::Pixels before;
    host::Pixels during;
    host::Pixels after;
    ASSERT_TRUE(host::readPng(menu, before));
    ASSERT_TRUE(host::readPng(options, during));
    ASSERT_TRUE(host::readPng(back, after));
    // The tap beside the button changed nothing.
    EXPECT_TRUE(night(before.at(672, 652)));
    EXPECT_TRUE(buttonBlue(before.at(460, 640)));
    for (auto [x, y] : {std::pair{20, 620}, {660, 620}, {1004, 620}})
        EXPECT_EQ(during.at(x, y) >> 8, kOptionsBackdrop) << x << "," << y;
    EXPECT_TRUE(night(after.at(672, 652)));
    EXPECT_TRUE(buttonBlue(after.at(460, 640)));
    EXPECT_GT(titleGold(after, 1.0f), 0.15);
}

// Replayed touches go the way of SDL's: ignored while the splash shows, then converted to
// virtual coordinates and handed on; two runs of the same file draw the same frames.
TEST(GameBinary, ReplayedInputIsRoutedAndRepeatable)
{
    testsupport::TempDir dir;
    const std::string input = (dir.path() / "input.txt").string();
    std::ofstream(input) << "0 down 30 30 1\n0 down 40 40 2\n0 up 30 30 1\n0 up 40 40 2\n"
                            "2 down 10 10 1\n2 down 20 20 2\n2 up 10 10 1\n2 up 20 20 2\n"
                            "2 down 100 100\n2 up 100 100\n"
                            "20 down 512 384\n21 move 600 400\n22 up 600 400\n"
                            "23 focus-lost\n24 focus-gained\n25 memory-warning\n26 key Escape\n";
    std::vector<std::string> shots[2];
    for (int round = 0; round < 2; ++round) {
        testsupport::TempDir runDir;
        const std::string a = (runDir.path() / "a.png").string();
        const std::string b = (runDir.path() / "b.png").string();
        const GameRun run = runGame(runDir, "--frames 30 --size 640x480 --log verbose --seed 7 --input '" + input +
                                                "' --screenshot-at 3:" + a + " --screenshot-at 27:" + b);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // Down and up after the splash are logged in virtual coordinates of the 1024x768 layout.
        EXPECT_NE(run.output.find("touch 1 at 819.200012, 614.400024"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("touch 2 at 960.000000, 640.000000"), std::string::npos) << run.output;
        // Two fingers on the splash are still handed on, as a set (kind 0, down), once the
        // background stage has built what they reach; before, they are dropped.
        EXPECT_NE(run.output.find("touch 0 at 16.000000, 16.000000"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("touch 0 at 32.000000, 32.000000"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("touch 0 at 48.000000, 48.000000"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("touch 0 at 64.000000, 64.000000"), std::string::npos) << run.output;
        // The single touch at frame 2 fell on the splash and went nowhere.
        EXPECT_EQ(run.output.find("touch 1 at 160.000000"), std::string::npos) << run.output;
        // The main menu takes the back key: it has a back button.
        EXPECT_NE(run.output.find("back: taken"), std::string::npos) << run.output;
        shots[round] = {testsupport::readFileBytes(a), testsupport::readFileBytes(b)};
        ASSERT_FALSE(shots[round][0].empty());
    }
    EXPECT_EQ(shots[0], shots[1]);
}

// A window on a private Xvfb display: a mouse drag arrives as a touch down and up in virtual
// coordinates (320x240 is a fit scale of 0.3125), Escape is the back action, and SIGTERM
// ends the run cleanly with exit 0.
TEST(GameBinary, WindowedRunRoutesMouseAsTouchesAndClosesCleanly)
{
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb or xdotool is not installed (tools/packages.txt lists them)";
    testsupport::TempDir dir;
    const std::string output = (dir.path() / "run.txt").string();
    const std::string command = std::string("bash '") + VY_WINDOWED_RUN + "' '" + VY_GAME_BINARY + "' '" + dir.str() +
                                "' >'" + output + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string said = testsupport::readFileBytes(output);
    ASSERT_EQ(status, 0) << command << "\n" << said;
    EXPECT_NE(said.find("splash faded"), std::string::npos) << said;
    EXPECT_NE(said.find("touch 1 at 512.000000, 384.000000"), std::string::npos) << said;
    EXPECT_NE(said.find("touch 2 at 640.000000, 480.000000"), std::string::npos) << said;
    EXPECT_NE(said.find("back: taken"), std::string::npos) << said;
    EXPECT_NE(said.find("exit 0"), std::string::npos) << said;
}

// The binary loads its sounds and music at start-up and says nothing: no warning, no error.
// Recorded through SDL's disk driver with the music option off (the main menu asks for its
// music), its output is silent: no sound plays until a player does something.
TEST(GameBinary, LoadsItsSoundsAndRunsSilentlyWithoutMessages)
{
    for (const char* driver : {"dummy", "disk"}) {
        SCOPED_TRACE(driver);
        testsupport::TempDir dir;
        std::filesystem::create_directories(dir.path() / "docs");
        testsupport::writeFileBytes(dir.path() / "docs" / "config.txt", "options_music 0\n");
        const std::string output = (dir.path() / "output.txt").string();
        const std::string raw = (dir.path() / "audio.raw").string();
        const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=") + driver +
                                    " SDL_DISKAUDIOFILE='" + raw + "' '" + VY_GAME_BINARY +
                                    "' --headless --frames 30 --size 64x48 --documents '" + dir.str() + "/docs'" +
                                    " --cache '" + dir.str() + "/cache' >'" + output + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // SDL itself warns that the disk driver is in use.
        if (std::string(driver) == "dummy")
            EXPECT_EQ(testsupport::readFileBytes(output), "");
        else
            EXPECT_EQ(occurrences(testsupport::readFileBytes(output), "OF_"), 0u);
        if (std::string(driver) == "disk") {
            const std::string audio = testsupport::readFileBytes(raw);
            ASSERT_TRUE(std::filesystem::exists(raw));
            EXPECT_EQ(audio.find_first_not_of('\0'), std::string::npos);
        }
    }
}

// A broken sound file and a missing music file are each logged once; start-up goes on and
// the frames are drawn.
TEST(GameBinary, BrokenSoundFilesAreLoggedOnceAndDoNotStopStartUp)
{
    testsupport::TempDir dir;
    const std::filesystem::path resources = dir.path() / "resources";
    std::filesystem::copy(testsupport::resourcesDir(), resources, std::filesystem::copy_options::recursive);
    testsupport::writeFileBytes(resources / "sounds" / "click.wav", "RIFF\x10\0\0\0WAVEbroken");
    std::filesystem::remove(resources / "sounds" / "theme_main.wav");

    const std::string shot = (dir.path() / "out.png").string();
    const std::string output = (dir.path() / "output.txt").string();
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + VY_GAME_BINARY +
                                "' --headless --frames 10 --size 64x48 --resources '" + resources.string() + "'" +
                                " --documents '" + dir.str() + "/docs' --cache '" + dir.str() + "/cache'" +
                                " --screenshot '" + shot + "' >'" + output + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(std::filesystem::exists(shot));
    const std::string said = testsupport::readFileBytes(output);
    EXPECT_EQ(occurrences(said, "click.wav"), 1u) << said;
    EXPECT_EQ(occurrences(said, "theme_main.wav"), 1u) << said;
    EXPECT_EQ(occurrences(said, "OF_ERROR"), 2u) << said;
}

// An old per-user save beside the old found-elements file: the first start converts it,
// the second finds nothing to convert.
TEST(GameBinary, OldSaveIsConvertedOnceAtStartUp)
{
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    {
        std::ofstream config(docs / "config.txt");
        config << "max_episode 2\nepisode 2\nhas_save_princess 1\npassed_save_princess 1\nmusic 0\npin_code 1234\n";
        std::ofstream found(docs / "found_elements_save.txt");
        found << "Sea\r\n  Snow\n\n";
    }
    const GameRun first = runGame(dir, "--frames 30 --seed 1 --log notice");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("Save conversion: the old per-user save was converted."), std::string::npos)
        << first.output;
    // The product game object was set up after the conversion, every subsystem it calls built.
    EXPECT_EQ(first.output.find("not built yet"), std::string::npos) << first.output;

    const std::string config = testsupport::readFileBytes((docs / "config.txt").string());
    EXPECT_NE(config.find("options_music 0\n"), std::string::npos) << config;
    EXPECT_NE(config.find("options_pin_code 1234\n"), std::string::npos) << config;
    EXPECT_NE(config.find("convert_xmas_ok 1\n"), std::string::npos) << config;
    EXPECT_EQ(config.find("max_episode"), std::string::npos) << config;
    const std::string firstGame = testsupport::readFileBytes((docs / "main_game_1_save.xml").string());
    const std::string secondGame = testsupport::readFileBytes((docs / "main_game_2_save.xml").string());
    EXPECT_NE(firstGame.find("completed=\"1\""), std::string::npos);
    EXPECT_NE(firstGame.find("save_version=\"2\""), std::string::npos);
    EXPECT_NE(firstGame.find("name=\"Wine\""), std::string::npos) << "a completed game has every element";
    EXPECT_NE(secondGame.find("completed=\"0\""), std::string::npos);
    EXPECT_NE(secondGame.find("<Unlocked value=\"1\" />"), std::string::npos);
    for (const char* element : {"name=\"Sea\"", "name=\"Snow\""})
        EXPECT_NE(secondGame.find(element), std::string::npos) << element;

    const GameRun second = runGame(dir, "--frames 30 --seed 1 --log notice");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.output.find("Save conversion:"), std::string::npos) << second.output;
    const std::string configAfter = testsupport::readFileBytes((docs / "config.txt").string());
    EXPECT_NE(configAfter.find("options_music 0\n"), std::string::npos) << configAfter;
    EXPECT_NE(testsupport::readFileBytes((docs / "main_game_1_save.xml").string()).find("completed=\"1\""),
              std::string::npos);
}

// The main menu's sparkle and its exported animation move: two later frames differ near the
// emitter and over the export, and nowhere on the still hills.
TEST(GameBinary, MainMenuSparkleAndExportMoveBetweenFrames)
{
    testsupport::TempDir dir;
    const std::string a = (dir.path() / "a.png").string();
    const std::string b = (dir.path() / "b.png").string();
    const GameRun run = runGame(dir, "--frames 80 --seed 3 --screenshot-at 60:" + a + " --screenshot-at 75:" + b);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    host::Pixels first;
    host::Pixels second;
    ASSERT_TRUE(host::readPng(a, first));
    ASSERT_TRUE(host::readPng(b, second));
    const auto differing = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += (first.at(x, y) >> 8) != (second.at(x, y) >> 8);
        return count;
    };
    EXPECT_GT(differing(412, 20, 612, 200), 100);   // the sparkle at (512, 80)
    EXPECT_GT(differing(720, 420, 1000, 700), 100); // the export at (760, 440)
    EXPECT_EQ(differing(0, 620, 300, 760), 0);
}

// The main menu's mana counter on a first run: the start amount in white, right-aligned in
// the counter's box (x 744..1004, y 20..60), the mana icon ending where the number starts.
// The counter of our main menu is shown alone on a plain backdrop, away from the stars of
// the night sky.
TEST(GameBinary, MainMenuShowsTheManaCounter)
{
    testsupport::TempDir dir;
    const std::filesystem::path resources = dir.path() / "resources";
    std::filesystem::copy(testsupport::resourcesDir(), resources, std::filesystem::copy_options::recursive);
    const std::filesystem::path menuFile = resources / "aspect" / "1024x768" / "layouts" / "screens" / "main_menu.xml";
    const std::string shipped = testsupport::readFileBytes(menuFile);
    const std::size_t from = shipped.find("<ManaWidget");
    const std::size_t to = shipped.find("</ManaWidget>");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << shipped;
    testsupport::writeFileBytes(menuFile, "<Widget name=\"main_menu\"><RectWidget name=\"backdrop\" width=\"1024\" "
                                          "height=\"768\" color=\"FF203060\" z=\"0\" />" +
                                              shipped.substr(from, to - from) + "</ManaWidget></Widget>");
    const std::uint32_t kMenuBackdrop = 0x203060;
    const std::string shot = (dir.path() / "menu.png").string();
    const GameRun run =
        runGame(dir, "--frames 60 --size 1024x768 --resources '" + resources.string() + "' --screenshot-at 59:" + shot);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    host::Pixels pixels;
    ASSERT_TRUE(host::readPng(shot, pixels));
    ASSERT_EQ(pixels.width, 1024);

    auto isIcon = [](std::uint32_t p) { return channel(p, 2) > 180 && channel(p, 0) < 120; };
    auto isWhite = [](std::uint32_t p) { return channel(p, 0) > 200 && channel(p, 1) > 200 && channel(p, 2) > 200; };
    int iconLeft = 1024, iconRight = -1, iconPixels = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 600; x < 1024; ++x)
            if (isIcon(pixels.at(x, y))) {
                ++iconPixels;
                iconLeft = std::min(iconLeft, x);
                iconRight = std::max(iconRight, x);
                EXPECT_TRUE(y >= 20 && y < 60) << x << "," << y;
            }
    ASSERT_GT(iconPixels, 200);
    EXPECT_GE(iconLeft, 744);
    EXPECT_LE(iconRight - iconLeft, 32);

    // The number: white glyphs right of the icon (the icon's bolt is white too).
    int textLeft = 1024, textRight = -1, textPixels = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = iconRight + 1; x < 1024; ++x)
            if (isWhite(pixels.at(x, y))) {
                ++textPixels;
                textLeft = std::min(textLeft, x);
                textRight = std::max(textRight, x);
                EXPECT_TRUE(y >= 20 && y < 60) << x << "," << y;
            }
    ASSERT_GT(textPixels, 30);
    EXPECT_LE(textRight, 1004);
    EXPECT_GE(textRight, 996) << "right-aligned";
    // The icon stands just before the number, its ring a few pixels off the first digit.
    EXPECT_LE(textLeft - iconRight, 10) << "the icon ends where the number starts";
    EXPECT_GE(textLeft - iconRight, 6) << "the icon's ring against the first digit";
    // Four digits of the body font: "1000", not a shorter or longer amount.
    EXPECT_GE(textRight - textLeft, 36);
    EXPECT_LE(textRight - textLeft, 52);
    // Nothing of the counter left of the icon, right of the title band.
    for (int y = 20; y < 60; ++y)
        for (int x = 763; x < iconLeft - 3; ++x)
            EXPECT_EQ(pixels.at(x, y) >> 8, kMenuBackdrop) << x << "," << y;
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The figure of the run's "peak resident memory N kB" line; -1 when there is none.
long peakResidentKb(const std::string& output)
{
    const std::string key = "peak resident memory ";
    const std::size_t at = output.rfind(key);
    return at == std::string::npos ? -1 : std::strtol(output.c_str() + at + key.size(), nullptr, 10);
}

} // namespace

// Regression: a headless frame's swap neither waited nor flushed, so the rasteriser's threads
// fell behind and queued frames kept their memory: a run of 300 frames peaked some 60 MB
// above one of 30. With each frame finished the two stay close.
TEST(GameBinary, LongHeadlessRunKeepsItsMemory)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's quarantine grows with the run";
    // The rasteriser's own threads, whatever the test run chose.
    const std::string threads = "LP_NUM_THREADS=4";
    testsupport::TempDir shortDir;
    testsupport::TempDir longDir;
    const GameRun shortRun = runGame(shortDir, "--frames 30 --seed 1 --log notice", threads);
    const GameRun longRun = runGame(longDir, "--frames 300 --seed 1 --log notice", threads);
    ASSERT_EQ(shortRun.exitCode, 0) << shortRun.output;
    ASSERT_EQ(longRun.exitCode, 0) << longRun.output;
    const long shortPeak = peakResidentKb(shortRun.output);
    const long longPeak = peakResidentKb(longRun.output);
    ASSERT_GT(shortPeak, 0) << shortRun.output;
    ASSERT_GT(longPeak, 0) << longRun.output;
    EXPECT_LT(longPeak - shortPeak, 12 * 1024) << shortPeak << " kB after 30 frames, " << longPeak << " after 300";
}

// Leaving the game schedules the reminders and the pentagram notice in the host's notice file,
// each due between noon and ten at night; coming back takes them all back.
TEST(GameBinary, FocusLossSchedulesNoticesInTheDayWindowAndTheReturnCancelsThem)
{
    struct Case {
        const char* input;
        bool back;
    };
    for (const Case c : {Case{"150 focus-lost\n", false}, Case{"150 focus-lost\n170 focus-gained\n", true}}) {
        testsupport::TempDir dir;
        const std::string input = (dir.path() / "input.txt").string();
        std::ofstream(input) << c.input;
        const gamerun::GameRun run = gamerun::runGame(dir, "--frames 200 --seed 1 --input '" + input + "'", "TZ=UTC");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const Json file(testsupport::readFileBytes(dir.path() / "docs" / "local_notifications.dat"));
        ASSERT_FALSE(file.hasError()) << c.input;
        const JsonRef notices = file.get("notifications");
        if (c.back) {
            EXPECT_EQ(notices.size(), 0) << "the return cancels every notice";
            continue;
        }
        std::vector<std::string> bodies;
        for (int i = 0; i < notices.size(); ++i) {
            const std::string body = notices.at(i).get("body").toString();
            if (body.empty())
                continue; // the daily bonus's badge notices
            bodies.push_back(body);
            const auto due = static_cast<std::time_t>(std::stoll(notices.at(i).get("fire_time").toString()));
            std::tm local{};
            ASSERT_NE(gmtime_r(&due, &local), nullptr);
            EXPECT_TRUE(local.tm_hour >= 12 && local.tm_hour < 22) << body << " at hour " << local.tm_hour;
        }
        // Two intervals and the extra reminder of the start, and the pentagram in our light mode.
        ASSERT_EQ(bodies.size(), 4u) << file.toString();
        EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "The pentagram is full of light again."), 1);
        for (const std::string& body : bodies)
            EXPECT_EQ(body.find('{'), std::string::npos) << body << ": every placeholder filled";
    }
}
