#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "core/json/Json.h"
#include "core/time/Random.h"
#include "game/GameFlowServices.h"
#include "minigames/matchtrix/MatchTrix.h"
#include "minigames/matchtrix/RenderedTetrisElement.h"
#include "progress/ProgressServices.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Reaches into the game to lay out a field and read its inner state.
class MatchTrixTestAccess {
public:
    explicit MatchTrixTestAccess(MatchTrix& game) : m_game(game) { }

    void setup(const std::vector<std::string>& names, const std::vector<MatchTrixReaction>& reactions)
    {
        for (const std::string& name : names) {
            MatchTrixElement entry;
            entry.setName(name);
            m_game.m_elements[name] = entry;
        }
        m_game.m_reactions = reactions;
        m_game.m_grid.resize(6, 7);
        m_game.m_levels = buildMatchTrixLevels(static_cast<int>(names.size()));
    }
    RenderedTetrisElement* place(int row, int column, const std::string& name)
    {
        auto picture = m_game.makePicture(name);
        picture->setPosition(m_game.cellCentre(row, column));
        RenderedTetrisElement* raw = picture.get();
        m_game.m_grid.at(column, row).setPicture(std::move(picture));
        return raw;
    }
    std::string at(int row, int column)
    {
        const RenderedTetrisElement* picture = m_game.m_grid.at(column, row).getPicture();
        return picture != nullptr && picture->getElement() != nullptr ? picture->getElement()->getName() : "";
    }
    void open(const std::string& name) { m_game.openElement(name); }
    int& foundCount() { return m_game.m_foundCount; }
    float& difficulty() { return m_game.m_difficulty; }
    MatchTrixScore& score() { return m_game.m_score; }
    TargetElement& target() { return m_game.m_target; }
    std::vector<std::string> opened() const { return m_game.listOpenedElements(); }
    ofPoint centre(int row, int column) const { return m_game.cellCentre(row, column); }

private:
    MatchTrix& m_game;
};

namespace {

class Boxes : public GameFlowServices {
public:
    Boxes() { GameFlowServices::setInstance(this); }
    ~Boxes() override { GameFlowServices::setInstance(nullptr); }
    void setupMessageBox(const std::string& templatePath, DialogDelegate*, unsigned tag, const std::string& message,
                         const std::string& button1, const std::string&) override
    {
        shown.push_back({templatePath, tag, message, button1});
    }
    struct Box {
        std::string templatePath;
        unsigned tag;
        std::string message;
        std::string button;
    };
    std::vector<Box> shown;
};

class MatchTrixPlay : public ::testing::Test {
protected:
    void SetUp() override { Random::seed(11); }
    Boxes boxes;
    MatchTrix game{"game"};
    MatchTrixTestAccess field{game};
};

// A landing between exactly two partners (and nothing else steady around it) scores 30 for
// the pair and 150 for the blast, clears its row and still opens both results.
TEST_F(MatchTrixPlay, LandingBetweenExactlyTwoPartnersScoresAndBlastsTheRow)
{
    field.setup({"A", "B", "C", "D", "X", "Y"}, {{"A", "B", "X", "", ""}, {"A", "C", "Y", "", ""}});
    field.place(6, 0, "B");
    field.place(6, 1, "A");
    field.place(6, 2, "C");
    field.place(6, 4, "D");
    field.place(5, 4, "D");
    EXPECT_EQ(game.landElement(6, 1), 1);
    EXPECT_EQ(game.getScore(), 30 + 150);
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(field.at(6, column), "") << column;
    EXPECT_EQ(field.at(5, 4), "D") << "other rows stay";
    EXPECT_EQ(field.opened(), (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(game.getFoundCount(), 2);
}

// Three partners and a fourth steady neighbour that does not react: no points from the table,
// the three turn into their results, the fourth is drawn in only when it holds the landed
// element.
TEST_F(MatchTrixPlay, ThreePartnersAndAFourthNeighbourScoreNothingFromTheTable)
{
    field.setup({"A", "B", "C", "D", "E", "X", "Y", "Z"},
                {{"A", "B", "X", "", ""}, {"A", "C", "Y", "", ""}, {"A", "D", "Z", "", ""}});
    field.place(4, 1, "B");
    field.place(5, 2, "C");
    field.place(6, 1, "E");
    field.place(5, 0, "D");
    field.place(5, 1, "A");
    EXPECT_EQ(game.landElement(5, 1), 0);
    EXPECT_EQ(game.getScore(), 0);
    EXPECT_EQ(field.at(4, 1), "X");
    EXPECT_EQ(field.at(5, 2), "Y");
    EXPECT_EQ(field.at(5, 0), "Z");
    EXPECT_EQ(field.at(6, 1), "E");
    EXPECT_EQ(field.at(5, 1), "") << "the landed element went into the first merge";
}

// Same elements joined to a partner turn into its result, however long the chain; a
// neighbour holding the landed element is drawn in.
TEST_F(MatchTrixPlay, ChainsAndDrawnInNeighboursTurnIntoTheResult)
{
    field.setup({"A", "B", "X"}, {{"A", "B", "X", "", ""}});
    field.place(6, 0, "B");
    field.place(6, 1, "A");
    field.place(5, 0, "B");
    field.place(4, 0, "B");
    field.place(5, 1, "A");
    EXPECT_EQ(game.landElement(6, 1), 2);
    for (const auto& [row, column] : std::vector<std::pair<int, int>>{{6, 0}, {5, 0}, {4, 0}, {5, 1}})
        EXPECT_EQ(field.at(row, column), "X") << row << "," << column;
    // One partner: 10 points.
    EXPECT_EQ(game.getScore(), 10);
}

TEST_F(MatchTrixPlay, AConsumedPictureCarriesItsMergeCount)
{
    field.setup({"A", "B", "X"}, {{"A", "B", "X", "", ""}});
    RenderedTetrisElement* merged = field.place(6, 0, "B");
    merged->setProperty(100, "3");
    field.place(6, 1, "A");
    EXPECT_EQ(game.landElement(6, 1), 0);
    // 10 for one partner, 30 for the count of 3.
    EXPECT_EQ(game.getScore(), 10 + 30);
    const RenderedTetrisElement* result = game.getGrid().at(0, 6).getPicture();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(const_cast<RenderedTetrisElement*>(result)->getProperty(100), "4");
}

TEST_F(MatchTrixPlay, MakingTheTargetAddsThreeHundred)
{
    field.setup({"A", "B", "X", "T"}, {{"A", "B", "X", "", ""}, {"A", "X", "T", "", ""}});
    field.open("A");
    field.open("B");
    field.target().pick(field.opened(), game.getReactions(), false);
    ASSERT_EQ(game.getTarget(), "T");
    field.place(6, 0, "X");
    field.place(6, 1, "A");
    field.score().setScore(0);
    game.landElement(6, 1);
    EXPECT_EQ(game.getScore(), 10 + 300);
}

TEST_F(MatchTrixPlay, VoidOpensOnceMoreThan99AreFound)
{
    field.setup({"A", "B", "X", "Void"}, {{"A", "B", "X", "", ""}});
    field.foundCount() = 99;
    game.performReaction({"A", "B", "X", "", ""});
    // X makes 100: Void comes with it.
    EXPECT_EQ(game.getFoundCount(), 101);
    EXPECT_TRUE(game.findElement("Void")->opened);
}

TEST_F(MatchTrixPlay, AResultWithoutPartnersVanishesOneAndAHalfSecondsAfterItAppeared)
{
    field.setup({"A", "B", "X"}, {{"A", "B", "X", "", ""}});
    field.place(6, 0, "B");
    field.place(6, 1, "A");
    game.landElement(6, 1);
    ASSERT_EQ(field.at(6, 0), "X");
    float time = 0.0f;
    for (; time < 1.4f; time += 0.05f)
        game.settle(0.05f);
    EXPECT_EQ(field.at(6, 0), "X");
    for (; time < 2.5f; time += 0.05f)
        game.settle(0.05f);
    EXPECT_EQ(field.at(6, 0), "");
}

// With kids-safe on, a reaction with an adult result is ignored: both pictures stay, nothing is
// found or scored. Off, or with a result fit for children, the landing reacts.
TEST_F(MatchTrixPlay, KidsSafeDropsAdultResults)
{
    testsupport::FakeDevice::install();
    Application application;
    Application::setInstance(&application);
    application.createConfig();
    const struct {
        bool kidsSafe;
        bool adultResult;
        bool reacts;
    } cases[] = {{false, false, true}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const auto& c : cases) {
        MatchTrix fresh("game");
        MatchTrixTestAccess table(fresh);
        table.setup({"A", "B", "X"}, {{"A", "B", "X", "", ""}});
        fresh.findElement("X")->setAdult(c.adultResult);
        application.getConfig()->setUInt("options_kids_safe", c.kidsSafe ? 1 : 0);
        table.place(6, 0, "B");
        table.place(6, 1, "A");
        fresh.landElement(6, 1);
        const std::string label = std::string(c.kidsSafe ? "kids-safe" : "open") + (c.adultResult ? ", adult" : "");
        EXPECT_EQ(table.at(6, 0), c.reacts ? "X" : "B") << label;
        EXPECT_EQ(table.at(6, 1), c.reacts ? "" : "A") << label;
        EXPECT_EQ(fresh.getScore(), c.reacts ? 10 : 0) << label;
        EXPECT_EQ(fresh.getFoundCount(), c.reacts ? 1 : 0) << label;
    }
    Application::setInstance(nullptr);
}

// A picture over a gap drops at 150 px/s and arrives on a cell's centre once its way passes
// into that cell; over a picture it stays where it is.
TEST_F(MatchTrixPlay, PicturesSettleIntoGapsAt150PixelsPerSecond)
{
    const struct {
        const char* name;
        int startRow;
        float dt;
        int frames;
        bool blocked;
        float movedBy;
        int row;
    } cases[] = {
        {"a tenth of a second", 2, 0.1f, 1, false, 15.0f, 2},
        {"six frames of a sixtieth", 2, 1.0f / 60.0f, 6, false, 15.0f, 2},
        {"not yet into the next cell", 5, 0.1f / 3.0f, 3, false, 15.0f, 5},
        {"into the bottom cell", 5, 0.1f, 2, false, 52.0f, 6},
        {"down to the bottom", 2, 0.1f, 20, false, 4 * 52.0f, 6},
        {"over a picture", 5, 0.1f, 5, true, 0.0f, 5},
    };
    for (const auto& c : cases) {
        MatchTrix fresh("game");
        MatchTrixTestAccess table(fresh);
        table.setup({"A", "B"}, {});
        RenderedTetrisElement* picture = table.place(c.startRow, 3, "A");
        if (c.blocked)
            table.place(c.startRow + 1, 3, "B");
        const float startY = picture->getPosition().y;
        for (int frame = 0; frame < c.frames; ++frame)
            fresh.settle(c.dt);
        EXPECT_NEAR(picture->getPosition().y - startY, c.movedBy, 1e-3f) << c.name;
        EXPECT_EQ(fresh.getGrid().at(3, c.row).getPicture(), picture) << c.name;
        EXPECT_EQ(picture->getPosition().x, fresh.cellCentre(c.row, 3).x) << c.name;
    }
}

// Difficulty 0 picks among the candidates with the most partners on the surface, 1 among those
// with the fewest; the random term reaches only the next group.
TEST_F(MatchTrixPlay, DifficultyChoosesByPartnersOnTheSurface)
{
    field.setup({"A", "B", "C", "D", "E"}, {{"A", "B", "X", "", ""}, {"A", "C", "Y", "", ""}, {"B", "E", "Z", "", ""}});
    field.place(6, 0, "B");
    field.place(6, 2, "C");
    for (const float difficulty : {0.0f, 1.0f}) {
        field.difficulty() = difficulty;
        std::map<std::string, int> picked;
        for (int i = 0; i < 400; ++i)
            ++picked[game.chooseNext({"A", "D", "E"})];
        const std::string most = difficulty == 0.0f ? "A" : "D";
        const std::string never = difficulty == 0.0f ? "D" : "A";
        EXPECT_GT(picked[most], 300) << difficulty;
        EXPECT_EQ(picked[never], 0) << difficulty;
    }
}

TEST_F(MatchTrixPlay, NothingToChooseFromAnEmptyTable)
{
    EXPECT_EQ(game.chooseNext({}), "");
    game.fillQueue();
    EXPECT_TRUE(game.getQueue().empty());
    field.setup({"A"}, {});
    EXPECT_EQ(game.chooseNext({}), "A") << "no candidates: any element of the table";
}

TEST_F(MatchTrixPlay, WithoutItsGameTheWidgetStaysIdleAndSavesNothing)
{
    game.update(ZTime::fromSeconds(0.5));
    EXPECT_EQ(game.getCurrentGame(), nullptr);
    EXPECT_EQ(game.getFalling(), nullptr);
    game.saveAndRelease();
    EXPECT_TRUE(boxes.shown.empty());
}

class Delegates : public ProgressServices {
public:
    Delegates() { ProgressServices::setInstance(this); }
    ~Delegates() override { ProgressServices::setInstance(nullptr); }
    void forgetDialogDelegate(const DialogDelegate* delegate) override { forgotten.push_back(delegate); }
    std::vector<const DialogDelegate*> forgotten;
};

// A box queued by a game that goes away tells nobody when it closes.
TEST(MatchTrixBoxes, ADestroyedGameIsNoLongerTheDelegateOfItsQueuedBoxes)
{
    Delegates delegates;
    Boxes boxes;
    const DialogDelegate* delegate = nullptr;
    {
        MatchTrix game("game");
        delegate = &game;
        game.showGameOver();
        ASSERT_EQ(boxes.shown.size(), 1u);
    }
    EXPECT_EQ(delegates.forgotten, std::vector<const DialogDelegate*>{delegate});
}

class FoundCounts : public EventListener {
public:
    FoundCounts() { listen(MatchTrix::kFoundEvent); }
    ~FoundCounts() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        if (const Json* json = event->paramAs<Json>())
            shown.push_back({json->get("value").at(0).asInt(), json->get("value").at(1).asInt()});
        return false;
    }
    std::vector<std::pair<long long, long long>> shown;
};

// One landing can open two elements (a reaction with two results): from 9 of 10 the count
// once read 11/10 under the level-up box. It stops at the target until the box closes, then
// reads the found elements against the next level's target.
TEST_F(MatchTrixPlay, TheFoundCountStopsAtTheTargetWhenOneLandingOpensTwo)
{
    field.setup({"A", "B", "X", "Y"}, {{"A", "B", "X", "Y", ""}});
    field.foundCount() = 9;
    field.place(6, 0, "B");
    field.place(6, 1, "A");
    FoundCounts counts;
    game.landElement(6, 1);
    EXPECT_EQ(game.getFoundCount(), 11);
    ASSERT_EQ(counts.shown.size(), 2u);
    EXPECT_EQ(counts.shown[0], (std::pair<long long, long long>{10, 10}));
    EXPECT_EQ(counts.shown[1], (std::pair<long long, long long>{10, 10}));

    game.showLevelUp(game.getLevels()[0]);
    game.dialogClosed(nullptr, MatchTrix::kLevelUpTag);
    ASSERT_EQ(counts.shown.size(), 3u);
    EXPECT_EQ(counts.shown[2], (std::pair<long long, long long>{11, 40}));
}

// Our element pictures are framed to their edges: a tile drawn at the cell's 64 units on the
// 52-unit pitch covered the frames of the tiles beside and below it.
TEST_F(MatchTrixPlay, ATileIsNoLargerThanThePitchOfItsCells)
{
    field.setup({"A"}, {});
    const RenderedTetrisElement* tile = field.place(6, 0, "A");
    const float pitchX = field.centre(0, 1).x - field.centre(0, 0).x;
    const float pitchY = field.centre(1, 0).y - field.centre(0, 0).y;
    EXPECT_GT(tile->getWidth(), 0);
    EXPECT_LE(static_cast<float>(tile->getWidth()), pitchX);
    EXPECT_LE(static_cast<float>(tile->getHeight()), pitchY);
}

class ReportedScores : public EventListener {
public:
    ReportedScores() { listen("event_gamecenter_report_score"); }
    ~ReportedScores() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        if (const Json* json = event->paramAs<Json>())
            texts.push_back(json->get("name").toString("") + " " + json->get("score").toString(""));
        return false;
    }
    std::vector<std::string> texts;
};

TEST_F(MatchTrixPlay, EveryThresholdPassedGetsItsOwnBoxAndGameOverFormatsTheScore)
{
    field.setup({"A", "B"}, {});
    game.getLevels()[2].threshold = 122;
    // A save with level "1" and 45 found: the first two levels are passed in one frame.
    field.foundCount() = 45;
    for (MatchTrixLevel& level : game.getLevels())
        if (!level.completed && level.threshold <= game.getFoundCount())
            game.showLevelUp(level);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].templatePath, "/message_box/msg_box_yorn.xml");
    EXPECT_EQ(boxes.shown[0].tag, MatchTrix::kLevelUpTag);
    EXPECT_EQ(boxes.shown[0].message, "LVL_UP\n\nMT_LVL_02_INFO");
    EXPECT_EQ(boxes.shown[0].button, "CONTINUE");
    EXPECT_EQ(game.getModal(), 1);

    field.score().setScore(480);
    ReportedScores reported;
    game.showGameOver();
    EXPECT_EQ(reported.texts, std::vector<std::string>{"500202 480"});
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[2].templatePath, "/message_box/message_box_minigame_end.xml");
    // Without a localization the key is its own text: no format, written as it stands.
    EXPECT_EQ(boxes.shown[2].message, "MT_YOUR_SCORE");
    EXPECT_EQ(game.getModal(), 2);
}

} // namespace
