// The game binary on our menus: the main menu's screenshot, and a replayed player who
// presses play, watches the fly-out, turns a page of the play menu and goes back, with the
// buttons' click recorded through SDL's disk audio driver; and one who starts an episode,
// comes back and answers the exit question with each of its buttons.

#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using gamerun::channel;
using gamerun::GameRun;
using gamerun::runGame;

struct Area {
    int x0, y0, x1, y1;
    int size() const { return (x1 - x0) * (y1 - y0); }
};

// Where our layouts put things, in window pixels of a 1024 × 768 run (virtual units).
constexpr Area kPlayButton{362, 500, 662, 596};
constexpr Area kPlayButtonTop{370, 504, 654, 540};
constexpr Area kOptionsButton{392, 616, 632, 688};
constexpr Area kTitle{207, 36, 816, 129};
// Above the title, clear of the corner buttons and the banner.
constexpr Area kSkyCorner{260, 0, 380, 24};
constexpr Area kEpisodeCard{490, 128, 894, 412};
// The message box in the middle of the window, and its answers.
constexpr Area kBoxArea{270, 242, 754, 526};
struct Point {
    int x, y;
};
constexpr Point kStartButton{692, 576};
constexpr Point kBoxYes{372, 486};
constexpr Point kBoxNo{652, 486};
constexpr Point kBoxClose{734, 262};

using Test = std::function<bool(std::uint32_t)>;

bool playGreen(std::uint32_t p)
{
    const int r = channel(p, 0), g = channel(p, 1), b = channel(p, 2);
    return g > 120 && g > r + 40 && g > b + 40;
}

bool buttonBlue(std::uint32_t p)
{
    const int r = channel(p, 0), b = channel(p, 2);
    return b > 150 && b > r + 60;
}

bool gold(std::uint32_t p)
{
    const int r = channel(p, 0), g = channel(p, 1), b = channel(p, 2);
    return r > 180 && g > 100 && r > b + 80;
}

bool night(std::uint32_t p)
{
    return channel(p, 0) < 90 && channel(p, 1) < 90 && channel(p, 2) < 140;
}

double share(const host::Pixels& pixels, const Area& a, const Test& test)
{
    int hits = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x)
            hits += test(pixels.at(x, y)) ? 1 : 0;
    return static_cast<double>(hits) / a.size();
}

double changed(const host::Pixels& a, const host::Pixels& b, const Area& area)
{
    int count = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x)
            count += (a.at(x, y) >> 8) != (b.at(x, y) >> 8) ? 1 : 0;
    return static_cast<double>(count) / area.size();
}

host::Pixels shot(const std::string& path)
{
    host::Pixels pixels;
    EXPECT_TRUE(host::readPng(path, pixels)) << path;
    return pixels;
}

// The loudest sample of SDL's disk driver output (signed 16-bit).
int peakOf(const std::string& raw)
{
    int peak = 0;
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        const auto sample =
            static_cast<std::int16_t>(static_cast<std::uint8_t>(raw[i]) | (static_cast<std::uint8_t>(raw[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

} // namespace

// As `tools/play.sh --headless --frames N --screenshot menu.png` runs it: the last frame is
// the main menu, the play button where the layout puts it, green, with the options under it.
TEST(MenuBinary, MainMenuScreenshotShowsThePlayButtonWhereTheLayoutPutsIt)
{
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "menu.png").string();
    const GameRun run = runGame(dir, "--frames 60 --seed 5 --screenshot '" + path + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const host::Pixels menu = shot(path);
    ASSERT_EQ(menu.width, 1024);
    EXPECT_GT(share(menu, kPlayButton, playGreen), 0.5);
    EXPECT_EQ(share(menu, {kPlayButton.x0, kPlayButton.y0 - 30, kPlayButton.x1, kPlayButton.y0 - 4}, playGreen), 0.0)
        << "nothing green above the button";
    EXPECT_EQ(share(menu, {kPlayButton.x0 - 60, kPlayButton.y0, kPlayButton.x0 - 4, kPlayButton.y1}, playGreen), 0.0)
        << "nor left of it";
    EXPECT_GT(share(menu, kOptionsButton, buttonBlue), 0.5);
    EXPECT_GT(share(menu, kTitle, gold), 0.15);
    EXPECT_GT(share(menu, kSkyCorner, night), 0.8);
}

struct ReplayRun {
    GameRun run;
    std::string audio;
};

// Taps play, drags the episode pages by 300 units and taps back; screenshots along the way.
ReplayRun replay(const testsupport::TempDir& dir, const std::string& userConfig)
{
    if (!userConfig.empty()) {
        std::filesystem::create_directories(dir.path() / "docs");
        std::ofstream(dir.path() / "docs" / "config.txt") << userConfig;
    }
    const std::string input = (dir.path() / "input.txt").string();
    std::ofstream(input) << "# play\n45 down 512 548\n46 up 512 548\n"
                            "# the front page, dragged to the left and held still before the release\n"
                            "130 down 692 250\n131 move 592 250\n132 move 492 250\n133 move 392 250\n"
                            "134 move 392 250\n135 up 392 250\n"
                            "# back\n220 down 84 684\n221 up 84 684\n";
    const std::string raw = (dir.path() / "audio.raw").string();
    std::string shots;
    for (int frame : {40, 52, 125, 200, 299})
        shots += " --screenshot-at " + std::to_string(frame) + ":'" + (dir.path() / "").string() + "f" +
                 std::to_string(frame) + ".png'";
    ReplayRun result;
    result.run = runGame(dir, "--frames 300 --seed 3 --log notice --input '" + input + "'" + shots,
                         "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw + "'");
    result.audio = testsupport::readFileBytes(raw);
    return result;
}

TEST(MenuBinary, ReplayedPlayerOpensThePlayMenuTurnsAPageAndGoesBack)
{
    testsupport::TempDir dir;
    const ReplayRun replayed = replay(dir, "");
    const GameRun& run = replayed.run;
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The play button only starts the fly-out; the play menu is asked for at its end, then back.
    const std::size_t playMenu = run.output.find("screen requested: PlayMenu with crossfade");
    ASSERT_NE(playMenu, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("screen requested: PlayMenu", playMenu + 1), std::string::npos);
    EXPECT_NE(run.output.find("screen requested: back", playMenu), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("OF_ERROR"), std::string::npos) << run.output;

    const auto at = [&](int frame) { return shot((dir.path() / ("f" + std::to_string(frame) + ".png")).string()); };
    const host::Pixels menu = at(40);
    const host::Pixels flyingOut = at(52);
    const host::Pixels firstPage = at(125);
    const host::Pixels secondPage = at(200);
    const host::Pixels back = at(299);

    EXPECT_GT(share(menu, kPlayButtonTop, playGreen), 0.5);
    EXPECT_LT(share(flyingOut, kPlayButtonTop, playGreen), 0.2) << "the button is on its way down";
    EXPECT_LT(share(firstPage, kPlayButton, playGreen), 0.05) << "the main menu is gone";

    // The first page, the garden: sky above, grass below; after the drag the frost page,
    // its sea dark under the veil of a locked episode.
    const auto sky = [](std::uint32_t p) { return channel(p, 2) > channel(p, 0) + 40; };
    const auto grass = [](std::uint32_t p) {
        return channel(p, 1) > channel(p, 0) + 30 && channel(p, 1) > channel(p, 2);
    };
    const Area cardTop{kEpisodeCard.x0, kEpisodeCard.y0, kEpisodeCard.x1, kEpisodeCard.y0 + 60};
    const Area cardBottom{kEpisodeCard.x0, kEpisodeCard.y1 - 60, kEpisodeCard.x1, kEpisodeCard.y1};
    EXPECT_GT(share(firstPage, cardTop, sky), 0.8);
    EXPECT_GT(share(firstPage, cardBottom, grass), 0.6);
    EXPECT_GT(changed(firstPage, secondPage, kEpisodeCard), 0.8) << "another page is in front";
    const auto veiledSea = [](std::uint32_t p) {
        return channel(p, 2) > channel(p, 0) + 10 && channel(p, 0) < 100 && channel(p, 1) < 130;
    };
    EXPECT_LT(share(secondPage, cardBottom, grass), 0.05);
    EXPECT_GT(share(secondPage, cardBottom, veiledSea), 0.7) << "the sea";
    // The page turn moved nothing in the left column.
    EXPECT_LT(changed(firstPage, secondPage, {40, 140, 340, 224}), 0.01);

    EXPECT_GT(share(back, kPlayButton, playGreen), 0.5) << "back on the main menu";
    EXPECT_GT(share(back, kTitle, gold), 0.15);

    // The buttons' "click" was heard.
    ASSERT_FALSE(replayed.audio.empty());
    EXPECT_GT(peakOf(replayed.audio), 3000);
}

TEST(MenuBinary, WithTheSoundOptionOffTheClicksAreSilent)
{
    testsupport::TempDir dir;
    // The music, an option of its own, is off as well.
    const ReplayRun replayed = replay(dir, "options_sound 0\noptions_music 0\n");
    ASSERT_EQ(replayed.run.exitCode, 0) << replayed.run.output;
    EXPECT_NE(replayed.run.output.find("screen requested: back"), std::string::npos) << "the same way was taken";
    ASSERT_FALSE(replayed.audio.empty());
    EXPECT_EQ(peakOf(replayed.audio), 0);
}

// Taps play, then the front page's start button (the play screen shows), goes back with the
// back key and the play menu's back button to the main menu, and asks to leave three times:
// answered "no", closed with the cross, and at last answered "yes".
TEST(MenuBinary, ReplayedPlayerStartsAnEpisodeGoesBackAndAnswersTheExitQuestion)
{
    testsupport::TempDir dir;
    const std::string input = (dir.path() / "input.txt").string();
    std::ofstream(input) << "# play\n45 down 512 548\n46 up 512 548\n"
                            "# the front page's start button\n140 down "
                         << kStartButton.x << ' ' << kStartButton.y << "\n141 up " << kStartButton.x << ' '
                         << kStartButton.y
                         << "\n# the play screen's back key, then the play menu's back button\n200 key Escape\n"
                            "250 down 84 684\n251 up 84 684\n"
                            "# exit, answered no\n350 down 60 708\n351 up 60 708\n"
                         << "390 down " << kBoxNo.x << ' ' << kBoxNo.y << "\n391 up " << kBoxNo.x << ' ' << kBoxNo.y
                         << "\n# exit, closed\n430 down 60 708\n431 up 60 708\n"
                         << "470 down " << kBoxClose.x << ' ' << kBoxClose.y << "\n471 up " << kBoxClose.x << ' '
                         << kBoxClose.y << "\n# exit, answered yes\n510 down 60 708\n511 up 60 708\n"
                         << "550 down " << kBoxYes.x << ' ' << kBoxYes.y << "\n551 up " << kBoxYes.x << ' ' << kBoxYes.y
                         << "\n";
    std::string shots;
    for (int frame : {340, 380, 420, 460, 500, 640})
        shots += " --screenshot-at " + std::to_string(frame) + ":'" + (dir.path() / "").string() + "f" +
                 std::to_string(frame) + ".png'";
    const GameRun run = runGame(dir, "--frames 660 --seed 3 --log verbose --input '" + input + "'" + shots);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("OF_ERROR"), std::string::npos) << run.output;

    gamerun::Lines lines(run.output);
    lines.next("screen requested: PlayMenu with crossfade");
    lines.next("command: play_episode main_game_1 crossfade 1");
    lines.next("event: event_play_episode");
    lines.next("screen requested: Groups with crossfade");
    for (int step = 0; step < 2; ++step) {
        lines.next("command: layout back");
        lines.next("screen requested: back");
    }
    for (const char* answer : {"no", "close", "yes"}) {
        SCOPED_TRACE(answer);
        // The button's command asks the question; the menu tells the listeners.
        lines.next("command: exit");
        lines.next("event: event_application_exit");
        lines.next("event: e_dialog_show");
        lines.next("event: e_dialog_dismiss");
        lines.next("event: e_dialog_hide");
    }
    EXPECT_EQ(run.output.find("no shell is listening"), std::string::npos);
    // "no" and the cross leave the game running; "yes" ends it before its last frame.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "f500.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "f640.png")) << "\"yes\" leaves";

    // The box over the main menu while the question is open, gone after each answer.
    const auto at = [&](int frame) { return shot((dir.path() / ("f" + std::to_string(frame) + ".png")).string()); };
    const host::Pixels before = at(340);
    for (int frame : {380, 460})
        EXPECT_GT(changed(before, at(frame), kBoxArea), 0.5) << frame;
    for (int frame : {420, 500})
        EXPECT_LT(changed(before, at(frame), kBoxArea), 0.05) << frame;
}
