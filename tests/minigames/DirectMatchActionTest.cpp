/*
 * Plays tile swaps, reactions and field clears on a match engine and checks tiles, score and
 * queues at chosen moments. Swaps and single reactions go through the engine's match queue and
 * advance with run() or step(); the line, cross and field clears are built directly and take their
 * tiles in the constructor. A tile being swapped or pushed is out of the settled grid meanwhile.
 * Several checks bracket a duration from both sides, so a changed animation time moves them too.
 */
#include "DirectMatchFixture.h"
#include "game/GameFlowServices.h"
#include "minigames/directmatch/DoubleReactionResultAction.h"
#include "minigames/directmatch/ShuffleClearFieldAction.h"
#include "minigames/directmatch/ShuffleLevelCompleteFieldAction.h"
#include "minigames/directmatch/SingleMatchWithReactionResultAction.h"
#include "minigames/directmatch/SingleReactionResultAction.h"
#include "minigames/directmatch/SuccessfullMatchAction.h"
#include "minigames/directmatch/TripleReactionResultAction.h"
#include "render/widgets/ButtonServices.h"

namespace {

using namespace directmatchtest;

// Records the message boxes asked for.
class BoxLog : public GameFlowServices {
public:
    // Serves as the global flow service while it lives, so it must exist before the step that
    // opens a box; the destructor leaves no service set, not an earlier one.
    BoxLog() { GameFlowServices::setInstance(this); }
    ~BoxLog() override { GameFlowServices::setInstance(nullptr); }
    void setupMessageBox(const std::string& templatePath, DialogDelegate* delegate, unsigned tag,
                         const std::string& message, const std::string& button1, const std::string& button2) override
    {
        boxes.push_back({templatePath, delegate, tag, message, button1, button2});
    }
    struct Box {
        std::string templatePath;
        DialogDelegate* delegate;
        unsigned tag;
        std::string message, button1, button2;
    };
    std::vector<Box> boxes;
};

using DirectMatchActions = DirectMatchTest;

TEST_F(DirectMatchActions, ANonReactingSwapReturnsBothTilesAfterTheMove)
{
    SoundLog log;
    // On the bottom row, so that the refill after the swap leaves them where they are.
    RenderedMatch2Element* fire = put(0, 6, "Fire");
    RenderedMatch2Element* steam = put(1, 6, "Steam");
    engine->trySwap(CellPos{0, 6}, CellPos{1, 6});
    ASSERT_EQ(engine->matchQueue().size(), 1u);
    EXPECT_EQ(engine->settledGrid().at(0, 6).tile, nullptr);
    // The move is still running at 0.35 s and must be over by 0.40 s and one more frame.
    run(0.35f);
    EXPECT_EQ(engine->matchQueue().size(), 1u);
    run(0.05f);
    engine->step(1.0f / 60.0f);
    EXPECT_TRUE(engine->matchQueue().empty());
    // Compared by address: the same two tiles come back, not new ones of the same name.
    EXPECT_EQ(engine->settledGrid().at(0, 6).tile, fire);
    EXPECT_EQ(engine->settledGrid().at(1, 6).tile, steam);
    EXPECT_EQ(fire->getPosition().x, engine->geometry().cellCentre(CellPos{0, 6}).x);
    EXPECT_EQ(std::count(log.sounds.begin(), log.sounds.end(), "no"), 1);
}

TEST_F(DirectMatchActions, AReactingSwapPopsTheResultInAtTheTargetAndScores)
{
    // The reaction gives 10 points, and its result 100 more if that element was not opened before:
    // 110 for a new Steam, 10 for a known one.
    struct Case {
        bool alreadyOpened;
        int score;
    } const cases[] = {{false, 110}, {true, 10}};
    for (const Case& c : cases) {
        // GoogleTest has already called SetUp and calls TearDown once more at the end, so both
        // must bear being repeated.
        SetUp();
        if (c.alreadyOpened)
            engine->updateOpenedElements({"Steam"});
        fill({"FW", ".."});
        engine->trySwap(CellPos{0, 0}, CellPos{1, 0});
        // The push takes 0.25 s; then the result shows at the target cell.
        run(0.27f);
        EXPECT_EQ(engine->getScore(), c.score);
        EXPECT_EQ(engine->settledGrid().at(0, 0).tile, nullptr);
        EXPECT_EQ(engine->settledGrid().at(1, 0).tile, nullptr);
        // Lets the action end: the result must not score a second time.
        run(1.0f);
        EXPECT_TRUE(engine->matchQueue().empty());
        EXPECT_EQ(engine->getScore(), c.score);
        TearDown();
    }
}

TEST_F(DirectMatchActions, AResultKnocksAtItsNeighboursBeforeItsLeftPartner)
{
    // Result Water at (2,2): Dust above, Steam right, Mud below (none reacts with Water in
    // kids-safe mode), its partner Fire on the left.
    setKidsSafe(true);
    put(1, 2, "Fire");
    put(2, 1, "Dust");
    put(3, 2, "Steam");
    put(2, 3, "Mud");
    RenderedMatch2Element* partner = engine->settledGrid().at(1, 2).tile;
    const ofPoint rest = partner->getPosition();
    engine->queueAction(std::make_unique<vo_directmatch::SingleMatchWithReactionResultAction>(*engine, CellPos{2, 2},
                                                                                              engine->makeTile("Water"),
                                                                                              CellPos{1, 2}));
    ASSERT_EQ(engine->matchQueue().size(), 1u);
    // Three knocks of 0.25 s each first: the partner waits.
    run(0.7f);
    EXPECT_FLOAT_EQ(partner->getPosition().x, rest.x);
    // 0.7 s was just short of the knocks' 3 x 0.25 = 0.75 s; now, at 0.9 s, the push is 0.15 s old
    // and has moved the partner left, away from the result.
    run(0.2f);
    EXPECT_LT(partner->getPosition().x, rest.x);
}

TEST_F(DirectMatchActions, APartnerAboveIsPushedAtOnce)
{
    put(2, 1, "Fire");
    RenderedMatch2Element* partner = engine->settledGrid().at(2, 1).tile;
    const ofPoint rest = partner->getPosition();
    engine->queueAction(std::make_unique<vo_directmatch::SingleMatchWithReactionResultAction>(*engine, CellPos{2, 2},
                                                                                              engine->makeTile("Water"),
                                                                                              CellPos{2, 1}));
    // Shorter than a single 0.25 s knock, so the partner can only have moved if no knock came
    // first. Rows count downwards, hence the smaller y.
    run(0.1f);
    EXPECT_LT(partner->getPosition().y, rest.y);
}

TEST_F(DirectMatchActions, TwoPartnersChainByTwo)
{
    put(1, 0, "Fire");
    put(2, 1, "Fire");
    engine->queueAction(std::make_unique<vo_directmatch::SingleReactionResultAction>(*engine, CellPos{1, 1}, "Water"));
    // These 10 points are there before any time runs; the next 0.3 s takes both Fires off the grid
    // under one queue entry.
    EXPECT_EQ(engine->getScore(), 10);
    run(0.3f);
    EXPECT_EQ(engine->chainCount, 2);
    ASSERT_EQ(engine->matchQueue().size(), 1u);
    EXPECT_EQ(engine->settledGrid().at(1, 0).tile, nullptr);
    EXPECT_EQ(engine->settledGrid().at(2, 1).tile, nullptr);
    // Both pushes end, both pairs react: two Steam results at 10 + 10 x 2 each, Steam new once.
    run(0.3f);
    EXPECT_EQ(engine->getScore(), 10 + 100 + 30 + 30);
}

TEST_F(DirectMatchActions, LineAndCrossClearsScorePerClearedTile)
{
    // Each score holds 10 per cleared tile: the row gives 4 x 10 + 30 = 70. The cross clears 11,
    // as its centre is empty: 5 tiles of the row and 6 of the column, so 150 + 110 = 260.
    struct Case {
        const char* what;
        bool triple;
        int score;
        int cleared;
    } const cases[] = {{"a 6-wide row with both swap cells empty", false, 70, 4},
                       {"row and column through the cell", true, 150 + 10 * 11, 11}};
    for (const Case& c : cases) {
        SetUp();
        fill({"SSSSSS", "SSSSSS", "SSSSSS", "S..SSS", "SSSSSS", "SSSSSS", "SSSSSS"});
        if (c.triple) {
            put(1, 3, "Steam");
            // Clears without any update. The action's block ends before TearDown, so it never
            // outlives its engine.
            vo_directmatch::TripleReactionResultAction action(*engine, CellPos{2, 3}, "Storm", "Rain", "Steam");
            EXPECT_EQ(static_cast<int>(action.clearedCount()), c.cleared) << c.what;
            EXPECT_EQ(nameAt(2, 0), "") << c.what;
            EXPECT_EQ(nameAt(2, 6), "") << c.what;
            EXPECT_EQ(nameAt(0, 2), "Steam") << c.what;
        } else {
            vo_directmatch::DoubleReactionResultAction action(*engine, CellPos{1, 3}, CellPos{2, 3}, "Stone", "Steam");
            EXPECT_EQ(static_cast<int>(action.clearedCount()), c.cleared) << c.what;
            EXPECT_EQ(nameAt(0, 2), "Steam") << c.what;
            EXPECT_EQ(nameAt(2, 2), "Steam") << c.what; // the column stays
        }
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(nameAt(x, 3), "") << c.what << " " << x;
        EXPECT_EQ(engine->getScore(), c.score) << c.what;
        TearDown();
    }
}

TEST_F(DirectMatchActions, AMissingResultBuildsNothing)
{
    fill({"SSSSSS"});
    // One missing result of the two is enough to finish the action in its constructor, with the
    // row untouched.
    vo_directmatch::DoubleReactionResultAction action(*engine, CellPos{1, 0}, CellPos{2, 0}, "Stone", "");
    EXPECT_TRUE(action.isFinished());
    EXPECT_EQ(nameAt(0, 0), "Steam");
    EXPECT_EQ(engine->getScore(), 0);
}

TEST_F(DirectMatchActions, ClearingTheFieldEndsWithTheTopRightTileAtOneAndFiveEighths)
{
    fill({"SSSSSS", "SSSSSS", "SSSSSS", "SSSSSS", "SSSSSS", "SSSSSS", "SSSSSS"});
    put(0, 0, "Fire");
    engine->updateOpenedElements({"Fire"});
    // release() hands the falling Fire to the engine, while the settled tile taken from that cell
    // is the caller's to delete. Of 6 x 7 = 42 settled tiles, 41 are left for the action.
    engine->dropNewTile(3, 0, engine->makeTile("Fire").release(), 0.0f);
    delete engine->takeSettled(CellPos{3, 0});
    vo_directmatch::ShuffleClearFieldAction action(*engine);
    EXPECT_FALSE(engine->isAnythingFalling()); // falling tiles go at once
    ASSERT_EQ(action.tiles().size(), 41u);
    // Bottom row first, left to right; the last is column 5 of row 0.
    const RenderedMatch2Element* last = action.tiles().back().get();
    EXPECT_EQ(last->getPosition().x, engine->geometry().cellCentre(CellPos{5, 0}).x);
    // 162 steps make 1.62 s, just before the last tile's turn at 1.625 s; one more makes 1.63 s,
    // and it has begun to grow.
    for (int i = 0; i < 162; ++i)
        action.update(0.01f);
    EXPECT_FLOAT_EQ(last->getScale().x, 1.0f);
    action.update(0.01f);
    EXPECT_GT(last->getScale().x, 1.0f);
    EXPECT_FALSE(action.isFinished());
    for (int i = 0; i < 100; ++i)
        action.update(0.01f);
    EXPECT_TRUE(action.isFinished());
}

TEST_F(DirectMatchActions, AnEmptyLevelCompleteStillShowsTheBox)
{
    BoxLog boxes;
    // Only queues the end of the level; with no tiles to clear, the first step finishes it and
    // opens the box.
    engine->completeLevel();
    ASSERT_EQ(engine->shuffleQueue().size(), 1u);
    engine->step(1.0f / 60.0f);
    EXPECT_TRUE(engine->shuffleQueue().empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].templatePath, "/message_box/msg_box_yorn.xml");
    EXPECT_EQ(boxes.boxes[0].delegate, engine.get());
    EXPECT_EQ(boxes.boxes[0].tag, 1u);
    EXPECT_EQ(boxes.boxes[0].message, "LVL_UP\n\nBEJ_LVL_01_INFO");
    EXPECT_EQ(boxes.boxes[0].button1, "CONTINUE");
    EXPECT_EQ(engine->getState(), LayoutMatchDirect::kLevelUp);
    EXPECT_EQ(engine->getLevelIndex(), 1);
    EXPECT_TRUE(engine->levels()[0].passed);
    // Answers with the box's own tag, 1; until then the engine stays in kLevelUp.
    engine->dialogClosed(nullptr, 1);
    EXPECT_EQ(engine->getState(), LayoutMatchDirect::kPlaying);
}

// Follow-ups used to run from destructors, so tearing the field down reacted pairs, scored
// and opened the level-up box with a dying engine as its delegate.
TEST_F(DirectMatchActions, TearingDownRunsNoFollowUp)
{
    BoxLog boxes;
    fill({"FW", "SS"});
    engine->trySwap(CellPos{0, 0}, CellPos{1, 0});
    engine->completeLevel();
    // Two frames are far less than the 0.25 s push, so the swap is caught under way; left to
    // finish, it would score.
    run(2.0f / 60.0f);
    ASSERT_FALSE(engine->matchQueue().empty());
    engine->clearField();
    EXPECT_EQ(engine->getScore(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(engine->matchQueue().empty());
    EXPECT_TRUE(engine->shuffleQueue().empty());
    // The box log outlives the engine here, so a box opened during its destruction would be
    // recorded.
    engine.reset();
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
