// The tutorials' bubbles and arrows stay on the screen, in the game binary, in both window shapes
// and both languages, where a new player meets them: the first combination's arrow at the first
// element (German sorts Erde first, and its bubble was cut by the left edge), the arrow that asks
// to close a wrong group (cut by the left edge, over the elements counter), the falling game's
// first two help frames (the second lay off the screen at the bottom left, the German first one
// ran off the right edge), and the first planet visit (a second arrow came down from above the
// top edge beside the planet's own, with no bubble).
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The cream inside the bubbles and the help frames' boxes, and the orange of the arrows.
bool cream(std::uint32_t p)
{
    const int r = gamerun::channel(p, 0);
    const int g = gamerun::channel(p, 1);
    const int b = gamerun::channel(p, 2);
    return r >= 240 && g >= 222 && g <= 246 && b >= 170 && b <= 214 && r - b >= 36;
}

bool orange(std::uint32_t p)
{
    const int r = gamerun::channel(p, 0);
    const int g = gamerun::channel(p, 1);
    const int b = gamerun::channel(p, 2);
    return r >= 238 && g >= 160 && g <= 192 && b >= 30 && b <= 80;
}

int countOf(const host::Pixels& pixels, const gamerun::PixelBox& box, bool (*test)(std::uint32_t))
{
    int hits = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            hits += test(pixels.at(x, y)) ? 1 : 0;
    return hits;
}

// A shot and what it shows: at least that many cream pixels (a bubble or a box), and none of
// the tutorials' colours in the window's outer band.
struct Shot {
    int frame;
    int minCream;
};

struct Place {
    const char* name;
    const char* input;
    const char* size;
    const char* language;
    int frames;
    // The last screen the run must reach, so that its shots show what they are for.
    const char* screen;
    std::vector<Shot> shots;
};

void PrintTo(const Place& place, std::ostream* out)
{
    *out << place.name;
}

class TutorialEdgesBinary : public testing::TestWithParam<Place> { };

TEST_P(TutorialEdgesBinary, BubblesAndArrowsStayInsideTheWindow)
{
    const Place& place = GetParam();
    testsupport::TempDir dir;
    testsupport::chooseLanguage(dir, place.language);
    std::string shots;
    for (const Shot& shot : place.shots)
        shots += " --screenshot-at " + std::to_string(shot.frame) + ":'" + (dir.path() / "").string() + "f" +
                 std::to_string(shot.frame) + ".png'";
    const gamerun::GameRun run =
        gamerun::runGame(dir, "--frames " + std::to_string(place.frames) + " --size " + place.size +
                                  " --seed 1 --log notice --input '" +
                                  (testsupport::dataDir() / "linux" / place.input).string() + "'" + shots);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    gamerun::expectNoLogFaults(run.output);
    EXPECT_NE(run.output.find(std::string("screen shown: ") + place.screen), std::string::npos) << run.output;
    for (const Shot& shot : place.shots) {
        const host::Pixels pixels = gamerun::readShot(dir, shot.frame);
        ASSERT_GT(pixels.width, 8);
        const int w = pixels.width;
        const int h = pixels.height;
        constexpr int kBand = 3;
        const gamerun::PixelBox edges[] = {{0, 0, w, kBand},
                                           {0, h - kBand, w, h},
                                           {0, 0, kBand, h},
                                           {w - kBand, 0, w, h}};
        const char* names[] = {"top", "bottom", "left", "right"};
        EXPECT_GE(countOf(pixels, {0, 0, w, h}, cream), shot.minCream)
            << place.name << " frame " << shot.frame << ": no bubble shows";
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(countOf(pixels, edges[i], cream), 0)
                << place.name << " frame " << shot.frame << ": a bubble runs off the " << names[i] << " edge";
            EXPECT_EQ(countOf(pixels, edges[i], orange), 0)
                << place.name << " frame " << shot.frame << ": an arrow comes from beyond the " << names[i] << " edge";
        }
    }
}

const std::vector<Place>& places()
{
    static const std::vector<Place> list{
        // The first combination's arrow at the first element (frame 330 or 390), then the first
        // planet visit (frame 1070); in German the replay taps where German sorts the elements.
        {"FirstCombinationLandscapeEN",
         "flow/first_combination_1024x768.txt",
         "1024x768",
         "EN",
         1075,
         "Planet",
         {{330, 3000}, {1070, 3000}}},
        {"FirstCombinationLandscapeDE",
         "flow/first_combination_de_1024x768.txt",
         "1024x768",
         "DE",
         1075,
         "Planet",
         {{330, 3000}, {1070, 3000}}},
        {"FirstCombinationPortraitEN",
         "flow/first_combination_768x1024.txt",
         "768x1024",
         "EN",
         1075,
         "Planet",
         {{390, 3000}, {1070, 3000}}},
        {"FirstCombinationPortraitDE",
         "flow/first_combination_de_768x1024.txt",
         "768x1024",
         "DE",
         1075,
         "Planet",
         {{390, 3000}, {1070, 3000}}},
        // A wrong group opened first.
        {"WrongGroupLandscapeEN",
         "flow/tutorial_wrong_group_1024x768.txt",
         "1024x768",
         "EN",
         320,
         "Groups",
         {{310, 3000}}},
        {"WrongGroupLandscapeDE",
         "flow/tutorial_wrong_group_1024x768.txt",
         "1024x768",
         "DE",
         320,
         "Groups",
         {{310, 3000}}},
        {"WrongGroupPortraitEN",
         "flow/tutorial_wrong_group_768x1024.txt",
         "768x1024",
         "EN",
         320,
         "Groups",
         {{310, 3000}}},
        {"WrongGroupPortraitDE",
         "flow/tutorial_wrong_group_768x1024.txt",
         "768x1024",
         "DE",
         320,
         "Groups",
         {{310, 3000}}},
        // The falling game's first and second help frames.
        {"FallingGameLandscapeEN",
         "input/matchtrix_play_1024x768.txt",
         "1024x768",
         "EN",
         312,
         "MatchTrix",
         {{290, 3000}, {310, 3000}}},
        {"FallingGameLandscapeDE",
         "input/matchtrix_play_1024x768.txt",
         "1024x768",
         "DE",
         312,
         "MatchTrix",
         {{290, 3000}, {310, 3000}}},
        {"FallingGamePortraitEN",
         "input/matchtrix_play_768x1024.txt",
         "768x1024",
         "EN",
         312,
         "MatchTrix",
         {{290, 3000}, {310, 3000}}},
        {"FallingGamePortraitDE",
         "input/matchtrix_play_768x1024.txt",
         "768x1024",
         "DE",
         312,
         "MatchTrix",
         {{290, 3000}, {310, 3000}}},
    };
    return list;
}

INSTANTIATE_TEST_SUITE_P(Places, TutorialEdgesBinary, testing::ValuesIn(places()),
                         [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

} // namespace
