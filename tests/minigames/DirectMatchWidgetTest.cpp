// The swap game's widget: its layout attributes, where touches reach the field, the play
// events of each showing and activation, and the game it needs to run.
#include "../game/GameFlowFixture.h"
#include "../render/ContainerTestSupport.h"
#include "../render/WidgetTestSupport.h"
#include "DirectMatchFixture.h"

#include "core/json/Json.h"
#include "core/text/KeyValueMap.h"
#include "core/time/ZTime.h"
#include "minigames/directmatch/Bejoined.h"
#include "support/FakeWidgetServices.h"

namespace {

using directmatchtest::testElements;
using directmatchtest::testReactions;
using vo_directmatch::CellPos;

std::unique_ptr<Bejoined> bejoinedFrom(const std::string& xml)
{
    auto widget = std::make_unique<Bejoined>();
    containertest::read(*widget, xml);
    return widget;
}

TEST(BejoinedWidget, OnlyAttributesAboveZeroChangeTheField)
{
    testsupport::FakeDevice::install();
    struct Case {
        const char* attributes;
        int width, height, cell;
    } const cases[] = {
        {"", 6, 7, 52},
        {R"(cell_size="40")", 6, 7, 40},
        {R"(grid_width="0")", 6, 7, 52},
        {R"(grid_width="8" grid_height="-1" cell_size="0")", 8, 7, 52},
        {R"(grid_height="9" cell_size="64")", 6, 9, 64},
    };
    for (const Case& c : cases) {
        const auto widget = bejoinedFrom(std::string("<Bejoined name=\"game\" ") + c.attributes + "/>");
        EXPECT_EQ(widget->getGridWidth(), c.width) << c.attributes;
        EXPECT_EQ(widget->getGridHeight(), c.height) << c.attributes;
        EXPECT_EQ(widget->geometry().cellWidth, c.cell) << c.attributes;
        EXPECT_EQ(widget->geometry().cellHeight, c.cell) << c.attributes;
    }
}

// A widget at (100, 50), 200 by 400 units: narrower than its 6 cells of 52 (the field
// reaches 316 units to the right), with a button-like child at (150, 300), 40 by 40. The
// field holds Steam everywhere (Steam does not react with Steam).
class BejoinedTouches : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::FakeDevice::install();
        widget = bejoinedFrom(R"(<Bejoined name="game" x="100" y="50" width="200" height="400"/>)");
        child = new widgettest::TouchTarget("child");
        child->setPosition(150.0f, 300.0f);
        child->setSize(ofRectangle(0.0f, 0.0f, 40.0f, 40.0f));
        widget->addChild(child);
        widget->setTables(testElements(), testReactions());
        widget->settledGrid().resize(6, 7);
        widget->fallingGrid().resize(6, 7);
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 7; ++y) {
                widget->settledGrid().at(x, y).tile = widget->makeTile("Steam").release();
                widget->placeAt(widget->settledGrid().at(x, y).tile, CellPos{x, y});
            }
    }

    // A point given in the widget's own units, in the root's.
    static ofPoint root(float x, float y) { return ofPoint(100.0f + x, 50.0f + y); }

    std::unique_ptr<Bejoined> widget;
    widgettest::TouchTarget* child = nullptr; // owned by the widget
};

TEST_F(BejoinedTouches, ATouchOnAnEdgeOrOutsideIsNotTheFields)
{
    struct Case {
        const char* what;
        float x, y;
        bool taken;
    } const cases[] = {
        {"left edge", 0, 100, false},   {"right edge", 200, 100, false},
        {"top edge", 50, 0, false},     {"bottom edge", 50, 400, false},
        {"left of it", -1, 100, false}, {"just inside", 1, 1, true},
        {"inside", 60, 100, true},      {"inside, near the right edge", 199.5f, 399.5f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(widget->touchDown(root(c.x, c.y)), c.taken) << c.what;
        widget->touchUp(root(c.x, c.y));
    }
    EXPECT_EQ(child->downs, 0);
}

TEST_F(BejoinedTouches, ATouchTheChildTakesNeverArmsTheField)
{
    EXPECT_TRUE(widget->touchDown(root(160, 310)));
    EXPECT_EQ(child->downs, 1);
    widget->touchMoved(root(160, 340));
    EXPECT_TRUE(widget->matchQueue().empty());
    widget->touchUp(root(160, 340));
    EXPECT_EQ(widget->getSelectedCell(), (CellPos{-1, -1}));
}

TEST_F(BejoinedTouches, MovesAndReleasesOutsideTheWidgetReachTheField)
{
    // Down on cell (3, 6) (centre 186, 373), moved out of the widget to the right: the swap
    // with (4, 6) starts.
    ASSERT_TRUE(widget->touchDown(root(186, 373)));
    widget->touchMoved(root(206, 373));
    ASSERT_EQ(widget->matchQueue().size(), 1u);
    EXPECT_EQ(widget->settledGrid().at(3, 6).tile, nullptr);
    EXPECT_EQ(widget->settledGrid().at(4, 6).tile, nullptr);
    widget->touchUp(root(206, 373));
    for (int i = 0; i < 60; ++i)
        widget->step(1.0f / 60.0f);
    ASSERT_TRUE(widget->matchQueue().empty());

    // A tap that begins inside and ends 5 units on, outside the widget, selects the cell
    // under its release.
    ASSERT_TRUE(widget->touchDown(root(197, 321)));
    widget->touchUp(root(202, 321));
    EXPECT_EQ(widget->getSelectedCell(), (CellPos{3, 5}));
}

// A world with a main game and the swap game, its game flow behind the widget services.
class BejoinedPlay : public gameflow::GameFlowTest {
protected:
    class Services : public testsupport::FakeWidgetServices {
    public:
        GameFlow* getGameFlow() override { return flow; }
        GameFlow* flow = nullptr;
    };

    void SetUp() override
    {
        GameFlowTest::SetUp();
        Random::seed(5);
    }

    void loadGames(bool withSwapGame)
    {
        std::vector<gameflow::PackageText> packages{gameflow::PackageText("main_game_1", R"(unlocked="1")")};
        if (withSwapGame)
            packages.emplace_back("bejoined", R"(unlocked="1")", "bejoined");
        loadWorld(packages);
        flow->switchToGame("main_game_1");
        widgetServices.flow = flow.get();
    }

    Services widgetServices;
};

TEST_F(BejoinedPlay, EachActivationReportsTheScoreStoredAtThatMoment)
{
    loadGames(true);
    gameplay::EventRecorder events({"e_start_mini_games", "e_finish_mini_games"});
    std::vector<std::string> scores;
    events.onEvent = [&scores](Event& event) {
        if (const Json* json = event.paramAs<Json>())
            scores.push_back(json->get("game").toString("") + " " + json->get("score").toString("-"));
    };
    const auto widget = bejoinedFrom(R"(<Bejoined name="game"/>)");
    widget->onShow();
    EXPECT_EQ(flow->getCurrentGameName(), "bejoined");
    game("bejoined").setProperty("userData", "score = 40;version = 1.0;");
    widget->onActivate();
    widget->onActivate();
    game("bejoined").setProperty("userData", "score = 70;version = 1.0;");
    widget->onActivate();
    EXPECT_EQ(events.names(), (std::vector<std::string>{"e_start_mini_games", "e_finish_mini_games",
                                                        "e_finish_mini_games", "e_finish_mini_games"}));
    EXPECT_EQ(scores, (std::vector<std::string>{"bejoined -", "bejoined 40", "bejoined 40", "bejoined 70"}));
    for (const auto& entry : events.entries)
        EXPECT_EQ(entry.sender, widget.get());
}

TEST_F(BejoinedPlay, TheFirstUpdateAfterShowingStartsTheFieldAndDeactivatingSavesIt)
{
    loadGames(true);
    const auto widget = bejoinedFrom(R"(<Bejoined name="game"/>)");
    widget->onShow();
    EXPECT_TRUE(widget->isStartPending());
    widget->update(ZTime::fromMilliseconds(16));
    EXPECT_FALSE(widget->isStartPending());
    EXPECT_EQ(widget->getGame(), &game("bejoined"));
    EXPECT_TRUE(widget->isAnythingFalling()) << "a new run's field falls in";
    widget->onDeactivate();
    KeyValueMap saved(game("bejoined").getString("userData", ""));
    EXPECT_EQ(saved.getString("version", ""), "1.0");
    EXPECT_EQ(saved.getInt("score", -1), 0);
}

// Without the swap game in the world the widget stays idle: no field, and no "userData"
// written into whichever game is current.
TEST_F(BejoinedPlay, WithoutTheSwapGameTheWidgetStaysIdleAndWritesNothing)
{
    loadGames(false);
    const auto widget = bejoinedFrom(R"(<Bejoined name="game"/>)");
    widget->onShow();
    for (int i = 0; i < 30; ++i)
        widget->update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(widget->getGame(), nullptr);
    EXPECT_FALSE(widget->isAnythingFalling());
    widget->onDeactivate();
    EXPECT_FALSE(game("main_game_1").hasProperty("userData"));
    EXPECT_EQ(flow->getCurrentGameName(), "main_game_1");
}

} // namespace
