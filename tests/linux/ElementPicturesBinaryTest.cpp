// The element pictures in the running game, in both window shapes: a replayed player opens
// the first garden of a prepared save and two of its groups; each element tile of the open
// groups shows its own plate with a picture on it, not a flat square.
#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/KeyColours.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using gamerun::channel;

struct Tile {
    const char* element;
    int x0, y0, x1, y1; // the inside of its plate, in window pixels
};

struct PicturesCase {
    const char* size;
    const char* input;
    int frames;
    std::vector<Tile> tiles;

    friend void PrintTo(const PicturesCase& c, std::ostream* os) { *os << c.size; }
};

struct Measure {
    double keyShare = 0;    // pixels in the element's key colour
    double symbolShare = 0; // pixels far from it: the symbol drawn on the plate
    std::size_t colours = 0;
};

Measure measure(const host::Pixels& pixels, const Tile& t, std::uint32_t key)
{
    Measure m;
    std::set<std::uint32_t> colours;
    int total = 0;
    int near = 0;
    int far = 0;
    for (int y = t.y0; y < t.y1; ++y)
        for (int x = t.x0; x < t.x1; ++x) {
            const std::uint32_t p = pixels.at(x, y);
            int distance = 0;
            for (int c = 0; c < 3; ++c)
                distance = std::max(distance, std::abs(channel(p, c) - static_cast<int>(key >> (16 - 8 * c) & 0xFF)));
            ++total;
            near += distance <= 8 ? 1 : 0;
            far += distance > 40 ? 1 : 0;
            colours.insert((p >> 28) << 8 | (p >> 20 & 0xF) << 4 | (p >> 12 & 0xF));
        }
    m.keyShare = static_cast<double>(near) / total;
    m.symbolShare = static_cast<double>(far) / total;
    m.colours = colours.size();
    return m;
}

class ElementPicturesBinary : public testing::TestWithParam<PicturesCase> { };

TEST_P(ElementPicturesBinary, OpenGroupsShowEachElementsPicture)
{
    const PicturesCase& c = GetParam();
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "docs");
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "main_game_1_pictures_save.xml",
                               dir.path() / "docs" / "main_game_1_save.xml");
    const std::string shot = (dir.path() / "groups.png").string();
    const gamerun::GameRun run =
        gamerun::runGame(dir, "--frames " + std::to_string(c.frames) + " --size " + c.size +
                                  " --seed 5 --log notice --resources '" + testsupport::resourcesDir().string() +
                                  "' --input '" + (testsupport::dataDir() / "linux" / c.input).string() +
                                  "' --screenshot '" + shot + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.output.find("screen requested: Groups"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("OF_ERROR"), std::string::npos) << run.output;

    host::Pixels pixels;
    ASSERT_TRUE(host::readPng(shot, pixels));
    const auto keys =
        testsupport::keyColours(testsupport::resourcesDir() / "resolution" / "1024x768" / "elements" / "elements.xml");
    for (const Tile& tile : c.tiles) {
        const Measure m = measure(pixels, tile, keys.at(tile.element));
        EXPECT_GT(m.keyShare, 0.25) << tile.element << ": its plate in its key colour";
        EXPECT_GT(m.symbolShare, 0.08) << tile.element << ": a symbol on the plate";
        EXPECT_GE(m.colours, 10u) << tile.element << ": a picture, not a flat square";
    }
}

// Where the plates of Basics (Air, Earth, Fire, Water) and of Land (Dust, Lava, Mud, Sand,
// Stone) lie: each group's first plate at its corner, each next one a step further.
struct PlateGrid {
    int basicsX, basicsY, landX, landY;
    int width, height;
    int stepX, stepY;
};

void addPlates(std::vector<Tile>& tiles, std::initializer_list<const char*> elements, int x, int y,
               const PlateGrid& grid)
{
    for (const char* element : elements) {
        tiles.push_back({element, x, y, x + grid.width, y + grid.height});
        x += grid.stepX;
        y += grid.stepY;
    }
}

PicturesCase picturesCase(const char* size, const char* input, int frames, const PlateGrid& grid)
{
    PicturesCase c{size, input, frames, {}};
    addPlates(c.tiles, {"Air", "Earth", "Fire", "Water"}, grid.basicsX, grid.basicsY, grid);
    addPlates(c.tiles, {"Dust", "Lava", "Mud", "Sand", "Stone"}, grid.landX, grid.landY, grid);
    return c;
}

// In rows in the wide window, in columns in the tall one. Each grid: the corners of Basics
// and of Land, the plate's size, the step to the next plate.
INSTANTIATE_TEST_SUITE_P(Shapes, ElementPicturesBinary,
                         testing::Values(picturesCase("1024x768", "first_garden_groups_landscape.txt", 420,
                                                      PlateGrid{29, 428, 541, 428, 54, 36, 100, 0}),
                                         picturesCase("768x1024", "first_garden_groups_portrait.txt", 540,
                                                      PlateGrid{283, 287, 411, 223, 74, 50, 0, 128})));

} // namespace
