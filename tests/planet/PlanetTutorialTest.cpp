#include "PlanetPanelFixture.h"

#include "core/time/SchedulerTime.h"
#include "planet/PlanetRegistrations.h"
#include "planet/PlanetTutorial01.h"
#include "planet/PlanetTutorial02.h"
#include "planet/PlanetTutorial03.h"
#include "planet/PlanetTutorialPopup.h"
#include "support/FakeProductServices.h"

#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using planettest::PlanetPanelTest;
using planettest::RecordingPopup;

class TutorialTest : public PlanetPanelTest {
protected:
    void SetUp() override
    {
        PlanetPanelTest::SetUp();
        product.scheduler = &timers;
        addPlanetTutorials();
        first = dynamic_cast<PlanetTutorial01*>(TurorialMng::getInstance().findById("tut_planet_1"));
        second = dynamic_cast<PlanetTutorial02*>(TurorialMng::getInstance().findById("tut_planet_2"));
        third = dynamic_cast<PlanetTutorial03*>(TurorialMng::getInstance().findById("tut_planet_3"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(third, nullptr);
        second->setPopup(std::make_unique<RecordingPopup>(secondArrows));
        third->setPopup(std::make_unique<RecordingPopup>(thirdArrows));
    }
    void TearDown() override
    {
        widgets.currentLayout = nullptr;
        screen.reset();
        PlanetPanelTest::TearDown();
    }

    // A current screen with a toolbar holding the named buttons at the given places.
    void useScreen(const std::string& buttons)
    {
        screen = make<Widget>("<Widget name=\"screen\" width=\"1000\" height=\"800\"><Widget name=\"toolbar\">" +
                              buttons + "</Widget></Widget>");
        widgets.currentLayout = screen.get();
    }
    void changeScreen(const std::string& name) { TurorialMng::getInstance().onLayoutChanged(name); }
    void tick(double seconds)
    {
        timers.update(ZTime::fromSeconds(seconds));
        TurorialMng::getInstance().forEachTutorial(ZTime::fromSeconds(seconds));
    }
    std::string tutorialsSave() const { return savedText(TurorialMng::kSaveFile); }

    testsupport::FakeProductServices product;
    SchedulerTime timers;
    PlanetTutorial01* first = nullptr;
    PlanetTutorial02* second = nullptr;
    PlanetTutorial03* third = nullptr;
    std::vector<RecordingPopup::Shown> secondArrows;
    std::vector<RecordingPopup::Shown> thirdArrows;
    std::unique_ptr<Widget> screen;
};

TEST_F(TutorialTest, ThreeTutorialsInTheirOrderOnTheirScreens)
{
    const auto& tutorials = TurorialMng::getInstance().getTutorials();
    ASSERT_EQ(tutorials.size(), 3u);
    EXPECT_EQ(tutorials[0]->getId(), "tut_planet_1");
    EXPECT_EQ(tutorials[1]->getId(), "tut_planet_2");
    EXPECT_EQ(tutorials[2]->getId(), "tut_planet_3");
    EXPECT_EQ(tutorials[0]->getLayouts(), std::vector<std::string>{"Planet"});
    EXPECT_EQ(tutorials[1]->getLayouts(), std::vector<std::string>{"Planet"});
    EXPECT_EQ(tutorials[2]->getLayouts(), std::vector<std::string>{"Groups"});
}

// 1.5 seconds on the planet screen hand over to the back-button arrow "PLANET_HINT1".
TEST_F(TutorialTest, AfterOneAndAHalfSecondsTheBackButtonArrowComes)
{
    useScreen(R"(<Button name="back" x="20" y="400" width="64" height="64" />)");
    planettest::EventRecorder events({"e_show_tut_02"});
    changeScreen("Planet");
    tick(1.4);
    EXPECT_FALSE(first->isComplete());
    EXPECT_TRUE(secondArrows.empty());
    tick(0.1);
    EXPECT_TRUE(first->isComplete());
    ASSERT_EQ(events.names.size(), 1u);
    EXPECT_EQ(events.senders[0], static_cast<void*>(first));
    ASSERT_EQ(secondArrows.size(), 1u);
    EXPECT_EQ(secondArrows[0].id, "back_popup");
    EXPECT_EQ(secondArrows[0].text, "PLANET_HINT1");
    EXPECT_EQ(secondArrows[0].target, screen->findChild("back", true));
    // At the left edge, half way down: left.
    EXPECT_EQ(secondArrows[0].direction, 5);
    EXPECT_TRUE(second->isComplete());
    EXPECT_EQ(second->getPopup().arrowCount(), 1u);
    EXPECT_NE(tutorialsSave().find("id=\"tut_planet_2\" complete=\"1\""), std::string::npos);
    // Leaving the screen takes the arrow away; neither comes again.
    changeScreen("Groups");
    EXPECT_EQ(second->getPopup().arrowCount(), 0u);
    changeScreen("Planet");
    tick(2.0);
    EXPECT_EQ(secondArrows.size(), 1u);
}

// Leaving before 1.5 seconds cancels the wait; the next visit starts it afresh.
TEST_F(TutorialTest, LeavingEarlyCancelsTheWait)
{
    changeScreen("Planet");
    tick(1.0);
    changeScreen("Groups");
    tick(1.0);
    EXPECT_FALSE(first->isComplete());
    changeScreen("Planet");
    tick(1.0);
    EXPECT_FALSE(first->isComplete());
    tick(0.5);
    EXPECT_TRUE(first->isComplete());
}

// The second one-by-one cinema sequence finishes the first tutorial; shower sequences do not count.
TEST_F(TutorialTest, TwoOneByOneSequencesFinishTheFirstTutorial)
{
    struct Case {
        std::vector<std::int32_t> flags;
        int count;
        bool complete;
    };
    const std::vector<Case> cases = {
        {{0}, 1, false},
        {{0, 0}, 2, true},
        {{1, 1, 1}, 0, false},
        {{1, 0, 1}, 1, false},
        {{1, 0, 1, 0}, 2, true},
        // Once complete, nothing more is counted.
        {{0, 0, 0}, 2, true},
    };
    for (const Case& c : cases) {
        first->resetStarted();
        first->deactivate();
        changeScreen("Planet");
        for (std::int32_t flag : c.flags)
            dispatchNamedEvent("e_shower_finish", nullptr, &flag);
        EXPECT_EQ(first->getElementShowedCount(), c.count) << c.flags.size();
        EXPECT_EQ(first->isComplete(), c.complete) << c.flags.size();
        changeScreen("Groups");
    }
}

// The count of sequences travels with the save; a bad number reads as 0.
TEST_F(TutorialTest, TheSequenceCountIsSavedAndReadBack)
{
    changeScreen("Planet");
    std::int32_t oneByOne = 0;
    dispatchNamedEvent("e_shower_finish", nullptr, &oneByOne);
    TurorialMng::getInstance().save();
    EXPECT_NE(tutorialsSave().find("id=\"tut_planet_1\" complete=\"0\" elementShowedCount=\"1\""), std::string::npos)
        << tutorialsSave();
    struct Case {
        const char* attribute;
        int count;
    };
    for (const Case& c : {Case{"elementShowedCount=\"7\"", 7}, Case{"elementShowedCount=\"x\"", 0},
                          Case{"elementShowedCount=\"-3\"", 0}, Case{"", 0}}) {
        TiXmlElement element("Tutorial");
        TiXmlDocument document;
        document.Parse((std::string("<Tutorial id=\"tut_planet_1\" complete=\"1\" ") + c.attribute + " />").c_str());
        first->load(document.RootElement());
        EXPECT_EQ(first->getElementShowedCount(), c.count) << c.attribute;
        EXPECT_TRUE(first->isComplete());
    }
    first->resetStarted();
    EXPECT_EQ(first->getElementShowedCount(), 0);
    EXPECT_FALSE(first->isComplete());
}

// With new missions the groups screen points at its planet button a second after it became
// current; without them nothing happens and the tutorial stays open.
TEST_F(TutorialTest, PlanetButtonArrowComesASecondAfterTheGroupsScreenWithNewMissions)
{
    useScreen(R"(<Button name="planet" x="900" y="360" width="64" height="64" />)");
    changeScreen("Groups");
    tick(2.0);
    EXPECT_FALSE(third->isComplete());
    EXPECT_TRUE(thirdArrows.empty());
    changeScreen("Planet");

    PlanetMissionMng::instance().addMission("A", true);
    changeScreen("Groups");
    tick(0.6);
    EXPECT_TRUE(thirdArrows.empty());
    tick(0.4);
    EXPECT_TRUE(third->isComplete());
    ASSERT_EQ(thirdArrows.size(), 1u);
    EXPECT_EQ(thirdArrows[0].id, "planet_popup");
    EXPECT_EQ(thirdArrows[0].text, "NEW_MISSION_AVAILABLE");
    EXPECT_EQ(thirdArrows[0].direction, 6);
    EXPECT_NE(tutorialsSave().find("id=\"tut_planet_3\" complete=\"1\""), std::string::npos);
}

// A button with its own "popup" property, or no button at all, completes the tutorial
// without an arrow; leaving before the second is up shows nothing elsewhere.
TEST_F(TutorialTest, PlanetArrowEdgeCases)
{
    PlanetMissionMng::instance().addMission("A", true);
    struct Case {
        const char* buttons;
        bool leaveEarly;
        bool complete;
    };
    const std::vector<Case> cases = {
        {R"(<Button name="planet"><Properties><Property key="popup">1</Property></Properties></Button>)", false, true},
        {"", false, true},
        {R"(<Button name="planet" x="900" y="360" width="64" height="64" />)", true, false},
    };
    for (const Case& c : cases) {
        third->resetStarted();
        third->deactivate();
        thirdArrows.clear();
        useScreen(c.buttons);
        changeScreen("Groups");
        tick(0.5);
        if (c.leaveEarly)
            changeScreen("Planet");
        tick(0.6);
        EXPECT_EQ(third->isComplete(), c.complete) << c.buttons;
        EXPECT_TRUE(thirdArrows.empty()) << c.buttons;
        changeScreen("Planet");
    }
}

// The side of an arrow from where the widget lies on a 1000x800 screen: corners within a
// tenth of both edges take the combined codes, by the nearer edge's share.
TEST_F(TutorialTest, ArrowDirectionFromTheWidgetsPlace)
{
    struct Case {
        float x, y; // centre
        int expected;
    };
    const std::vector<Case> cases = {
        {30, 60, 164},   // left_up: nearer the left edge
        {50, 20, 69},    // up_left: nearer the top
        {990, 60, 388},  // right_up
        {960, 30, 70},   // up_right
        {60, 770, 901},  // down_left
        {20, 780, 167},  // left_down
        {970, 780, 902}, // down_right
        {990, 760, 391}, // right_down
        {500, 20, 4},    // top middle: up
        {20, 400, 5},    // left middle: left
        {900, 400, 6},   // right
        {500, 700, 7},   // down
        {95, 400, 5},    // one corner share only: the nearer edge
    };
    for (const Case& c : cases) {
        auto widget = make<Widget>("<Widget name=\"w\" x=\"" + std::to_string(c.x - 5) + "\" y=\"" +
                                   std::to_string(c.y - 5) + "\" width=\"10\" height=\"10\" />");
        EXPECT_EQ(tutorialDirectionFor(widget.get()), c.expected) << c.x << "," << c.y;
    }
    EXPECT_EQ(tutorialDirectionFor(nullptr), 5);
    auto named = make<Widget>(R"(<Widget name="w" x="495" y="395" width="10" height="10">
<Properties><Property key="tutorial_direction">down</Property></Properties></Widget>)");
    EXPECT_EQ(tutorialDirectionFor(named.get()), 7);
}

} // namespace
