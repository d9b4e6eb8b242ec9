// The play menu's intro in the game binary: a replayed player taps play; while the mascot
// is in the air its glow is gone and both hands are up, and the title still waits at the
// top, large; later the mascot, turned round, waves with its other hand in its glow and the
// title has dropped into its place.

#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// Window pixels of a 1024 × 768 run. The play menu is active from frame 102 on (the tap at
// 46, the main menu's fly-out, the crossfade), so its intro's time at frame f is
// (f - 102) / 60 s.
constexpr int kInAir = 165;  // 1.05 s: jumping (landed at 0.6 s, glow off 0.9 to 1.4 s)
constexpr int kWaving = 240; // 2.3 s: turned round at 1.6 s, waving from 1.6 s
// The hands (inside their discs).
constexpr Area kLeftHandUp{164, 538, 178, 551};
constexpr Area kRightHandUp{320, 530, 334, 543};
constexpr Area kWavingHand{187, 573, 201, 587};
constexpr Area kRestingHand{314, 630, 327, 644};
// Around the body, where only the glow shows.
constexpr Area kGlow{160, 600, 340, 700};
// The title's glyphs at the start of its slide (scaled 1.25 at y 4) and at its end (y 52),
// inside the column's border.
constexpr Area kTitleStart{30, 25, 350, 41};
constexpr Area kTitleEnd{30, 72, 350, 88};

using PixelTest = std::function<bool(std::uint32_t)>;

bool hand(std::uint32_t p)
{
    return channel(p, 0) > 200 && channel(p, 1) > 160 && channel(p, 2) < 170;
}

// The additive yellow glow over the column's purple: red above blue; not a hand.
bool glow(std::uint32_t p)
{
    return channel(p, 0) > channel(p, 2) + 10 && channel(p, 0) < 200;
}

bool gold(std::uint32_t p)
{
    const int r = channel(p, 0), g = channel(p, 1), b = channel(p, 2);
    return r > 180 && g > 100 && r > b + 80;
}

double share(const host::Pixels& pixels, const Area& a, const PixelTest& test)
{
    int hits = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x)
            hits += test(pixels.at(x, y)) ? 1 : 0;
    return static_cast<double>(hits) / a.size();
}

host::Pixels shot(const std::string& path)
{
    host::Pixels pixels;
    EXPECT_TRUE(host::readPng(path, pixels)) << path;
    return pixels;
}

} // namespace

TEST(MascotBinary, PlayMenuIntroShowsTheMascotInTwoPosesAndTheTitleAtItsKeyframedPlaces)
{
    testsupport::TempDir dir;
    const std::string input = (dir.path() / "input.txt").string();
    std::ofstream(input) << "# play\n45 down 512 548\n46 up 512 548\n";
    std::string shots;
    for (int frame : {kInAir, kWaving})
        shots += " --screenshot-at " + std::to_string(frame) + ":'" + (dir.path() / "").string() + "f" +
                 std::to_string(frame) + ".png'";
    const GameRun run = runGame(dir, "--frames 250 --seed 3 --log verbose --input '" + input + "'" + shots);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("OF_ERROR"), std::string::npos) << run.output;

    // The keyframed event commands the jump; the jump's keyed event reaches the application.
    const std::size_t command = run.output.find("event: e_mascot");
    ASSERT_NE(command, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("event: mascot_landed", command), std::string::npos) << run.output;

    const auto at = [&](int frame) { return shot((dir.path() / ("f" + std::to_string(frame) + ".png")).string()); };
    const host::Pixels inAir = at(kInAir);
    const host::Pixels waving = at(kWaving);
    ASSERT_EQ(inAir.width, 1024);
    ASSERT_EQ(waving.width, 1024);

    struct Case {
        const char* what;
        Area area;
        PixelTest test;
        double inAirAtLeast, inAirAtMost, wavingAtLeast, wavingAtMost;
    };
    const Case cases[] = {
        {"left hand up", kLeftHandUp, hand, 0.9, 1.0, 0.0, 0.02},
        {"right hand up", kRightHandUp, hand, 0.9, 1.0, 0.0, 0.02},
        {"waving hand, turned round", kWavingHand, hand, 0.0, 0.02, 0.9, 1.0},
        {"resting hand", kRestingHand, hand, 0.0, 0.02, 0.9, 1.0},
        {"glow", kGlow, glow, 0.0, 0.01, 0.1, 1.0},
        {"title at the start of its slide", kTitleStart, gold, 0.2, 1.0, 0.0, 0.05},
        {"title at the end of its slide", kTitleEnd, gold, 0.0, 0.05, 0.2, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double air = share(inAir, c.area, c.test);
        const double wave = share(waving, c.area, c.test);
        EXPECT_GE(air, c.inAirAtLeast);
        EXPECT_LE(air, c.inAirAtMost);
        EXPECT_GE(wave, c.wavingAtLeast);
        EXPECT_LE(wave, c.wavingAtMost);
    }
}
