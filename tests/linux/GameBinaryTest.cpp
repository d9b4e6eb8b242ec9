#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Runs the real game binary headless and checks the frame it wrote.
TEST(GameBinary, HeadlessRunWritesScreenshotOfTheFrame)
{
    testsupport::TempDir dir;
    const std::string shot = (dir.path() / "out.png").string();
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + VY_GAME_BINARY
                                + "' --headless --frames 60 --size 320x240 --documents '" + dir.str() + "/docs'"
                                + " --cache '" + dir.str() + "/cache' --screenshot '" + shot + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // The host device ran: it made the player's identity in the documents folder.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "docs" / "device_uuid.dat"));

    host::Pixels pixels;
    ASSERT_TRUE(host::readPng(shot, pixels));
    EXPECT_EQ(pixels.width, 320);
    EXPECT_EQ(pixels.height, 240);
    // The cleared frame: night blue (0.08, 0.10, 0.22) everywhere.
    const int expected[4] = {20, 26, 56, 255};
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 239}, {160, 120}, {319, 239}}) {
        const std::uint32_t rgba = pixels.at(x, y);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(static_cast<int>((rgba >> (24 - 8 * c)) & 0xff), expected[c], 1) << x << "," << y << " channel " << c;
    }
}

// --headless must win over a video driver chosen in the environment (a desktop session's
// "x11" or "wayland" with no display reachable); "nowhere" fails for certain if it is used.
TEST(GameBinary, HeadlessWinsOverTheEnvironmentsVideoDriver)
{
    testsupport::TempDir dir;
    const std::string shot = (dir.path() / "out.png").string();
    const std::string command = std::string("SDL_VIDEODRIVER=nowhere SDL_AUDIODRIVER=dummy '") + VY_GAME_BINARY
                                + "' --headless --frames 2 --size 64x48 --documents '" + dir.str() + "/docs'"
                                + " --cache '" + dir.str() + "/cache' --screenshot '" + shot + "' >/dev/null 2>&1";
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
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + VY_GAME_BINARY
                                + "' --headless --frames 0 --documents '" + dir.str() + "/docs'" + " --cache '"
                                + dir.str() + "/cache' --screenshot '" + shot + "' >'" + output + "' 2>&1";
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

namespace {

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

// The binary loads its sounds and music at start-up and says nothing: no warning, no error.
// Recorded through SDL's disk driver, its output is silent: nothing plays until a screen asks.
TEST(GameBinary, LoadsItsSoundsAndRunsSilentlyWithoutMessages)
{
    for (const char* driver : {"dummy", "disk"}) {
        SCOPED_TRACE(driver);
        testsupport::TempDir dir;
        const std::string output = (dir.path() / "output.txt").string();
        const std::string raw = (dir.path() / "audio.raw").string();
        const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=") + driver
                                    + " SDL_DISKAUDIOFILE='" + raw + "' '" + VY_GAME_BINARY
                                    + "' --headless --frames 30 --size 64x48 --documents '" + dir.str() + "/docs'"
                                    + " --cache '" + dir.str() + "/cache' >'" + output + "' 2>&1";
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
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + VY_GAME_BINARY
                                + "' --headless --frames 10 --size 64x48 --resources '" + resources.string() + "'"
                                + " --documents '" + dir.str() + "/docs' --cache '" + dir.str() + "/cache'"
                                + " --screenshot '" + shot + "' >'" + output + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(std::filesystem::exists(shot));
    const std::string said = testsupport::readFileBytes(output);
    EXPECT_EQ(occurrences(said, "click.wav"), 1u) << said;
    EXPECT_EQ(occurrences(said, "theme_main.wav"), 1u) << said;
    EXPECT_EQ(occurrences(said, "OF_ERROR"), 2u) << said;
}
