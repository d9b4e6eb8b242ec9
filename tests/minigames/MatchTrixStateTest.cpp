/*
 * Checks the falling game's state without drawing anything: its save text, level table,
 * difficulty, pause counter and score arithmetic. One sample save is written to text and parsed
 * back, and handwritten texts then probe what the parser refuses or repairs. Levels are built
 * first and have their completed flags set from a save afterwards; the current level and survival
 * mode are both read from those flags. The remaining tests feed in values at the edges, such as an
 * unmatched release or a sum past the end of its type.
 */
#include "core/text/KeyValueMap.h"
#include "minigames/matchtrix/MatchTrixLevel.h"
#include "minigames/matchtrix/MatchTrixSave.h"
#include "minigames/matchtrix/MatchTrixScore.h"
#include "minigames/matchtrix/MiniGameBestScore.h"
#include "minigames/matchtrix/Pause.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// A 2 x 2 field, so contents and flags hold four entries each, one per cell. The second cell is
// empty in both lists, which makes the tests cover a gap in the middle. The two score fields
// differ, so mixing them up would show.
MatchTrixSave sample()
{
    MatchTrixSave save;
    save.level = "2";
    save.score = 180;
    save.gridWidth = 2;
    save.gridHeight = 2;
    save.playedTime = 12.5f;
    save.contents = {"Fire", "", "Water", "Mud"};
    save.flags = {"0", "", "2", "0"};
    save.tutorial = {"startup"};
    save.openAtLevelStart = {"Air", "Earth"};
    save.scoresAtLevelStart = 30;
    save.foundElts = {"Air", "Earth", "Fire"};
    save.swapElement = "Seed";
    return save;
}

TEST(MatchTrixSave, KeysAreWrittenInOrderWithListsJoinedByTheGraveAccent)
{
    // The keys come out in alphabetical order. The empty cell is still written, as two graves in a
    // row, because an entry's place in the list is its cell.
    EXPECT_EQ(sample().toText(), "contents = Fire``Water`Mud;flags = 0``2`0;foundElts = Air`Earth`Fire;gridHeight = 2;"
                                 "gridWidth = 2;level = 2;openAtLevelStart = Air`Earth;playedTime = 12.500000000;"
                                 "score = 180;scoresAtLevelStart = 30;survivalMode = 0;swapElement = Seed;"
                                 "tutorial = startup;version = 1.6;");
    // An empty list leaves out its key altogether instead of writing it without a value.
    MatchTrixSave bare = sample();
    bare.tutorial.clear();
    EXPECT_EQ(bare.toText().find("tutorial"), std::string::npos);
}

TEST(MatchTrixSave, ReadsBackWhatItWrote)
{
    // The two numbers are the size of the field the save is to be loaded into, and must agree with
    // the size stored in the text.
    const auto read = MatchTrixSave::fromText(sample().toText(), 2, 2);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->level, "2");
    EXPECT_FALSE(read->survivalMode);
    EXPECT_EQ(read->score, 180);
    EXPECT_FLOAT_EQ(read->playedTime, 12.5f);
    // If splitting dropped the empty entry, Water would slide from the third cell into the second.
    EXPECT_EQ(read->contents, (std::vector<std::string>{"Fire", "", "Water", "Mud"}));
    EXPECT_EQ(read->flags, (std::vector<std::string>{"0", "", "2", "0"}));
    EXPECT_EQ(read->tutorial, std::vector<std::string>{"startup"});
    EXPECT_EQ(read->openAtLevelStart, (std::vector<std::string>{"Air", "Earth"}));
    EXPECT_EQ(read->scoresAtLevelStart, 30);
    EXPECT_EQ(read->foundElts, (std::vector<std::string>{"Air", "Earth", "Fire"}));
    EXPECT_EQ(read->swapElement, "Seed");
}

TEST(MatchTrixSave, VersionSizeAndBadNumbersDecideWhatIsRead)
{
    struct Case {
        const char* text;
        // The size of the current field, compared with the one in the text.
        int width, height;
        bool accepted;
    };
    // A text is accepted when either version key says 1.6 and both sizes are present and match.
    // Matching alone is not enough: 100000 x 100000 is refused, and so is -2 x -3, although its
    // product is a plausible 6 cells.
    const Case cases[] = {
        {"version = 1.6;gridWidth = 6;gridHeight = 7;", 6, 7, true},
        {"formatVersion = 1.6;gridWidth = 6;gridHeight = 7;", 6, 7, true},
        // Another version beside the old key is still ours.
        {"version = 1.5;formatVersion = 1.6;gridWidth = 6;gridHeight = 7;", 6, 7, true},
        {"version = 1.5;gridWidth = 6;gridHeight = 7;", 6, 7, false},
        {"gridWidth = 6;gridHeight = 7;", 6, 7, false},
        {"", 6, 7, false},
        // Made on a 6 × 7 field, read after the layout changed it to 7 × 7.
        {"version = 1.6;gridWidth = 6;gridHeight = 7;", 7, 7, false},
        {"version = 1.6;gridHeight = 7;", 6, 7, false},
        {"version = 1.6;gridWidth = 100000;gridHeight = 100000;", 100000, 100000, false},
        {"version = 1.6;gridWidth = -2;gridHeight = -3;", -2, -3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchTrixSave::fromText(c.text, c.width, c.height).has_value(), c.accepted) << c.text;

    // Bad numbers do not reject the save. Words and nan read as 0, while 1e30 is held at the
    // largest 32-bit integer.
    const auto odd = MatchTrixSave::fromText("version = 1.6;gridWidth = 6;gridHeight = 7;score = lots;playedTime = nan;"
                                             "scoresAtLevelStart = 1e30;",
                                             6, 7);
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(odd->score, 0);
    EXPECT_EQ(odd->playedTime, 0.0f);
    EXPECT_EQ(odd->scoresAtLevelStart, 2147483647);
    // A fraction is cut off, not rounded: 41.9 reads as 41.
    const auto whole =
        MatchTrixSave::fromText("version = 1.6;gridWidth = 6;gridHeight = 7;scoresAtLevelStart = 41.9;", 6, 7);
    EXPECT_EQ(whole->scoresAtLevelStart, 41);
}

TEST(MatchTrixLevels, TableThresholdsAndFactors)
{
    // The argument becomes the last level's threshold; the first two stay at 10 and 40.
    const std::vector<MatchTrixLevel> levels = buildMatchTrixLevels(122);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].name, "1");
    EXPECT_EQ(levels[0].threshold, 10);
    EXPECT_FLOAT_EQ(levels[0].factor, 0.3f);
    EXPECT_EQ(levels[0].info, "");
    EXPECT_EQ(levels[1].threshold, 40);
    EXPECT_EQ(levels[1].info, "MT_LVL_02_INFO"); // no localization: the key
    EXPECT_EQ(levels[2].threshold, 122);
    EXPECT_EQ(levels[2].info, "MT_LVL_03_INFO");
    EXPECT_EQ(currentMatchTrixLevel(levels)->name, "1");
    // An empty table has no current level, so callers get a null pointer.
    EXPECT_EQ(currentMatchTrixLevel({}), nullptr);
}

TEST(MatchTrixLevels, SavedLevelSetsTheFlags)
{
    struct Case {
        const char* level;
        bool survival;
        // The expected flags, one for each of the three levels.
        std::vector<bool> completed;
        const char* current;
    };
    // Levels before the saved one count as completed: "3" completes the first two. With all three
    // completed there is no open level left, and the last one stays current.
    const Case cases[] = {
        {"1", false, {false, false, false}, "1"},
        {"2", false, {true, false, false}, "2"},
        {"3", false, {true, true, false}, "3"},
        // An unknown level is survival.
        {"7", false, {true, true, true}, "3"},
        {"", false, {true, true, true}, "3"},
        {"1", true, {true, true, true}, "3"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, since applying a save changes the flags in place.
        std::vector<MatchTrixLevel> levels = buildMatchTrixLevels(100);
        applySavedMatchTrixLevel(levels, c.level, c.survival);
        std::vector<bool> completed;
        for (const MatchTrixLevel& level : levels)
            completed.push_back(level.completed);
        EXPECT_EQ(completed, c.completed) << c.level;
        EXPECT_EQ(currentMatchTrixLevel(levels)->name, c.current) << c.level;
        // Survival is expected exactly when all three levels are completed, whether that came from
        // the saved flag or from an unknown level name.
        EXPECT_EQ(isMatchTrixSurvival(levels), c.completed == std::vector<bool>(3, true)) << c.level;
    }
}

TEST(MatchTrixDifficulty, SharesAreAveragedAndHeldUnderTheLevelFactor)
{
    MatchTrixLevel first;
    first.threshold = 10;
    first.factor = 0.3f;
    MatchTrixLevel second;
    // The factor keeps its default here, so the higher averages below are not cut at 0.3.
    second.threshold = 40;
    struct Case {
        const MatchTrixLevel* level;
        MatchTrixDifficultyInput input;
        float expected;
    };
    // Four shares are averaged: time / 180, found / threshold, twice the drops / window, and the
    // last input as it is. For the fourth case that is 0.5, 20 / 40 = 0.5, 2 x 1 / 5 = 0.4 and
    // 0.5. 400 found of 40 is a share of 10, an average of 2.5, and is held at 1. The last case
    // shows the limits on single shares: -5 s counts as 0 and 2.0 as 1, which gives 0.25.
    const Case cases[] = {
        // An empty field at the start of level 1 without drops: min(0.3, (found / 10 + 1) / 4).
        {&first, {0.0f, 0, 0.0f, 5.0f, 1.0f}, std::min(0.3f, (0.0f / 10 + 1) / 4)},
        {&first, {0.0f, 2, 0.0f, 5.0f, 1.0f}, std::min(0.3f, (2.0f / 10 + 1) / 4)},
        {&first, {0.0f, 5, 0.0f, 5.0f, 1.0f}, 0.3f},
        // Time counts up to 180 s, drops twice per second of the window.
        {&second, {90.0f, 20, 1.0f, 5.0f, 0.5f}, (0.5f + 0.5f + 0.4f + 0.5f) / 4},
        {&second, {900.0f, 0, 0.0f, 5.0f, 0.0f}, 0.25f},
        // The found share is not clamped; the level's factor holds it.
        {&second, {0.0f, 400, 0.0f, 5.0f, 0.0f}, 1.0f},
        {&second, {-5.0f, 0, 0.0f, 5.0f, 2.0f}, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(matchTrixDifficulty(*c.level, c.input), c.expected);
}

// Counts the hook calls, so a test can tell a change of the pause count from a change between
// running and paused.
class CountingPause : public Pause {
public:
    int pausedCalls = 0;
    int resumedCalls = 0;

protected:
    void paused() override { ++pausedCalls; }
    void resumed() override { ++resumedCalls; }
};

TEST(MatchTrixPause, HooksHearTheFirstPauseAndTheLastReleaseAndTheCountStaysAtZero)
{
    CountingPause pause;
    // A release without a pause must not take the count to -1, or the next pause would merely
    // bring it back to 0 and the game would run on.
    pause.setPaused(false);
    EXPECT_EQ(pause.getPauseCount(), 0);
    EXPECT_EQ(pause.resumedCalls, 0);
    pause.setPaused(true);
    // Nested pause: the count rises, but the hook is not called again, and one release is then not
    // enough to resume.
    pause.setPaused(true);
    EXPECT_TRUE(pause.isPaused());
    EXPECT_EQ(pause.pausedCalls, 1);
    pause.setPaused(false);
    EXPECT_TRUE(pause.isPaused());
    EXPECT_EQ(pause.resumedCalls, 0);
    pause.setPaused(false);
    EXPECT_FALSE(pause.isPaused());
    EXPECT_EQ(pause.resumedCalls, 1);
}

} // namespace

namespace {

// Scores near the top of their type once wrapped to negative numbers on the game-over box.
TEST(MiniGameScore, SumsStopAtTheEndsOfTheType)
{
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t score;
        // Wider than the score, so points beyond the 32-bit range can be passed without wrapping
        // first.
        std::int64_t points;
        std::int32_t sum;
    };
    // Each end is tried at the limit or one past it: top - 10 plus 10 reaches the top exactly,
    // plus 11 stops there, and bottom + 5 minus 6 stops at the bottom. Sums within the range are
    // left exact.
    const Case cases[] = {
        {0, 10, 10}, {top - 10, 10, top}, {top - 10, 11, top}, {top, top, top}, {bottom + 5, -6, bottom},
        {-5, 10, 5}, {top, -top, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MiniGameBestScore::addSaturated(c.score, c.points), c.sum) << c.score << " + " << c.points;
}

TEST(MiniGameScore, TheFallingGamesScoreAndPendingPointsStopAtTheTop)
{
    MatchTrixScore score;
    // Both start closer to the top than the 150 points of the blast: the score has room for 100,
    // the pending points for 20.
    score.setScore(std::numeric_limits<int>::max() - 100);
    score.setPending(std::numeric_limits<int>::max() - 20);
    score.add(2); // a blast, 150 points
    EXPECT_EQ(score.getScore(), std::numeric_limits<int>::max());
    EXPECT_EQ(score.getPending(), std::numeric_limits<int>::max());
    // Adding to a score already at the top leaves it there.
    score.addPoints(300);
    EXPECT_EQ(score.getScore(), std::numeric_limits<int>::max());
    score.setScore(5);
    // A kind without points changes nothing, so the 5 set just before remains.
    score.add(9); // unknown kind
    EXPECT_EQ(score.getScore(), 5);
}

} // namespace
