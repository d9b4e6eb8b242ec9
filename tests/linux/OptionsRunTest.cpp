#include "linux/HostWindow.h"
#include "support/KeyColours.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// Colours of our content: the options backdrop, a toggle that is on (its pill; the one that
// is off shows its white knob there), the credits backdrop and the bands of two credit pages.
constexpr std::uint32_t kOptionsBackdrop = 0x206030;
constexpr std::uint32_t kToggleOn = 0x2FA84F;
constexpr std::uint32_t kKnob = 0xFFFFFF;
constexpr std::uint32_t kCreditsBackdrop = 0x101828;
constexpr std::uint32_t kGamePageBand = 0x2F6FB0;
constexpr std::uint32_t kLibrariesPageBand = 0x8E5A9B;

// Where a player taps, in window pixels (a 1024x768 window shows the virtual screen 1:1).
struct Tap {
    int frame;
    int x;
    int y;
};

// The main menu's buttons fly in: frames below count from when they have settled.
constexpr int kMenuSettled = 30;

std::string taps(std::initializer_list<Tap> list)
{
    std::string script;
    for (const Tap& tap : list) {
        const int frame = tap.frame + kMenuSettled;
        script += std::to_string(frame) + " down " + std::to_string(tap.x) + " " + std::to_string(tap.y) + "\n";
        script += std::to_string(frame + 1) + " up " + std::to_string(tap.x) + " " + std::to_string(tap.y) + "\n";
    }
    return script;
}

// The digit buttons of the PIN-code screen, two rows of five.
Tap digit(int frame, int d)
{
    return {frame, 224 + 120 * (d % 5) + 48, 300 + 120 * (d / 5) + 48};
}

int brightPixels(const host::Pixels& pixels, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += ((pixels.at(x, y) >> 8) & 0xFF) > 0xC0 ? 1 : 0;
    return count;
}

std::uint32_t rgb(const host::Pixels& pixels, int x, int y)
{
    return pixels.at(x, y) >> 8;
}

} // namespace

// A player's visit to the options, as replayed touches on the real binary: the sound switch,
// kids-safe mode set and cleared through the PIN code, German picked on the language screen,
// and the credits' first two credits.
TEST(OptionsRun, SoundKidsModeLanguageAndCredits)
{
    testsupport::TempDir dir;
    const std::string input = (dir.path() / "input.txt").string();
    std::ofstream(input) << taps({
        {20, 512, 652},                                               // main menu: options
        {40, 540, 138},                                               // sound off
        {60, 540, 534},                                               // kids-safe mode: to the PIN code
        digit(100, 1),   digit(103, 2), digit(106, 3), digit(109, 4), // a new code
        digit(125, 1),   digit(128, 2), digit(131, 3), digit(134, 4), // confirmed
        {170, 540, 534},                                              // kids-safe mode again
        digit(215, 1),   digit(218, 2), digit(221, 3), digit(224, 4), // the code switches it off
        {260, 835, 400},                                              // the language screen
        {300, 512, 416},                                              // German
        {305, 512, 572},                                              // OK
        {320, 352, 484},                                              // "Yes" in the question
        {380, 835, 470},                                              // credits
    });
    std::map<int, std::string> shots;
    std::string flags =
        "--frames " + std::to_string(860 + kMenuSettled) + " --log notice --seed 5 --input '" + input + "'";
    for (int frame : {38, 45, 108, 120, 160, 250, 372, 480, 770, 850}) {
        shots[frame] = (dir.path() / ("f" + std::to_string(frame) + ".png")).string();
        flags += " --screenshot-at " + std::to_string(frame + kMenuSettled) + ":" + shots[frame];
    }
    const std::string output = (dir.path() / "output.txt").string();
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + VY_GAME_BINARY +
                                "' --headless --documents '" + dir.str() + "/docs' --cache '" + dir.str() + "/cache' " +
                                flags + " >'" + output + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string said = testsupport::readFileBytes(output);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    std::map<int, host::Pixels> at;
    for (const auto& [frame, path] : shots)
        ASSERT_TRUE(host::readPng(path, at[frame])) << frame;

    // Options: the sound toggle on, then off.
    EXPECT_EQ(rgb(at[38], 20, 620), kOptionsBackdrop);
    EXPECT_EQ(rgb(at[38], 498, 138), kToggleOn);
    EXPECT_EQ(rgb(at[45], 498, 138), kKnob);
    // Three digits entered: their element pictures in the places, filled from the left.
    const auto plates = [&](int x0, std::uint32_t key) {
        int count = 0;
        for (int y = 120; y < 230; ++y)
            for (int x = x0; x < x0 + 110; ++x) {
                const std::uint32_t p = rgb(at[108], x, y);
                bool near = true;
                for (int shift : {16, 8, 0})
                    near = near &&
                           std::abs(static_cast<int>((p >> shift & 0xFF)) - static_cast<int>(key >> shift & 0xFF)) < 24;
                count += near ? 1 : 0;
            }
        return count;
    };
    const auto keys =
        testsupport::keyColours(testsupport::resourcesDir() / "resolution" / "1024x768" / "elements" / "elements.xml");
    EXPECT_GT(plates(277, keys.at("Air")), 300) << "Air for 1";
    EXPECT_GT(plates(397, keys.at("Earth")), 300) << "Earth for 2";
    EXPECT_GT(plates(517, keys.at("Fire")), 300) << "Fire for 3";
    EXPECT_EQ(plates(637, keys.at("Fire")) + plates(637, keys.at("Air")) + plates(637, keys.at("Earth")), 0)
        << "the last place is empty";
    // The confirmation step of the PIN code, its title where the options had theirs.
    EXPECT_NE(rgb(at[120], 20, 620), kOptionsBackdrop);
    EXPECT_GT(brightPixels(at[120], 100, 45, 924, 85), 100);
    // Kids-safe mode on, then off again.
    EXPECT_EQ(rgb(at[160], 20, 620), kOptionsBackdrop);
    EXPECT_EQ(rgb(at[160], 498, 534), kToggleOn);
    EXPECT_EQ(rgb(at[250], 498, 534), kKnob);
    // Back on the options after the language change: the title is German, longer than "Options".
    EXPECT_EQ(rgb(at[372], 20, 620), kOptionsBackdrop);
    const int english = brightPixels(at[45], 200, 30, 824, 70);
    const int german = brightPixels(at[372], 200, 30, 824, 70);
    EXPECT_GT(german, english * 13 / 10) << english << " " << german;
    // Credits: the first page after its reaction, the second credit's reaction (its element
    // pictures flying in), its page.
    EXPECT_EQ(rgb(at[480], 20, 620), kCreditsBackdrop);
    EXPECT_EQ(rgb(at[480], 182, 140), kGamePageBand);
    EXPECT_GT(brightPixels(at[480], 200, 206, 824, 320), 100);
    EXPECT_EQ(rgb(at[770], 182, 140), kCreditsBackdrop);
    EXPECT_GT(brightPixels(at[770], 440, 200, 780, 400), 1000) << "the rims of the reaction's two element tiles";
    EXPECT_EQ(rgb(at[850], 182, 140), kLibrariesPageBand);

    // What the player chose was stored.
    const std::string config = testsupport::readFileBytes(dir.path() / "docs" / "config.txt");
    for (const char* line : {"options_sound 0", "options_kids_safe 0", "options_pin_code 1234"})
        EXPECT_NE(config.find(line), std::string::npos) << line << "\n" << config;
    // The language lives in the host's settings store, as the platform's settings would hold it.
    const std::string settings = testsupport::readFileBytes(dir.path() / "docs" / "external_settings.dat");
    EXPECT_NE(settings.find("\"options_language\" : \"DE\""), std::string::npos) << settings;
    for (const char* step : {"screen requested: Options", "screen requested: PinCode", "screen requested: Language",
                             "screen requested: Credits"})
        EXPECT_NE(said.find(step), std::string::npos) << step;
}

// A verbose log tells where every finger landed; on the PIN-code screen that would give the
// code away, so there it tells only that one landed.
TEST(OptionsRun, VerboseLogKeepsThePinCodeTouchesPositionless)
{
    testsupport::TempDir dir;
    const std::string input = (dir.path() / "input.txt").string();
    std::ofstream(input) << taps({
        {20, 512, 652}, // main menu: options
        {60, 540, 534}, // kids-safe mode: to the PIN code
        digit(100, 1),
        digit(103, 2),
        digit(106, 3),
        digit(109, 4), // a new code
    });
    const std::string output = (dir.path() / "output.txt").string();
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + VY_GAME_BINARY +
                                "' --headless --documents '" + dir.str() + "/docs' --cache '" + dir.str() +
                                "/cache' --frames " + std::to_string(120 + kMenuSettled) +
                                " --log verbose --seed 5 --input '" + input + "' >'" + output + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string said = testsupport::readFileBytes(output);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    int positionless = 0;
    int placed = 0;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(": touch ") == std::string::npos)
            continue;
        if (line.find("PinCode") != std::string::npos) {
            EXPECT_EQ(line.find(" at "), std::string::npos) << line;
            ++positionless;
        } else if (line.find(" at ") != std::string::npos) {
            ++placed;
        }
    }
    EXPECT_GE(positionless, 8) << "four digits, each down and up\n" << said;
    EXPECT_GE(placed, 2) << "elsewhere the positions are logged";
}
