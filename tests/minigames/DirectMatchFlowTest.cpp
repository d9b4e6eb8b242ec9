/*
 * Plays the game through its outer calls: touches, timed hints, the tutorial's slowdown, levels,
 * score, saving and loading. Touch tests send screen points and read the outcome from the match
 * queue and from the cells a swap empties. Save tests attach a game with readElements, install the
 * test tables, build the levels and only then save or load; the saved text travels through the
 * game's userData property. Other tests leave the game out or swap in a localization for as long
 * as the levels are built.
 */
#include "DirectMatchFixture.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "core/text/KeyValueMap.h"
#include "game/Game.h"
#include "minigames/directmatch/Tutorial.h"
#include "minigames/matchtrix/MiniGameBestScore.h"

#include <cmath>

namespace {

using namespace directmatchtest;

using DirectMatchFlow = DirectMatchTest;

// A game whose saves are counted instead of written.
class CountingGame : public Game {
public:
    // Counting in place of writing lets a test see that a save was asked for, while the text
    // itself can still be read from the game's properties.
    void save() override { ++saves; }
    int saves = 0;
};

TEST_F(DirectMatchFlow, SwipesPastFiveUnitsSwapTowardTheLongerTravel)
{
    // The start cell is (2, 6). The longer travel picks the axis and its sign the direction: (-6,
    // 2) goes left to (1, 6), while (1, -6) goes up to (2, 5).
    struct Case {
        const char* what;
        int dx, dy;
        bool swapped;
        CellPos partner; // the cell left empty by the swap besides the start
    } const cases[] = {
        {"5 units: nothing", 5, 0, false, {}},
        {"6 right", 6, 0, true, {3, 6}},
        {"6 left", -6, 2, true, {1, 6}},
        {"6 up", 1, -6, true, {2, 5}},
        {"ties are vertical", -6, -6, true, {2, 5}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh engine, because a running swap blocks further touches. The test
        // framework calls SetUp and TearDown around the body as well; TearDown only clears
        // pointers, so the second call finds them empty.
        SetUp();
        fill({"", "", "", "", "", "SSSSSS", "SSSSSS"});
        const ofPoint start = engine->geometry().cellCentre(CellPos{2, 6});
        const auto x = static_cast<std::int32_t>(start.x);
        const auto y = static_cast<std::int32_t>(start.y);
        EXPECT_TRUE(engine->fieldTouchDown(x, y));
        EXPECT_EQ(engine->fieldTouchMoved(x + c.dx, y + c.dy), c.swapped) << c.what;
        EXPECT_EQ(engine->matchQueue().size(), c.swapped ? 1u : 0u) << c.what;
        if (c.swapped) {
            // Both tiles leave the settled grid as soon as the swap is queued, so the two cells
            // read as empty without a single frame being run.
            EXPECT_EQ(nameAt(2, 6), "") << c.what;
            EXPECT_EQ(nameAt(c.partner.x, c.partner.y), "") << c.what;
        }
        TearDown();
    }
}

TEST_F(DirectMatchFlow, SwipesFromOutsideTheFieldDoNothing)
{
    fill({"SSSSSS"});
    // CellPos only carries a screen point here, not a cell. Row 6 is centred on y 373 and cells
    // are 52 units high, so the field ends at 399 and a start at y 400 lies just below it.
    for (const CellPos start : {CellPos{2, 40}, CellPos{40, 2}, CellPos{30, 400}, CellPos{400, 61}}) {
        engine->fieldTouchDown(start.x, start.y);
        // The travel of 20 units is well past the limit of 5 and ends inside the field for some
        // starts, so it is the starting point that rules the swipe out.
        EXPECT_FALSE(engine->fieldTouchMoved(start.x + 20, start.y)) << start.x << "," << start.y;
        engine->fieldTouchUp(start.x + 20, start.y);
    }
    EXPECT_TRUE(engine->matchQueue().empty());
}

TEST_F(DirectMatchFlow, TapsSelectSwapNeighboursAndMoveTheSelection)
{
    fill({"", "", "", "", "", "SSSSSS", "SSSSSS"});
    const auto tap = [this](int x, int y) {
        const ofPoint p = engine->geometry().cellCentre(CellPos{x, y});
        engine->fieldTouchDown(static_cast<int>(p.x), static_cast<int>(p.y));
        // The finger lifts 2 and 3 units away from where it went down, within the 5 units that
        // still count as a tap.
        engine->fieldTouchUp(static_cast<int>(p.x) + 2, static_cast<int>(p.y) - 3);
    };
    tap(2, 6);
    EXPECT_EQ(engine->getSelectedCell(), (CellPos{2, 6}));
    RenderedMatch2Element* selected = engine->settledGrid().at(2, 6).tile;
    // A sixteenth of a second is half a rock of the selection's shake, where it stands at its high
    // angle. At the start it would be at the low one.
    selected->update(1.0f / 16.0f);
    EXPECT_NEAR(selected->getRotation(), graphic::kPi / 16.0f, 1e-4f); // wobbling
    tap(3, 5); // diagonal: the selection moves, the old tile rests
    EXPECT_EQ(engine->getSelectedCell(), (CellPos{3, 5}));
    // Moving the selection has to put the old tile upright again; stopping the shake alone would
    // leave it tilted.
    EXPECT_FLOAT_EQ(selected->getRotation(), 0.0f);
    EXPECT_TRUE(engine->matchQueue().empty());
    tap(3, 6); // below: a swap
    // The cell (-1, -1) stands for no selection. A swap clears the selection, so the next tap
    // after it starts afresh.
    EXPECT_EQ(engine->getSelectedCell(), (CellPos{-1, -1}));
    EXPECT_EQ(engine->matchQueue().size(), 1u);
    // While the swap runs, taps and swipes do nothing.
    tap(0, 6);
    EXPECT_EQ(engine->getSelectedCell(), (CellPos{-1, -1}));
}

TEST_F(DirectMatchFlow, HintsAfterTenSecondsThenEveryEleven)
{
    SoundLog log;
    // Fire beside Water in the bottom row is the only reacting pair, which gives the hint
    // something to show.
    fill({"", "", "", "", "", "SSSSSS", "FWSSSS"});
    run(9.9f);
    EXPECT_EQ(log.count("hint"), 0);
    run(0.2f);
    EXPECT_EQ(log.count("hint"), 1);
    // The second interval is one second longer than the first: the hint that came by 10.1 s is not
    // repeated at 21.0 s but is there by 21.2 s.
    run(10.9f);
    EXPECT_EQ(log.count("hint"), 1);
    run(0.2f);
    EXPECT_EQ(log.count("hint"), 2);
}

TEST_F(DirectMatchFlow, TheTutorialSlowsTheFieldButNotTheAutosave)
{
    engine->tutorial().reset();
    engine->tutorial().requestStep("match");
    // Without this the countdown checks would measure normal speed and say nothing about the
    // slowdown.
    ASSERT_TRUE(engine->tutorial().slowsTime());
    fill({"", "", "", "", "", "SSSSSS", "FWSSSS"});
    run(10.0f);
    // 10 s of frames are 1.5 s of field time: no hint yet, the autosave counted 10 s.
    EXPECT_NEAR(engine->getHintCountdown(), 10.0f - 1.5f, 0.01f);
    // The autosave countdown starts at 60 s and loses the full 10 s of frame time, where the hint
    // countdown loses 10 * 0.15 = 1.5 s.
    EXPECT_NEAR(engine->getAutosaveCountdown(), 50.0f, 0.01f);
}

TEST_F(DirectMatchFlow, LevelsEndAtThirtySixtyAHundredAndEverything)
{
    CountingGame game;
    engine->readElements(&game); // the level table counts the game's visible elements
    engine->setTables(testElements(), testReactions());
    // The reference is taken before the levels are built and read afterwards, so buildLevels has
    // to refill the engine's own vector for this to see the result.
    const std::vector<LayoutMatchDirect::Level>& levels = engine->levels();
    engine->buildLevels();
    ASSERT_EQ(levels.size(), 5u);
    const int thresholds[] = {30, 60, 100, 0, 0};
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_EQ(levels[i].threshold, thresholds[i]) << i;
    // No localization is installed in this test, and the text key itself then serves as the
    // level's text.
    EXPECT_EQ(levels[0].info, "BEJ_LVL_01_INFO");
    EXPECT_EQ(levels[4].info, "");
}

TEST_F(DirectMatchFlow, VoidOpensOnceAtAHundred)
{
    std::vector<std::string> names(99);
    for (int i = 0; i < 99; ++i)
        names[static_cast<std::size_t>(i)] = "E" + std::to_string(i);
    // checkVoid counts names; the table need not hold them.
    for (const int count : {99, 100}) {
        SetUp();
        std::vector<std::string> opened(names.begin(), names.end());
        if (count == 100)
            opened.push_back("Steam");
        // The names E0 to E98 make 99, one short of the limit; Steam makes the hundredth.
        engine->setOpened(opened);
        LayoutMatchDirect& e = *engine;
        e.checkVoid();
        // The second call sees 101 names, Void among them, and must not add it again.
        e.checkVoid();
        const auto voids = std::count(e.opened().begin(), e.opened().end(), "Void");
        EXPECT_EQ(voids, count == 100 ? 1 : 0) << count;
        TearDown();
    }
}

TEST_F(DirectMatchFlow, TheSaveListsItsKeysInByteOrderAndComesBack)
{
    CountingGame game;
    engine->readElements(&game);
    engine->setTables(testElements(), testReactions());
    engine->buildLevels();
    engine->newGame();
    // Cells are saved column by column from the top. Column 0 has Steam in row 5 and Fire in row
    // 6, so it is written as five empty names, Steam, Fire; column 1 follows in the same way.
    fill({"", "", "", "", "", "SSSSSS", "FWSSSS"});
    engine->save();
    EXPECT_EQ(game.saves, 1);
    const std::string text = game.getProperty("userData");
    const std::vector<std::string> order = {"fieldContents",
                                            "level",
                                            "openedElements",
                                            "score",
                                            "tutorial_chain",
                                            "tutorial_match",
                                            "tutorial_new_element",
                                            "tutorial_nomatch",
                                            "tutorial_rockz",
                                            "tutorial_startup",
                                            "version"};
    std::size_t at = 0;
    for (const std::string& key : order) {
        // Each search starts behind the key found before it, so a key that is present but out of
        // order fails as well as a missing one.
        const std::size_t found = text.find(key + " = ", at);
        ASSERT_NE(found, std::string::npos) << key << " in " << text;
        at = found + key.size();
    }
    const KeyValueMap map(text);
    EXPECT_EQ(map.getString("version", ""), "1.0");
    EXPECT_EQ(map.getString("openedElements", ""), "Fire,Water,Earth,Air,Sun,Steam,Lava,Energy,Mud,Rain,Dust");
    // Column by column: column 0 is six empty cells, then Fire at the bottom.
    EXPECT_EQ(map.getString("fieldContents", "").substr(0, 22), ",,,,,Steam,Fire,,,,,,S");

    // A new engine on the same game restores the field.
    LayoutMatchDirect restored;
    restored.readElements(&game);
    restored.setTables(testElements(), testReactions());
    // The fixture sizes the grids of its own engine only. This one needs the same size before load
    // can place tiles in it.
    restored.settledGrid().resize(6, 7);
    restored.fallingGrid().resize(6, 7);
    restored.buildLevels();
    ASSERT_TRUE(restored.load());
    ASSERT_NE(restored.settledGrid().at(0, 6).tile, nullptr);
    EXPECT_EQ(restored.settledGrid().at(0, 6).tile->getName(), "Fire");
    EXPECT_EQ(restored.settledGrid().at(1, 6).tile->getName(), "Water");
    // Empty saved cells come back as opened elements.
    ASSERT_NE(restored.settledGrid().at(0, 0).tile, nullptr);
    // The refill is random, so the test can only ask that the name is one of the opened elements.
    const std::string refilled = restored.settledGrid().at(0, 0).tile->getName();
    EXPECT_NE(std::find(engine->opened().begin(), engine->opened().end(), refilled), engine->opened().end());
    EXPECT_EQ(restored.opened(), engine->opened());
}

TEST_F(DirectMatchFlow, SavesThatDoNotFitStartANewRun)
{
    // The field has 6 * 7 = 42 cells, and 42 names need 41 commas; 40 commas make 41 names and the
    // save is refused. The version is checked before anything is taken over, while the level is
    // already set when the cell count fails, hence level 2 with a failed load. A case that does
    // not load lists no passed flags to compare.
    struct Case {
        const char* what;
        std::string text;
        bool loads;
        int level;
        std::vector<bool> passed;
    } const cases[] = {
        {"no version", "score = 5;", false, 0, {}},
        {"another version", "version = 1.1; fieldContents = " + std::string(41, ','), false, 0, {}},
        {"one cell short", "version = 1.0; level = 2; fieldContents = " + std::string(40, ','), false, 2, {}},
        {"level 2 passes 0 and 1",
         "version = 1.0; level = 2; fieldContents = " + std::string(41, ','),
         true,
         2,
         {true, true, false, false, false}},
        {"a level past the table is the last",
         "version = 1.0; level = 99; fieldContents = " + std::string(41, ','),
         true,
         4,
         {true, true, true, true, false}},
        {"a bad level number reads as 0",
         "version = 1.0; level = 2x; fieldContents = " + std::string(41, ','),
         true,
         0,
         {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        CountingGame game;
        game.setProperty("userData", c.text);
        engine->readElements(&game);
        engine->setTables(testElements(), testReactions());
        engine->buildLevels();
        EXPECT_EQ(engine->load(), c.loads) << c.what;
        EXPECT_EQ(engine->getLevelIndex(), c.level) << c.what;
        for (std::size_t i = 0; i < c.passed.size(); ++i)
            EXPECT_EQ(engine->levels()[i].passed, c.passed[i]) << c.what << " " << i;
        // The engine is shared by all cases and a refused save may leave the level as it was, so
        // it is put back to 0 for the next one.
        engine->setLevelIndex(0);
    }
}

TEST_F(DirectMatchFlow, SavedNamesThatAreNotOpenedBecomeOpenedOnes)
{
    CountingGame game;
    std::string cells = "Cloud,Ghost";
    // The two names bring one comma and the loop adds 40, which makes the 41 commas of a full
    // field.
    for (int i = 2; i < 42; ++i)
        cells += ",";
    game.setProperty("userData", "version = 1.0; openedElements = Fire, Water ,Ghost,Beer; fieldContents = " + cells);
    // Beer is the adult element of the test table, so the option has to be on before the save is
    // loaded for the name to be dropped.
    setKidsSafe(true);
    engine->readElements(&game);
    engine->setTables(testElements(), testReactions());
    engine->buildLevels();
    ASSERT_TRUE(engine->load());
    const std::vector<std::string> opened = {"Fire", "Water"};
    EXPECT_EQ(engine->opened(), opened); // unknown and adult names dropped
    // Column 0 covers both kinds of replacement: rows 0 and 1 held Cloud, which is known but not
    // opened, and Ghost, which is unknown, while rows 2 to 6 were saved empty.
    for (int y = 0; y < 7; ++y) {
        const std::string name = nameAt(0, y);
        EXPECT_TRUE(name == "Fire" || name == "Water") << y << " " << name;
    }
}

// A score near the top of its type once wrapped to a negative number; it stops at the top, and
// the saved best keeps it when a new run starts lower.
TEST_F(DirectMatchFlow, AScoreNearTheTopStopsThereAndTheBestKeepsIt)
{
    CountingGame game;
    engine->readElements(&game);
    engine->setTables(testElements(), testReactions());
    engine->buildLevels();
    engine->newGame();
    engine->addScore(2147483000);
    // The sum would be 2147484000, which is 353 above the largest 32-bit signed value, so the
    // score is held at 2147483647.
    engine->addScore(1000);
    EXPECT_EQ(engine->getScore(), 2147483647);
    engine->save();
    EXPECT_EQ(MiniGameBestScore::of(&game), 2147483647);
    engine->newGame();
    engine->addScore(100);
    engine->save();
    // The social score follows the run just saved, 100, while the best score only moves upward.
    EXPECT_EQ(Game::getSocialScore(&game), 100);
    EXPECT_EQ(MiniGameBestScore::of(&game), 2147483647);
}

TEST_F(DirectMatchFlow, WithoutAGameNothingIsWritten)
{
    // readElements was never called, so the engine has no game to write to; starting a run and
    // saving must still work without one.
    engine->newGame();
    engine->save();
    EXPECT_FALSE(engine->load());
    EXPECT_EQ(engine->getGame(), nullptr);
}

} // namespace

namespace {

using namespace directmatchtest;

// The third level's text comes from data and takes one integer: a format asking for more, or
// for a text, is refused by the checked formatter; a long text is cut to 511 bytes on a
// character boundary.
TEST_F(DirectMatchTest, TheThirdLevelTextIsFormattedCheckedAndCutWhole)
{
    // With no game read, the element count put into the text is 0. In the second case 509 letters
    // and one two-byte character fill the 511 bytes exactly; the next character would reach 513
    // and is left out whole.
    struct Case {
        std::string text;
        std::string expected;
    } const cases[] = {
        {"All %d elements!", "All 0 elements!"},
        {std::string(509, 'a') + "\xc3\xa9\xc3\xa9", std::string(509, 'a') + "\xc3\xa9"},
    };
    for (const Case& c : cases) {
        device->setFile("loc/EN/interface.xml",
                        "<Localization><String name=\"BEJ_LVL_03_INFO\">" + c.text + "</String></Localization>");
        CharsetRetriever charset;
        Localization texts("loc", "EN");
        texts.setLanguage("EN", charset);
        // The level texts are made inside buildLevels, so the localization is installed just
        // before it and removed right after, ahead of the local object going out of scope.
        Localization::setInstance(&texts);
        engine->buildLevels();
        Localization::setInstance(nullptr);
        EXPECT_EQ(engine->levels()[2].info, c.expected);
        EXPECT_LE(engine->levels()[2].info.size(), 511u);
    }
    // A format that wants texts where an integer is given, and %n: the texts stay as written
    // and %n writes nowhere.
    device->setFile("loc/EN/interface.xml",
                    "<Localization><String name=\"BEJ_LVL_03_INFO\">%s %s %n</String></Localization>");
    CharsetRetriever charset;
    Localization texts("loc", "EN");
    texts.setLanguage("EN", charset);
    Localization::setInstance(&texts);
    engine->buildLevels();
    Localization::setInstance(nullptr);
    // Both %s pass through unchanged, while %n loses its percent sign and leaves a plain n.
    EXPECT_EQ(engine->levels()[2].info, "%s %s n");
}

} // namespace
