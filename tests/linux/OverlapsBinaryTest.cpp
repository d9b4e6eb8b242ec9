// What lies over what, in the game binary replayed by touches in both window shapes: the reset
// slider ends left of the toolbar, the search buttons stand above an open group, the search
// list's letter bands stay inside their panel, tutorial bubbles keep off the row of tiles they
// point at, the result page shows no "Read more" that opens nothing, the shop's flash waits for
// a flight, the language names keep left of the tick, the menu's blob keeps off the
// encyclopedia button, the teaser's clouds are round at the bottom; upright, the play menu's
// mountains reach the window's edges under a mascot standing on them, the log tile shows its
// icon and opens the log, the hint dialog stays on screen and the shop's list is centred, the
// main menu's sale strip keeps off the Artifacts button and the play menu's puzzle button off
// its title.

#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using gamerun::channel;

struct Box {
    int x0, y0, x1, y1;
};

bool near(std::uint32_t p, std::uint32_t rgb, int tolerance)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(channel(p, c) - static_cast<int>((rgb >> (16 - 8 * c)) & 0xff)) > tolerance)
            return false;
    return true;
}

bool white(std::uint32_t p)
{
    return channel(p, 0) > 235 && channel(p, 1) > 235 && channel(p, 2) > 235;
}

double share(const host::Pixels& pixels, const Box& b, const std::function<bool(std::uint32_t)>& test)
{
    int hits = 0;
    int total = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            ++total;
            hits += test(pixels.at(x, y)) ? 1 : 0;
        }
    return total == 0 ? 0.0 : static_cast<double>(hits) / total;
}

// The rightmost column of the box holding a pixel that passes the test; -1 without one.
int rightmost(const host::Pixels& pixels, const Box& b, const std::function<bool(std::uint32_t)>& test)
{
    for (int x = b.x1 - 1; x >= b.x0; --x)
        for (int y = b.y0; y < b.y1; ++y)
            if (test(pixels.at(x, y)))
                return x;
    return -1;
}

// A replayed run: touches (frame, x, y) as taps, screenshots by frame, in a fresh folder.
class Replay {
public:
    Replay(const std::string& size, int frames, const std::string& script, const std::vector<int>& shots,
           const std::string& seed = "5")
    {
        const std::string input = (m_dir.path() / "input.txt").string();
        std::ofstream(input) << script;
        std::string flags = "--frames " + std::to_string(frames) + " --size " + size + " --seed " + seed +
                            " --log notice --input '" + input + "'";
        for (int frame : shots)
            flags += " --screenshot-at " + std::to_string(frame) + ":'" + shotPath(frame) + "'";
        m_run = gamerun::runGame(m_dir, flags);
    }

    const testsupport::TempDir& dir() const { return m_dir; }
    const gamerun::GameRun& run() const { return m_run; }
    host::Pixels shot(int frame) const
    {
        host::Pixels pixels;
        EXPECT_TRUE(host::readPng(shotPath(frame), pixels)) << frame << "\n" << m_run.output;
        return pixels;
    }

private:
    std::string shotPath(int frame) const { return (m_dir.path() / ("f" + std::to_string(frame) + ".png")).string(); }

    testsupport::TempDir m_dir;
    gamerun::GameRun m_run;
};

std::string tap(int frame, int x, int y)
{
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " down" + at + std::to_string(frame + 1) + " up" + at;
}

// Landscape: the main menu's play, then the first page's start: the play screen from frame 230.
const std::string kToFirstGarden = tap(45, 512, 548) + tap(140, 692, 576);

} // namespace

TEST(OverlapsBinary, PlayScreenKeepsTheSliderSearchButtonsBandsAndBubblesOffWhatTheyWouldHide)
{
    // An open group on the left, the left search list, then the shop from the toolbar, whose
    // first visit's gift box is closed.
    const Replay replay("1024x768", 540,
                        kToFirstGarden + tap(240, 190, 384) + tap(310, 472, 640) + tap(440, 452, 724) +
                            tap(490, 512, 545),
                        {300, 370, 520});
    ASSERT_EQ(replay.run().exitCode, 0) << replay.run().output;

    const host::Pixels group = replay.shot(300);
    // The toolbar's close button (its red X) and the shop button (green), not under the slider.
    EXPECT_GT(share(group, {344, 696, 400, 752}, [](std::uint32_t p) { return near(p, 0x8A3A3A, 30); }), 0.2);
    EXPECT_GT(share(group, {424, 696, 480, 752}, [](std::uint32_t p) { return near(p, 0x379741, 30); }), 0.3);
    // The left search button in its own teal, not dimmed by the open group's frame.
    EXPECT_GT(share(group, {446, 616, 498, 666}, [](std::uint32_t p) { return near(p, 0x1E6B5A, 8); }), 0.3);
    // The tutorial's bubble for the right side stands above the row of group tiles.
    const auto parchment = [](std::uint32_t p) { return near(p, 0xF8EBC0, 40); };
    EXPECT_LT(share(group, {644, 324, 892, 444}, parchment), 0.01);
    EXPECT_GT(share(group, {720, 256, 950, 312}, parchment), 0.3);

    // The search list's letter bands end inside the 500-wide panel: the backdrop right of it.
    const host::Pixels search = replay.shot(370);
    EXPECT_GT(share(search, {510, 112, 540, 144}, [](std::uint32_t p) { return near(p, 0x14305A, 3); }), 0.95);

    // The shop: the light's button shows, no big mana icon over it; the list is centred.
    const host::Pixels shop = replay.shot(520);
    EXPECT_LT(share(shop, {0, 0, 96, 96},
                    [](std::uint32_t p) { return channel(p, 2) > 180 && channel(p, 2) > channel(p, 0) + 80; }),
              0.1);
    int left = -1;
    int right = -1;
    for (int x = 0; x < 1024; ++x)
        if (near(shop.at(x, 200), 0x24487A, 6)) {
            left = left < 0 ? x : left;
            right = x;
        }
    ASSERT_GE(left, 0);
    EXPECT_LE(std::abs(left - (1023 - right)), 2) << left << " " << right;
}

// The result page's "Read more" opens an element's link; our texts have none, so the page shows
// no button there (it once ran its label into its arrow and opened nothing).
TEST(OverlapsBinary, ResultPageShowsNoReadMoreWithoutALink)
{
    // Earth (left) dropped on Seed (right): the first combination's result page.
    std::string script = kToFirstGarden + tap(240, 190, 384) + tap(310, 832, 384) + "380 down 157 452\n";
    for (int i = 1; i <= 20; ++i)
        script += std::to_string(380 + i) + " move " + std::to_string(157 + i * 20) + " 452\n";
    script += "401 up 557 452\n";
    const Replay replay("1024x768", 700, script, {690});
    ASSERT_EQ(replay.run().exitCode, 0) << replay.run().output;
    ASSERT_NE(replay.run().output.find("screen requested: ReactionResult"), std::string::npos) << replay.run().output;
    const host::Pixels page = replay.shot(690);
    // Where the button stood: neither its green nor its white label and arrow.
    EXPECT_LT(share(page, {684, 676, 884, 748}, [](std::uint32_t p) { return near(p, 0x3FA135, 40); }), 0.01);
    EXPECT_LT(share(page, {690, 692, 880, 738}, white), 0.01);
}

// Upright, the main menu's sale strip keeps off the Artifacts button, which a tap still reaches,
// and the play menu's puzzle button keeps off its title.
TEST(OverlapsBinary, PortraitSaleStripAndPuzzleButtonKeepOffTheArtifactsButtonAndTheTitle)
{
    // Options and back: the sale strip shows on the main menu; its panel (not its buy button),
    // then the Artifacts button.
    const Replay menu("768x1024", 520,
                      tap(100, 224, 824) + "200 key Escape\n" + tap(300, 260, 600) + tap(380, 620, 926), {290, 370});
    ASSERT_EQ(menu.run().exitCode, 0) << menu.run().output;
    gamerun::expectNoLogFaults(menu.run().output);
    const std::string& log = menu.run().output;
    const std::size_t back = log.find("screen shown: MainMenu", log.find("screen shown: Options"));
    ASSERT_NE(back, std::string::npos) << log;
    const std::size_t artifacts = log.find("screen requested: ArtifactsMenu", back);
    ASSERT_NE(artifacts, std::string::npos) << "the Artifacts button's tap\n" << log;
    EXPECT_EQ(log.find("screen requested:", back), artifacts) << "the strip's panel opened nothing";
    const host::Pixels shown = menu.shot(290);
    const auto strip = [](std::uint32_t p) { return near(p, 0x311E5A, 8); };
    const auto buttonBlue = [](std::uint32_t p) { return channel(p, 2) > 180 && channel(p, 2) > channel(p, 0) + 80; };
    EXPECT_GT(share(shown, {300, 590, 420, 600}, strip), 0.3) << "the strip under the carousel";
    EXPECT_GT(share(shown, {460, 622, 530, 634}, [](std::uint32_t p) { return near(p, 0x379741, 30); }), 0.3)
        << "its buy button";
    EXPECT_GT(share(shown, {510, 900, 730, 912}, buttonBlue), 0.8) << "the Artifacts button, uncovered";
    EXPECT_EQ(share(shown, {510, 880, 730, 960}, strip), 0.0);

    // The play menu once its title has dropped into place: the puzzle button right of it.
    const Replay play("768x1024", 200, tap(45, 384, 708), {190});
    ASSERT_EQ(play.run().exitCode, 0) << play.run().output;
    gamerun::expectNoLogFaults(play.run().output);
    const host::Pixels band = play.shot(190);
    const auto titleGold = [](std::uint32_t p) { return near(p, 0xFFE9A8, 30); };
    const auto puzzlePurple = [](std::uint32_t p) { return near(p, 0x8E44C0, 40); };
    EXPECT_GT(share(band, {440, 30, 560, 70}, titleGold), 0.05) << "the title's last letters";
    EXPECT_EQ(share(band, {440, 30, 560, 70}, puzzlePurple), 0.0) << "no puzzle button over the title";
    EXPECT_GT(share(band, {664, 24, 736, 96}, puzzlePurple), 0.2) << "the puzzle button";
}

TEST(OverlapsBinary, MainMenuBlobKeepsOffTheEncyclopediaButtonAndLanguageNamesOffTheTick)
{
    const Replay replay("1024x768", 180, tap(90, 512, 652), {60, 66, 72, 78, 170});
    ASSERT_EQ(replay.run().exitCode, 0) << replay.run().output;
    const host::Pixels first = replay.shot(60);
    for (int frame : {66, 72, 78}) {
        const host::Pixels later = replay.shot(frame);
        int changed = 0;
        for (int y = 612; y < 692; ++y)
            for (int x = 708; x < 956; ++x)
                changed += (first.at(x, y) >> 8) != (later.at(x, y) >> 8) ? 1 : 0;
        EXPECT_EQ(changed, 0) << "frame " << frame;
    }
    // The options: the names of English and Deutsch (dimmed while not marked) end left of the
    // corner where the marked one's tick stands.
    const host::Pixels options = replay.shot(170);
    const auto light = [](std::uint32_t p) {
        return channel(p, 0) > 160 && channel(p, 1) > 160 && channel(p, 2) > 160;
    };
    const int english = rightmost(options, {700, 300, 830, 345}, light);
    const int deutsch = rightmost(options, {840, 300, 970, 345}, light);
    EXPECT_GT(english, 720);
    EXPECT_LT(english, 793);
    EXPECT_GT(deutsch, 860);
    EXPECT_LT(deutsch, 933);
}

TEST(OverlapsBinary, TeaserCloudsAreRoundAtTheBottom)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "docs");
    std::ofstream(dir.path() / "docs" / "config.txt") << "options_music 0\n";
    std::ofstream(dir.path() / "docs" / "main_game_2_save.xml")
        << R"(<Save completed="0" save_version="2" episode_version="0"><Unlocked value="1"/><CanOpened value="1"/></Save>)";
    const std::string input = (dir.path() / "input.txt").string();
    std::ofstream(input) << tap(45, 512, 548)
                         << "130 down 692 250\n131 move 592 250\n132 move 492 250\n133 move 392 250\n"
                            "134 move 392 250\n135 up 392 250\n"
                         << tap(200, 692, 576);
    const std::string shot = (dir.path() / "teaser.png").string();
    const gamerun::GameRun run = gamerun::runGame(dir, "--frames 300 --seed 2 --log notice --input '" + input +
                                                           "' --screenshot-at 290:'" + shot + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.output.find("screen requested: Teaser"), std::string::npos) << run.output;
    host::Pixels pixels;
    ASSERT_TRUE(host::readPng(shot, pixels));
    // The first cloud drifts about x 80..300; its lowest row of cloud is a short chord.
    const auto cloud = [](std::uint32_t p) { return channel(p, 0) > 200 && channel(p, 1) > 200; };
    int widest = 0;
    int last = 0;
    for (int y = 80; y < 230; ++y) {
        int width = 0;
        for (int x = 0; x < 420; ++x)
            width += cloud(pixels.at(x, y)) ? 1 : 0;
        widest = std::max(widest, width);
        if (width > 0)
            last = width;
    }
    EXPECT_GT(widest, 120);
    EXPECT_LT(last, 20) << "cut flat";
}

TEST(OverlapsBinary, PortraitMenusAndPlayScreenKeepWithinTheWindow)
{
    // Play, the play menu's intro; the first garden: the log by its tile and back, the hint
    // dialog, its first row's buy: the shop, whose first visit's gift box is closed.
    const Replay replay("768x1024", 520,
                        tap(45, 384, 708) + tap(200, 384, 796) + tap(320, 60, 972) + tap(350, 60, 972) +
                            tap(380, 164, 972) + tap(420, 391, 614) + tap(470, 384, 674),
                        {190, 310, 340, 400, 510});
    ASSERT_EQ(replay.run().exitCode, 0) << replay.run().output;

    // The play menu: the mountains reach both edges and the bottom; the mascot stands on them,
    // nothing of it at the window's top.
    const host::Pixels menu = replay.shot(190);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{20, 1000}, {748, 1000}, {384, 1018}})
        EXPECT_TRUE(near(menu.at(x, y), 0x25184A, 8)) << x << "," << y << " " << std::hex << menu.at(x, y);
    const auto mascot = [](std::uint32_t p) { return near(p, 0x3592BC, 25); };
    EXPECT_EQ(share(menu, {0, 0, 768, 16}, mascot), 0.0);
    EXPECT_GT(share(menu, {560, 780, 768, 1024}, mascot), 0.05);

    // The toolbar's first tile shows the log's icon and opens the log over the field.
    const host::Pixels game = replay.shot(310);
    EXPECT_GT(share(game, {40, 950, 80, 994}, [](std::uint32_t p) { return near(p, 0xF3E6C0, 30); }), 0.1);
    const host::Pixels log = replay.shot(340);
    EXPECT_GT(share(log, {80, 96, 690, 99},
                    [](std::uint32_t p) { return channel(p, 0) > 180 && channel(p, 1) > 140 && channel(p, 2) < 120; }),
              0.3)
        << "the log panel's rim";
    EXPECT_LT(share(log, {342, 426, 426, 510},
                    [](std::uint32_t p) { return channel(p, 2) > 180 && channel(p, 2) > channel(p, 0) + 60; }),
              0.05)
        << "the group tile under the open log";

    // The hint dialog's left border on screen.
    const host::Pixels dialog = replay.shot(400);
    EXPECT_GT(share(dialog, {0, 600, 2, 800}, [](std::uint32_t p) { return near(p, 0x8FA6D8, 20); }), 0.8);
    // The shop's list centred.
    const host::Pixels shop = replay.shot(510);
    ASSERT_NE(replay.run().output.find("screen requested: Shop"), std::string::npos) << replay.run().output;
    int left = -1;
    int right = -1;
    for (int x = 0; x < 768; ++x)
        if (near(shop.at(x, 200), 0x24487A, 6)) {
            left = left < 0 ? x : left;
            right = x;
        }
    ASSERT_GE(left, 0);
    EXPECT_LE(std::abs(left - (767 - right)), 2) << left << " " << right;
}
