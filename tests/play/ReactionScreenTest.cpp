// The reaction screen: the record taken on show, the flight into the centre, the results in
// a row, the single hand-over to the result page, the pentagram and the power count-down.
#include "ReactionFixture.h"

#include "animation/EffectorWidgetMove.h"
#include "core/config/Config.h"
#include "play/reaction/LayoutReaction.h"
#include "play/reaction/ReactionPowerCounter.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "screens/PaneControllerWidget.h"

namespace {

using namespace playtest;

const char* const kScreen = R"(<Widget name="screen" width="400" height="300">
  <PaneController name="status_bar" width="100" height="20">
    <Widget name="main" width="100" height="20" />
    <Widget name="quest" width="100" height="20" />
  </PaneController>
  <Widget name="elements" width="400" height="300" />
  <Widget name="center" x="200" y="150" />
  <Particles name="ps_left_element" />
  <Particles name="ps_right_element" />
  <Widget name="reaction" />
  <Image name="reaction_pentagram" width="16" height="16" />
  <Text name="power" width="100" height="20" text="REACTION_POWER" />
</Widget>)";

class ReactionScreen : public ReactionTest {
protected:
    std::unique_ptr<LayoutReaction> shown(const ReactionRecord& given, const char* text = kScreen)
    {
        given.post(queue());
        auto made = screen<LayoutReaction>(text);
        made->seedRandom(7);
        made->onShow();
        return made;
    }
    ofPoint centreOf(const Widget* widget) const
    {
        const ofRectangle& r = widget->getRect();
        return ofPoint(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
    }
};

// One result: hidden until the reaction has run, then in the centre, where it stays; the
// sources fly in and are hidden at the end.
TEST_F(ReactionScreen, OneResultAppearsInTheCentreAndStays)
{
    auto reaction = shown(record({{"Lava", true}}));
    Widget* elements = reaction->findChild("elements");
    const auto results = pictures(elements, "3");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]->isVisible());
    ASSERT_EQ(pictures(elements, "0").size(), 1u);
    EXPECT_EQ(pictures(elements, "0")[0]->getElementName(), "Earth");
    EXPECT_EQ(pictures(elements, "1")[0]->getElementName(), "Fire");
    // The first source starts where the play screen had it.
    EXPECT_EQ(pictures(elements, "0")[0]->getRect(), ofRectangle(300, 200, 64, 64));

    run(*reaction, reaction->getDuration() + ZTime::fromMilliseconds(100));
    EXPECT_TRUE(results[0]->isVisible());
    EXPECT_EQ(centreOf(results[0]), ofPoint(200, 150));
    EXPECT_FALSE(pictures(elements, "0")[0]->isVisible());
    run(*reaction, ZTime::fromSeconds(1.5));
    EXPECT_EQ(centreOf(results[0]), ofPoint(200, 150));
}

// Three results A, B, C of the record end in a row A, B, C from the left, 4 apart, centred.
TEST_F(ReactionScreen, ThreeResultsEndInRecordOrderFromTheLeft)
{
    auto reaction = shown(record({{"Lava", true}, {"Steam", false}, {"Stone", false}}));
    run(*reaction, reaction->getDuration() + ZTime::fromSeconds(1.2));
    std::map<std::string, ofRectangle> placed;
    for (ElementImage* picture : pictures(reaction->findChild("elements"), "3"))
        placed[picture->getElementName()] = picture->getRect();
    ASSERT_EQ(placed.size(), 3u);
    const float w = placed["Lava"].width;
    EXPECT_FLOAT_EQ(placed["Steam"].x - placed["Lava"].x, w + LayoutReaction::kResultGap);
    EXPECT_FLOAT_EQ(placed["Stone"].x - placed["Steam"].x, w + LayoutReaction::kResultGap);
    EXPECT_FLOAT_EQ(placed["Steam"].x + w / 2.0f, 200.0f);
}

// Whichever comes first of a tap, the back key and "skip" hands the record over once; the
// others do nothing more, and neither does the end of the animation.
TEST_F(ReactionScreen, TapBackAndSkipHandOverOnce)
{
    const std::vector<std::string> orders[] = {{"tap", "back", "skip"},
                                               {"back", "skip", "tap"},
                                               {"skip", "tap", "back"}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.front());
        switchLog.switches.clear();
        const ReactionRecord given = record({{"Lava", true}});
        auto reaction = shown(given);
        run(*reaction, ZTime::fromMilliseconds(200));
        for (const std::string& step : order) {
            if (step == "tap") {
                EXPECT_TRUE(reaction->touchDown(ofPoint(5, 5)));
                reaction->touchUp(ofPoint(5, 5));
            } else if (step == "back") {
                EXPECT_TRUE(reaction->onBack());
            } else {
                EXPECT_FALSE(reaction->processCommand("skip", {}));
            }
        }
        run(*reaction, reaction->getDuration() + ZTime::fromSeconds(2));
        EXPECT_EQ(switchLog.switches, std::vector<std::string>{"ReactionResult"});
        EXPECT_EQ(queue().takeMessage(ReactionRecord::kResultMessageName), given.toJson());
        EXPECT_FALSE(queue().hasMessages(ReactionRecord::kResultMessageName));
        reaction->onHide();
    }
}

// Left alone, the screen hands over once the effects and the centre effect are gone;
// "initialize" leaves for the groups without a hand-over.
TEST_F(ReactionScreen, EndOfTheAnimationHandsOverAndInitializeDoesNot)
{
    auto reaction = shown(record({{"Lava", true}}));
    run(*reaction, reaction->getDuration() - ZTime::fromMilliseconds(100));
    EXPECT_TRUE(switchLog.switches.empty());
    run(*reaction, ZTime::fromSeconds(1));
    EXPECT_EQ(switchLog.switches, std::vector<std::string>{"ReactionResult"});
    EXPECT_EQ(reaction->findChild("ps_center", true), nullptr);
    EXPECT_TRUE(reaction->isFinished());
    queue().clearMessages(ReactionRecord::kResultMessageName);

    switchLog.switches.clear();
    auto second = shown(record({{"Lava", true}}));
    second->processCommand("initialize", {});
    EXPECT_EQ(switchLog.switches, std::vector<std::string>{"Groups"});
    EXPECT_FALSE(queue().hasMessages(ReactionRecord::kResultMessageName));
    std::string pending;
    second->takePendingLayout(pending);
    EXPECT_EQ(pending, "Groups");
}

TEST_F(ReactionScreen, PentagramLevelFollowsTheLight)
{
    struct Case {
        std::uint64_t power;
        int level;
    };
    for (const Case& c : {Case{15, 3}, Case{19, 3}, Case{20, 2}, Case{39, 2}, Case{40, 1}, Case{100, 1}}) {
        SCOPED_TRACE(c.power);
        flow->getPentagram().setPower(c.power);
        auto reaction = shown(record({{"Lava", true}}));
        const auto* picture = dynamic_cast<ZImage*>(reaction->findChild("reaction_pentagram"));
        const std::string expected = "interface/pentagram_0" + std::to_string(flow->getPentagram().getType()) + "_" +
                                     std::to_string(c.level) + ".png";
        EXPECT_EQ(picture->getImagePath(), expected);
        EXPECT_EQ(BaseLayoutReaction::pentagramPicture(1, c.power),
                  "interface/pentagram_01_" + std::to_string(c.level) + ".png");
    }
}

TEST_F(ReactionScreen, DurationGrowsWithTheMissingLight)
{
    EXPECT_EQ(BaseLayoutReaction::reactionDuration(100, 255).milliseconds(), 4100.0);
    EXPECT_EQ(BaseLayoutReaction::reactionDuration(100, 100).milliseconds(), 1000.0);
    // More light than the maximum gives no less than a second.
    EXPECT_EQ(BaseLayoutReaction::reactionDuration(120, 100).milliseconds(), 1000.0);
}

// Cost 0: the label shows the light for the whole animation; at two thirds the counter
// refreshes once and posts once (its shown value starts unset), then nothing more.
TEST_F(ReactionScreen, CostZeroRefreshesOnceAtTwoThirds)
{
    flow->getPentagram().setPower(60);
    const std::string light = "Light: " + std::to_string(60 / flow->getPentagram().getStep());
    EventCounter events({"pentagram_power_changed_d"});
    auto reaction = shown(record({{"Lava", true}}, "a", 0));
    auto* power = dynamic_cast<Label*>(reaction->findChild("power"));
    EXPECT_EQ(power->getText(), light);
    run(*reaction, ZTime::fromMilliseconds(reaction->getDuration().milliseconds() * 0.6));
    EXPECT_EQ(events.times("pentagram_power_changed_d"), 0);
    run(*reaction, ZTime::fromMilliseconds(reaction->getDuration().milliseconds() * 0.1));
    EXPECT_EQ(events.times("pentagram_power_changed_d"), 1);
    EXPECT_EQ(events.number, 60);
    run(*reaction, reaction->getDuration());
    EXPECT_EQ(events.times("pentagram_power_changed_d"), 1);
    EXPECT_EQ(power->getText(), light);
    EXPECT_TRUE(power->isVisible());
}

// A cost counts the label down from the light before the reaction to the light after it.
TEST_F(ReactionScreen, CostCountsTheLabelDown)
{
    flow->getPentagram().setPower(50);
    const std::uint64_t step = flow->getPentagram().getStep();
    auto reaction = shown(record({{"Lava", true}}, "a", static_cast<std::int64_t>(2 * step)));
    auto* power = dynamic_cast<Label*>(reaction->findChild("power"));
    EXPECT_EQ(power->getText(), "Light: " + std::to_string((50 + 2 * step) / step));
    EXPECT_EQ(reaction->powerCounter().getStartValue(), static_cast<int>(50 + 2 * step));
    run(*reaction, reaction->getDuration() + ZTime::fromMilliseconds(100));
    EXPECT_EQ(power->getText(), "Light: " + std::to_string(50 / step));
    EXPECT_EQ(reaction->powerCounter().getShownValue(), 50);
}

// The label's colours are properties: a signed decimal or "0x" and hexadecimal; any other
// text is refused (logged) and the colour's default taken.
TEST_F(ReactionScreen, PowerColoursThatAreNotNumbersTakeTheDefault)
{
    struct Case {
        const char* alarmColor;
        std::uint32_t shown;
    };
    const Case cases[] = {
        {"0xFFFF4030", 0xFFFF4030u},
        {"-16711936", 0xFF00FF00u},
        {"4278255360", 0xFF00FF00u},
        {"0x1FFFF4030", 0xFFFF0000u},
        {"12red", 0xFFFF0000u},
        {"nan", 0xFFFF0000u},
        {"010", 10u},
        {"4294967296", 0xFFFF0000u},
        {"-2147483649", 0xFFFF0000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alarmColor);
        Label label;
        label.setProperty("alarmColor", c.alarmColor);
        // At or below the alarm level the label takes the alarm colour.
        ReactionPowerCounter::refreshLabel(&label, "%s", 0);
        EXPECT_EQ(label.getTextColor(), c.shown);
    }
}

TEST_F(ReactionScreen, UnlimitedLightHidesThePowerLabel)
{
    config().setULong("initgame_params_light_type", 3);
    auto reaction = shown(record({{"Lava", true}}));
    EXPECT_FALSE(reaction->findChild("power")->isVisible());
}

// The power format is a translation: a stray conversion reads nothing it was not given.
TEST_F(ReactionScreen, PowerFormatIsChecked)
{
    useTexts({{"REACTION_POWER", "%s of %s %d"}});
    flow->getPentagram().setPower(40);
    auto reaction = shown(record({{"Lava", true}}));
    const std::string number = std::to_string(40 / flow->getPentagram().getStep());
    EXPECT_EQ(dynamic_cast<Label*>(reaction->findChild("power"))->getText(), number + " of %s %d");
}

// A container no larger than a cell leaves no room to draw flight points from: they fall
// on its corner instead of dividing by zero.
TEST_F(ReactionScreen, ContainerNoLargerThanACellFliesThroughItsCorner)
{
    std::string text = kScreen;
    const std::string full = R"(<Widget name="elements" width="400" height="300" />)";
    for (const char* size : {R"(width="40" height="24")", R"(width="10" height="10")"}) {
        SCOPED_TRACE(size);
        std::string small = text;
        small.replace(small.find(full), full.size(), std::string("<Widget name=\"elements\" ") + size + " />");
        auto reaction = shown(record({{"Lava", true}}), small.c_str());
        auto* flight = dynamic_cast<EffectorWidgetSplineMove*>(reaction->effects().findNamed("e0"));
        ASSERT_NE(flight, nullptr);
        ASSERT_EQ(flight->getPoints().size(), 4u);
        EXPECT_EQ(flight->getPoints()[1], ofPoint(0, 0));
        EXPECT_EQ(flight->getPoints()[2], ofPoint(0, 0));
        run(*reaction, reaction->getDuration() + ZTime::fromSeconds(1));
        EXPECT_FALSE(switchLog.switches.empty());
    }
}

// The status bar shows the pane of the game's type; a record naming no known game leaves
// the bar alone, places no picture and still ends after the reaction's time.
TEST_F(ReactionScreen, StatusBarPaneByGameTypeAndUnknownGameSkipsIt)
{
    auto quest = shown(record({{"Lava", true}}, "q"));
    run(*quest, ZTime::fromMilliseconds(500));
    auto* questBar = dynamic_cast<PaneControllerWidget*>(quest->findChild("status_bar"));
    ASSERT_NE(questBar, nullptr);
    EXPECT_EQ(questBar->getCurrentPane(), "quest");

    auto unknown = shown(record({{"Lava", true}}, "nowhere"));
    run(*unknown, ZTime::fromMilliseconds(500));
    EXPECT_EQ(dynamic_cast<PaneControllerWidget*>(unknown->findChild("status_bar"))->getCurrentPane(), "main");
    EXPECT_TRUE(unknown->findChild("elements")->getChildren().empty());
    run(*unknown, unknown->getDuration() + ZTime::fromSeconds(1));
    EXPECT_EQ(switchLog.switches, std::vector<std::string>{"ReactionResult"});
}

// A result the game does not have gets no picture; the others still form their row.
TEST_F(ReactionScreen, UnknownResultGetsNoPicture)
{
    auto reaction = shown(record({{"Lava", true}, {"Unobtainium", true}}));
    const auto results = pictures(reaction->findChild("elements"), "3");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->getElementName(), "Lava");
}

// Everything a showing made leaves with it, the centre effect too when a tap cut it short.
TEST_F(ReactionScreen, HideDeletesWhatTheShowingMade)
{
    auto reaction = shown(record({{"Lava", true}, {"Steam", false}}));
    Widget* elements = reaction->findChild("elements");
    EXPECT_EQ(elements->getChildren().size(), 4u);
    EXPECT_NE(reaction->findChild("ps_center", true), nullptr);
    reaction->touchUp(ofPoint(1, 1));
    reaction->onHide();
    EXPECT_TRUE(elements->getChildren().empty());
    EXPECT_TRUE(reaction->createdWidgets().empty());
    EXPECT_EQ(reaction->findChild("ps_center", true), nullptr);
    EXPECT_TRUE(reaction->effects().isEmpty());
}

// The row offsets: the first of the list ends rightmost.
TEST(ReactionRow, OffsetsSpreadAroundTheCentre)
{
    EXPECT_FLOAT_EQ(LayoutReaction::rowOffset(0, 1, 40), 0.0f);
    EXPECT_FLOAT_EQ(LayoutReaction::rowOffset(0, 3, 40), 44.0f);
    EXPECT_FLOAT_EQ(LayoutReaction::rowOffset(1, 3, 40), 0.0f);
    EXPECT_FLOAT_EQ(LayoutReaction::rowOffset(2, 3, 40), -44.0f);
}

} // namespace
