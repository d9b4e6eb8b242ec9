#include "PlanetFixture.h"

#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "planet/PlanetLayout.h"
#include "planet/PlanetMover.h"
#include "planet/PlanetScaler.h"
#include "planet/SwipeTracker.h"
#include "support/EventCounter.h"

#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using gameflow::PackageText;

constexpr float kScreenFrame = 1.0f / 60.0f;

// One step of a player's gesture, in screen points.
struct Step {
    enum Kind { Down, Move, Up, Update, PinchDown, PinchUp } kind;
    float x = 0.0f;
    float y = 0.0f;
    // Update: seconds; a pinch: the second finger's point is (x + spread, y).
    float value = 0.0f;
    // Milliseconds the clock moves on before the step.
    int millis = 0;
};

Step down(float x, float y, int millis = 0)
{
    return {Step::Down, x, y, 0.0f, millis};
}
Step move(float x, float y, int millis = 0)
{
    return {Step::Move, x, y, 0.0f, millis};
}
Step up(float x, float y, int millis = 0)
{
    return {Step::Up, x, y, 0.0f, millis};
}
Step wait(float seconds)
{
    return {Step::Update, 0.0f, 0.0f, seconds};
}
Step pinchDown(float x, float y, float spread)
{
    return {Step::PinchDown, x, y, spread};
}
Step pinchUp(float x, float y, float spread)
{
    return {Step::PinchUp, x, y, spread};
}

// The game flow of the fixture on a 1024 x 768 screen.
class SizedPlanetServices : public planettest::TestPlanetServices {
public:
    PlanetScreenGeometry getScreenGeometry() override { return {1024.0f, 768.0f, 1024.0f, 768.0f, 1.0f, 1.0f}; }
};

// A planet screen of 1024 x 768 with a 400 x 400 planet in its middle (touch zone radius
// 170), two hold-to-turn buttons, a back button and a world whose planet elements are all shown, past the
// intro.
class PlanetScreenTest : public planettest::PlanetTest {
protected:
    void SetUp() override
    {
        PlanetTest::SetUp();
        loadPlanetWorld({{"main_game_1", R"(unlocked="1")"}}, {"air", "steam"});
        screenServices.flow = planetServices.flow;
        PlanetServices::setInstance(&screenServices);
        config().setLong("showed_intro", 1);
    }
    void TearDown() override
    {
        screen.reset();
        PlanetTest::TearDown();
    }

    void makeScreen(const std::string& mode = "planet")
    {
        const std::string text = R"(<Widget name="PlanetScreen" width="1024" height="768">
  <Properties><Property key="planet_mode">)" +
                                 mode + R"(</Property></Properties>
  <Widget name="Planet" x="312" y="184" width="400" height="400" />
  <Widget name="ui" width="1024" height="768" z="200">
    <Button name="rot_left" x="20" y="680" width="80" height="80" />
    <Button name="rot_right" x="924" y="680" width="80" height="80" />
    <Button name="back" x="924" y="8" width="80" height="80">
      <Event id="e_planet_back">{"cmd":"play"}</Event>
    </Button>
  </Widget>
</Widget>)";
        TiXmlDocument document;
        document.Parse(text.c_str());
        screen = std::make_unique<PlanetLayout>();
        screen->loadFromXml("planet.xml", document.RootElement());
        screen->onShow();
    }

    void play(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            clock.advance(step.millis);
            const ofPoint point(step.x, step.y);
            const Widget::TouchSet pair = {{0, point}, {1, ofPoint(step.x + step.value, step.y)}};
            switch (step.kind) {
            case Step::Down:
                (void)screen->touchDown(point);
                break;
            case Step::Move:
                screen->touchMoved(point);
                break;
            case Step::Up:
                screen->touchUp(point);
                break;
            case Step::Update:
                screen->update(ZTime::fromSeconds(step.value));
                break;
            case Step::PinchDown:
                (void)screen->touchesDown(pair);
                break;
            case Step::PinchUp:
                screen->touchesUp(pair);
                break;
            }
        }
    }

    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kScreenFrame)
            screen->update(ZTime::fromSeconds(kScreenFrame));
    }

    ofPoint planetCentre() const
    {
        const ofRectangle& r = screen->getPlanet()->getRect();
        return {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
    }

    SizedPlanetServices screenServices;
    std::unique_ptr<PlanetLayout> screen;
};

TEST_F(PlanetScreenTest, TapsLeaveTheScreenOnlyForPressesItTook)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int backs;
    };
    const std::vector<Case> cases = {
        {"a tap on the planet", {down(512, 384), up(512, 384)}, 1},
        {"a release 2.9 away is still a tap", {down(512, 384), up(514.9f, 384)}, 1},
        {"a release 3 away is a drag", {down(512, 384), up(515, 384)}, 0},
        {"however long the press", {down(512, 384), wait(5.0f), up(512, 384)}, 1},
        {"a drag back to its press point", {down(512, 384), move(600, 384), move(512, 384), up(512, 384)}, 1},
        {"outside the touch zone", {down(683, 384), up(683, 384)}, 0},
        {"the edge of the touch zone", {down(682, 384), up(682, 384)}, 1},
        // The button takes the press; its release never counts as the planet's tap.
        {"a turning button", {down(60, 720), up(60, 720)}, 0},
        {"a button after a planet tap", {down(512, 384), up(512, 384), down(60, 720), up(60, 720)}, 1},
        // The press in the frame in which a pinch ended lies 9999 away from everything.
        {"in the frame a pinch ended",
         {pinchDown(450, 384, 100), pinchUp(450, 384, 100), down(512, 384), up(512, 384)},
         0},
        {"a frame after the pinch",
         {pinchDown(450, 384, 100), pinchUp(450, 384, 100), wait(kScreenFrame), down(512, 384), up(512, 384)},
         1},
    };
    for (const Case& c : cases) {
        makeScreen();
        testsupport::EventCounter backs("e_planet_back");
        play(c.steps);
        EXPECT_EQ(backs.count, c.backs) << c.name;
        EXPECT_FALSE(screen->isTouchActive()) << c.name;
    }
}

TEST_F(PlanetScreenTest, ADragMovesThePlanetWithTheFinger)
{
    makeScreen();
    play({down(512, 384), move(540, 370), move(560, 390)});
    EXPECT_FLOAT_EQ(planetCentre().x, 560.0f);
    EXPECT_FLOAT_EQ(planetCentre().y, 390.0f);
}

TEST_F(PlanetScreenTest, AThrowFasterThan25GlidesAndSlowsDown)
{
    struct Case {
        const char* name;
        int millis; // from the last drag step to the release, 20 units away from the press
        bool glides;
        float speed;
    };
    const std::vector<Case> cases = {
        {"0.02 s", 20, true, 1000.0f},    {"0.1 s", 100, true, 200.0f}, {"0.4 s: one frame of glide", 400, true, 50.0f},
        {"exactly 25", 800, false, 0.0f}, {"slow", 2000, false, 0.0f},
    };
    for (const Case& c : cases) {
        makeScreen();
        play({down(512, 384), move(532, 384, 10), up(532, 384, c.millis)});
        EXPECT_EQ(screen->getSwipe().isGliding(), c.glides) << c.name;
        if (!c.glides) {
            EXPECT_TRUE(screen->getControl().getMover().isActive()) << c.name << ": settles at once";
            continue;
        }
        EXPECT_FLOAT_EQ(screen->getSwipe().getSpeed(), c.speed) << c.name;
        const float before = planetCentre().x;
        screen->update(ZTime::fromSeconds(0.1));
        const float factor = std::exp(SwipeTracker::kDecay * 0.1f);
        // Once it falls to 25 the glide ends in a settle.
        const float expected = c.speed * factor > SwipeTracker::kGlideSpeed ? c.speed * factor : 0.0f;
        EXPECT_NEAR(screen->getSwipe().getSpeed(), expected, 1e-3f) << c.name;
        // The way of a frame is eased over that frame and covered by the next update.
        screen->update(ZTime::fromSeconds(0.1));
        EXPECT_NEAR(planetCentre().x - before, c.speed * (factor - 1.0f) / SwipeTracker::kDecay, 0.05f) << c.name;
        run(3.0f);
        EXPECT_FALSE(screen->getSwipe().isGliding()) << c.name;
        EXPECT_EQ(screen->getSwipe().getSpeed(), 0.0f) << c.name;
    }
}

TEST_F(PlanetScreenTest, TwoDragReleasesCloseInTimeAndPlaceCentreThePlanet)
{
    struct Case {
        const char* name;
        float between; // seconds between the releases
        float secondRelease;
        bool centres;
    };
    // The first drag ends at 532; the second is pressed 5 units right of its release point.
    const std::vector<Case> cases = {
        {"0.2 s, 3 units", 0.2f, 535.0f, true}, {"0.25 s", 0.25f, 535.0f, true},  {"0.3 s", 0.3f, 535.0f, false},
        {"7.9 units", 0.2f, 539.9f, true},      {"8 units", 0.2f, 540.0f, false},
    };
    for (const Case& c : cases) {
        makeScreen();
        const float press = c.secondRelease + 5.0f;
        play({down(512, 384), move(532, 384), up(532, 384), wait(c.between), down(press, 384),
              move(c.secondRelease, 384), up(c.secondRelease, 384)});
        run(1.0f);
        if (c.centres)
            EXPECT_NEAR(planetCentre().x, 512.0f, 0.01f) << c.name;
        else
            EXPECT_NEAR(planetCentre().x, 527.0f, 0.01f) << c.name;
    }
}

TEST_F(PlanetScreenTest, APinchZoomsFourTimesAsStrongOnTheCityMap)
{
    struct Case {
        const char* mode;
        float spreadBefore;
        float spreadAfter;
        float level;
    };
    const std::vector<Case> cases = {
        {"planet", 100.0f, 110.0f, 0.1f},
        {"city", 100.0f, 110.0f, 0.4f},
        {"planet", 100.0f, 90.0f, -0.1f},
        {"city", 100.0f, 90.0f, -0.4f},
        // Two fingers on one spot give no ratio: nothing zooms, nothing breaks.
        {"planet", 0.0f, 100.0f, 0.0f},
        {"city", 0.0f, 100.0f, 0.0f},
    };
    for (const Case& c : cases) {
        makeScreen(c.mode);
        play({pinchDown(462, 384, c.spreadBefore)});
        screen->touchesMoved({{0, ofPoint(462, 384)}, {1, ofPoint(462 + c.spreadAfter, 384)}});
        EXPECT_NEAR(screen->getControl().getScaler().getLevel(), c.level, 1e-5f)
            << c.mode << " " << c.spreadBefore << " to " << c.spreadAfter;
    }
}

TEST_F(PlanetScreenTest, APinchStepWithOneFingerLeftDoesNothing)
{
    makeScreen();
    const float start = screen->getPlanet()->getRotation().degrees();
    play({pinchDown(462, 384, 100)});
    screen->touchesMoved({{0, ofPoint(400, 300)}});
    EXPECT_EQ(screen->getControl().getScaler().getLevel(), 0.0f);
    EXPECT_EQ(screen->getPlanet()->getRotation().degrees(), start);
    // The next step with both fingers measures against the one-finger step: still nothing.
    screen->touchesMoved({{0, ofPoint(462, 384)}, {1, ofPoint(600, 384)}});
    EXPECT_EQ(screen->getControl().getScaler().getLevel(), 0.0f);
}

TEST_F(PlanetScreenTest, TwoFingersTurnThePlanetButNeverTheCity)
{
    for (const char* mode : {"planet", "city"}) {
        makeScreen(mode);
        const float start = screen->getPlanet()->getRotation().degrees();
        play({pinchDown(462, 384, 100)});
        // A quarter turn clockwise on the screen.
        screen->touchesMoved({{0, ofPoint(462, 384)}, {1, ofPoint(462, 484)}});
        const float turned = screen->getPlanet()->getRotation().degrees() - start;
        if (std::string(mode) == "planet") {
            EXPECT_NEAR(std::fmod(turned + 360.0f, 360.0f), 90.0f, 1e-3f);
            EXPECT_FLOAT_EQ(screen->getLastRotationStep(), 90.0f);
        } else {
            EXPECT_EQ(turned, 0.0f);
        }
    }
}

TEST_F(PlanetScreenTest, TheFirstVisitSpinsTheIntroOnlyWhenNoElementWaits)
{
    struct Case {
        const char* name;
        bool opensSteam; // Steam has a layer and waits to be revealed
        bool spins;
    };
    const std::vector<Case> cases = {
        {"nothing waits: the intro", false, true},
        // Nothing would end an intro here: the element is revealed, the intro waits.
        {"Steam waits", true, false},
    };
    for (const Case& c : cases) {
        config().setLong("showed_intro", 0);
        if (c.opensSteam)
            game("main_game_1").openElement("Steam", 0, false);
        makeScreen();
        EXPECT_EQ(screen->isIntroRunning(), c.spins) << c.name;
        EXPECT_EQ(PlanetLogic::instance().isIntroMode(), c.spins) << c.name;
        const float before = screen->getPlanet()->getRotation().degrees();
        screen->update(ZTime::fromSeconds(0.5));
        const float turned = std::fmod(screen->getPlanet()->getRotation().degrees() - before + 360.0f, 360.0f);
        EXPECT_NEAR(turned, c.spins ? 22.5f : 0.0f, 1e-3f) << c.name;
        // The back key waits while the intro spins; otherwise (the reveal and the missions'
        // tutorial of a first visit, the intro flag still off) it presses the back button.
        {
            testsupport::EventCounter backs("e_planet_back");
            EXPECT_EQ(screen->onBack(), !c.spins) << c.name;
            EXPECT_EQ(backs.count, c.spins ? 0 : 1) << c.name;
        }
        if (c.spins) {
            // The layout ends the intro: the spin slows down to a stop and is not seen again.
            dispatchNamedEvent("e_stop_twist_planet", nullptr);
            dispatchNamedEvent("e_stop_show_intro", nullptr);
            EXPECT_FALSE(screen->isIntroRunning()) << c.name;
            EXPECT_TRUE(config().getBool("showed_intro")) << c.name;
            testsupport::EventCounter backs("e_planet_back");
            EXPECT_TRUE(screen->onBack()) << c.name;
            EXPECT_EQ(backs.count, 1) << c.name;
        }
    }
}

TEST_F(PlanetScreenTest, ACancelledDragActsOnNothing)
{
    makeScreen();
    testsupport::EventCounter backs("e_planet_back");
    play({down(512, 384)});
    screen->touchCancelled(ofPoint(512, 384));
    play({up(512, 384)});
    EXPECT_EQ(backs.count, 0);
    EXPECT_FALSE(screen->getSwipe().isGliding());
}

} // namespace
