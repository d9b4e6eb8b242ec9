// The play screen in the real game binary: reached from a button added to a copy of our main
// menu, its status bar draws the strip, the light bar filled from the game flow's light and
// the reset slider.
#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

} // namespace
