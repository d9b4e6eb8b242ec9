// The game binary on the encyclopedia, replayed by touches: the main menu leads to the
// encyclopedia, which lists the opened elements and shows one with its header and quotes; a
// tap on another line rebuilds the right side.

#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using gamerun::channel;
using gamerun::GameRun;
using gamerun::Lines;
using gamerun::runGame;

struct Area {
    int x0, y0, x1, y1;
    int size() const { return (x1 - x0) * (y1 - y0); }
};

using Test = std::function<bool(std::uint32_t)>;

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

host::Pixels shot(const std::filesystem::path& path)
{
    host::Pixels pixels;
    EXPECT_TRUE(host::readPng(path.string(), pixels)) << path;
    return pixels;
}

bool near(std::uint32_t p, std::uint32_t rgb, int tolerance)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(channel(p, c) - static_cast<int>((rgb >> (16 - 8 * c)) & 0xff)) > tolerance)
            return false;
    return true;
}

// Our encyclopedia layout, in window pixels of a 1024 × 768 run.
constexpr std::uint32_t kPageBackdrop = 0x16233A;
constexpr std::uint32_t kHeaderBand = 0x2E4A78;
constexpr Area kEncyclopediaButton{712, 616, 952, 688};
constexpr Area kList{16, 116, 544, 752};
constexpr Area kHeaderElement{718, 92, 806, 192};
constexpr Area kHeaderBandArea{568, 72, 1000, 212};

} // namespace

TEST(ContentRun, EncyclopediaListsTheOpenedElementsAndShowsOne)
{
    testsupport::TempDir dir;
    const std::string input = (dir.path() / "input.txt").string();
    const int tapX = (kEncyclopediaButton.x0 + kEncyclopediaButton.x1) / 2;
    const int tapY = (kEncyclopediaButton.y0 + kEncyclopediaButton.y1) / 2;
    std::ofstream(input) << "# the encyclopedia button\n45 down " << tapX << ' ' << tapY << "\n46 up " << tapX << ' '
                         << tapY << "\n# another line of the list\n160 down 80 380\n161 up 80 380\n";
    const GameRun run = runGame(dir, "--frames 220 --seed 4 --log verbose --input '" + input + "'" +
                                         gamerun::screenshotFlags(dir, {40, 150, 215}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("OF_ERROR"), std::string::npos) << run.output;
    Lines lines(run.output);
    lines.next("command: layout Encyclopedia");
    lines.next("screen requested: Encyclopedia");

    const host::Pixels menu = shot(dir.path() / "f40.png");
    const host::Pixels page = shot(dir.path() / "f150.png");
    const host::Pixels picked = shot(dir.path() / "f215.png");
    const auto backdrop = [](std::uint32_t p) { return near(p, kPageBackdrop, 6); };
    const auto band = [](std::uint32_t p) { return near(p, kHeaderBand, 6); };
    EXPECT_LT(share(menu, kList, backdrop), 0.05) << "the main menu first";
    // The list holds pictures: much of its area is not the page's backdrop.
    EXPECT_GT(share(page, kList, backdrop), 0.3);
    EXPECT_LT(share(page, {16, 116, 544, 300}, backdrop), 0.8);
    // The right side: the header band with an element picture, and quotes below it.
    EXPECT_GT(share(page, kHeaderBandArea, band), 0.3);
    EXPECT_LT(share(page, kHeaderElement, band), 0.6) << "a picture on the band";
    EXPECT_GT(changed(page, picked, kHeaderElement), 0.2) << "another element on the right";
}
