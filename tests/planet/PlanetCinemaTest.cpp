/*
 * Plays the cinema that reveals newly opened elements on the planet picture and checks it frame by
 * frame. open() opens elements in the game, passes them to PlanetLogic and shows the planet; only
 * then does a start find something waiting. run() steps the view control, the cinema and the
 * widget tree together, and the tests read the outcome from shown flags, colours, child widgets
 * named glow or efx and the recorded events. PlanetLogic and the cinema's busy flag are shared
 * beyond one test object, so the order of setup matters.
 */
#include "PlanetFixture.h"
#include "PlanetPictureSupport.h"

#include "core/app/FactoryRegistry.h"
#include "core/events/EventListener.h"
#include "planet/PlanetCinema.h"
#include "planet/PlanetCinemaElement.h"
#include "planet/PlanetCinemaState.h"
#include "planet/PlanetControl.h"
#include "planet/PlanetImage.h"
#include "planet/PlanetRotate.h"
#include "planet/PlanetScaler.h"
#include "planet/PlanetWidget.h"
#include "play/pictures/ElementWidget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using planettest::PlanetTest;

// One frame at 60 per second, which lets the tests turn seconds into frame counts: 0.25 s is 15
// updates and 0.5 s is 30.
constexpr ZTime kCinemaFrame = ZTime::fromMilliseconds(1000.0 / 60.0);

// Every "e_shower_finish" flag and every element the cinema announced.
class CinemaEvents : public EventListener {
public:
    CinemaEvents()
    {
        listen(PlanetCinema::kShowerFinishEvent);
        listen(PlanetCinema::kShowElementEvent);
    }
    bool processEvent(Event* event) override
    {
        if (event->name == PlanetCinema::kShowerFinishEvent) {
            const std::int32_t* flag = event->paramAs<std::int32_t>();
            // A missing flag is stored as -1, so it cannot be mistaken for the real values 0 and
            // 1.
            showerFlags.push_back(flag != nullptr ? *flag : -1);
        } else if (const Game::ElementInfo* info = event->paramAs<Game::ElementInfo>()) {
            shown.push_back(info->getName());
        }
        return false;
    }
    std::vector<int> showerFlags;
    std::vector<std::string> shown;
};

// The main game with the planet layers steam, mud, lava and stone; the planet picture built
// from them on a 1024 x 768 screen, its view control and the cinema.
class PlanetCinemaTest : public PlanetTest {
protected:
    void SetUp() override
    {
        PlanetTest::SetUp();
        // The screen's centre is 512, 384, the point the camera test expects the element to reach.
        planetServices.geometry = PlanetScreenGeometry{1024.0f, 768.0f, 1024.0f, 768.0f, 1.0f, 1.0f};
        device->setFile(planetFilePath(),
                        "<Layer path=\"/a/sky\" width=\"400\" height=\"400\"/>"
                        "<Layer path=\"/a/fire\" name=\"fire\" x=\"180\" y=\"0\" width=\"40\" height=\"40\"/>"
                        "<Layer path=\"/a/lava\" name=\"lava\" x=\"300\" y=\"100\" width=\"40\" height=\"40\"/>"
                        "<Layer path=\"/a/mud\" name=\"mud\" x=\"100\" y=\"300\" width=\"40\" height=\"40\"/>"
                        "<Layer path=\"/a/steam\" name=\"steam\" x=\"180\" y=\"340\" width=\"40\" height=\"40\"/>"
                        "<Layer path=\"/a/stone\" name=\"stone\" x=\"20\" y=\"180\" width=\"40\" height=\"40\"/>");
        loadMainGame();
        screen.setRect(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        planet = &planettest::addPlanetWidget(screen, "<PlanetWidget name=\"Planet\" width=\"400\" height=\"400\"/>");
        control.setWidget(planet);
        cinema.setControl(&control);
        // The flag belongs to no cinema object, so a test that ends in the middle of an effect
        // could leave it set for the next one.
        setPlanetCinemaBusy(false);
    }

    // Takes the game's names, such as "Lava", while picture() and shown() take the layer names,
    // such as "lava". An empty list still refreshes the logic and shows the planet, which the
    // intro tests use.
    void open(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            game("main_game_1").openElement(name, 0, false);
        PlanetLogic::instance().updateOpenedElements(false);
        planet->onShow();
    }
    void run(double seconds)
    {
        // The small margin keeps rounding from adding a frame: fifteen steps of 1/60 may sum to
        // slightly less than 0.25, and without it a sixteenth would run.
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            // The control moves first, so the cinema sees the view of the same frame when it
            // decides whether an effect may go on.
            control.update(kCinemaFrame);
            cinema.update(kCinemaFrame);
            screen.update(kCinemaFrame);
        }
    }
    Widget* picture(const char* name) const { return PlanetLogic::instance().find(name)->getWidget(); }
    bool shown(const char* name) const { return PlanetLogic::instance().find(name)->isShown(); }
    // Counts shown elements without caring which ones, so a test can check the pace of the reveal
    // apart from its order.
    int countShown(const std::vector<const char*>& names) const
    {
        int n = 0;
        for (const char* name : names)
            n += shown(name) ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the cinema goes before the control it was given,
    // and the control before the screen that holds the planet.
    Widget screen{"screen"};
    PlanetWidget* planet = nullptr;
    PlanetControl control;
    PlanetCinema cinema;
    CinemaEvents events;
};

TEST_F(PlanetCinemaTest, OneByOneRevealsEachElementAfterThePreviousChainAndFinishesOnce)
{
    open({"Steam", "Mud", "Lava"});
    EXPECT_FALSE(picture("lava")->isVisible());
    cinema.start(PlanetCinema::kModeOneByOne);
    EXPECT_EQ(cinema.getMode(), PlanetCinema::kModeOneByOne);
    EXPECT_TRUE(shown("lava"));
    EXPECT_TRUE(picture("lava")->isVisible());
    EXPECT_EQ(countShown({"mud", "steam"}), 0);
    EXPECT_TRUE(PlanetCinema::isBusy());
    // The particles, the glow copy and a camera move towards the element.
    EXPECT_NE(planet->findChild("efx_appear"), nullptr);
    EXPECT_NE(picture("lava")->findChild("efx_show"), nullptr);
    EXPECT_NE(picture("lava")->findChild("glow"), nullptr);
    EXPECT_TRUE(control.isBusy());
    EXPECT_EQ(control.getScaler().getTargetLevel(), 1.0f);
    // The camera move (1 s), particles and wait (0.5 s), fade-in (0.5 s), glow (2 s) and the
    // last wait (1 s): the next element waits for all of them.
    run(4.5);
    EXPECT_EQ(countShown({"mud", "steam"}), 0);
    // The steps add up to 5 s, so nothing new appears at 4.5 s and the second element is there at
    // 5.5 s. Three chains take 15 s, which the last run passes at 17.5 s.
    run(1.0);
    EXPECT_EQ(countShown({"mud", "steam"}), 1);
    EXPECT_EQ(picture("lava")->findChild("glow"), nullptr);
    EXPECT_EQ(picture("lava")->getColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(events.showerFlags.empty());
    run(12.0);
    EXPECT_EQ(countShown({"mud", "steam"}), 2);
    EXPECT_FALSE(cinema.isRunning());
    // A finished one-by-one run announces 0, once; a shower announces 1.
    EXPECT_EQ(events.showerFlags, std::vector<int>{0});
    EXPECT_FALSE(PlanetCinema::isBusy());
    // They were opened as Steam, Mud, Lava, so the reveal does not follow the order of opening.
    EXPECT_EQ(events.shown, (std::vector<std::string>{"Lava", "Mud", "Steam"}));
}

TEST_F(PlanetCinemaTest, FourWaitingMakeAShowerWithANewElementEveryQuarterSecond)
{
    open({"Steam", "Mud", "Lava", "Stone"});
    control.getRotate().rotateTo(0.0f, false, 120.0f);
    // One by one is asked for, but four waiting elements turn it into a shower; the three of the
    // test before did not.
    cinema.start(PlanetCinema::kModeOneByOne);
    EXPECT_EQ(cinema.getMode(), PlanetCinema::kModeShower);
    // The view zooms out and turns back to 0 over a second; no particles in a shower.
    EXPECT_EQ(control.getScaler().getTargetLevel(), -1.0f);
    EXPECT_FLOAT_EQ(control.getRotate().getTargetAngle(), 0.0f);
    EXPECT_EQ(planet->findChild("efx_appear", true), nullptr);
    EXPECT_EQ(cinema.groupCount(), 1u);
    run(0.25);
    EXPECT_EQ(cinema.groupCount(), 2u);
    run(0.25);
    EXPECT_EQ(cinema.groupCount(), 3u);
    run(0.25);
    EXPECT_EQ(cinema.groupCount(), 4u);
    EXPECT_EQ(countShown({"steam", "mud", "lava", "stone"}), 4);
    EXPECT_TRUE(events.showerFlags.empty());
    run(5.0);
    EXPECT_FALSE(cinema.isRunning());
    // Once everything has finished, every update announces the end of the shower.
    ASSERT_FALSE(events.showerFlags.empty());
    EXPECT_EQ(events.showerFlags.back(), 1);
    const std::size_t count = events.showerFlags.size();
    run(0.5);
    // Half a second is 30 updates, and each adds one more announcement.
    EXPECT_EQ(events.showerFlags.size(), count + 30);
}

TEST_F(PlanetCinemaTest, ShowerEffectsWaitForTheZoomOutUnlessTheViewIsIdle)
{
    open({"Lava"});
    control.getScaler().setZoom(0.0f, 1.0f);
    // Asked for directly, the shower plays even with a single element waiting.
    cinema.start(PlanetCinema::kModeShower);
    Widget* lava = picture("lava");
    // The top byte of the colour is the alpha, so 0 means the picture is still fully transparent.
    EXPECT_EQ(lava->getColor() >> 24, 0u);
    // While zooming out the group waits...
    run(0.5);
    EXPECT_EQ(lava->getColor() >> 24, 0u);
    // ...and advances from the frame in which the level reaches -1.
    run(1.0);
    EXPECT_GT(lava->getColor() >> 24, 0u);
}

TEST_F(PlanetCinemaTest, ReplayHasParticlesAndCameraMovesButNoGlow)
{
    open({"Lava"});
    // The element is marked shown first, so what plays afterwards comes from replayAll() and not
    // from a first reveal.
    PlanetLogic::instance().find("lava")->markShown();
    PlanetLogic::instance().replayAll();
    cinema.start(PlanetCinema::kModeReplay);
    EXPECT_EQ(cinema.getMode(), PlanetCinema::kModeReplay);
    EXPECT_NE(planet->findChild("efx_appear"), nullptr);
    EXPECT_EQ(picture("lava")->findChild("glow"), nullptr);
    EXPECT_EQ(control.getScaler().getTargetLevel(), 1.0f);
    // 4 s are enough here, though a one-by-one chain takes 5 s, because the 2 s glow is left out.
    run(4.0);
    EXPECT_FALSE(cinema.isRunning());
    EXPECT_EQ(events.showerFlags, std::vector<int>{0});
    // The spent particle widgets are gone: a replay adds none for good.
    EXPECT_EQ(planet->findChild("efx_appear"), nullptr);
    EXPECT_EQ(picture("lava")->findChild("efx_show"), nullptr);
}

TEST_F(PlanetCinemaTest, TheCameraBringsTheElementUpToTheScreenCentre)
{
    open({"Lava"});
    cinema.start(PlanetCinema::kModeOneByOne);
    // The camera move lasts 1 s, so at 1.5 s the view has come to rest.
    run(1.5);
    Widget* lava = picture("lava");
    const ofRectangle& b = lava->getBounds();
    const ofPoint centre = lava->getWorldMatrix().apply(ofPoint(b.x + b.width / 2, b.y + b.height / 2, 0.0f));
    EXPECT_NEAR(centre.x, 512.0f, 1.0f);
    EXPECT_NEAR(centre.y, 384.0f, 1.0f);
    // Turned so that the element points straight up from the planet's centre.
    const ofRectangle& pb = planet->getBounds();
    const ofPoint middle = planet->getWorldMatrix().apply(ofPoint(pb.width / 2, pb.height / 2, 0.0f));
    EXPECT_NEAR(middle.x, centre.x, 1.0f);
    // Screen y grows downwards, so a planet centre with the larger y lies below the element.
    EXPECT_GT(middle.y, centre.y);
}

TEST_F(PlanetCinemaTest, TheIntroLightsPicksUpAndFadesThemOutWithoutParticlesOrCamera)
{
    open({});
    PlanetLogic& logic = PlanetLogic::instance();
    logic.setIntroMode(true);
    logic.find("lava")->setIntroPick(true);
    // The mode is set and the element shown directly, without start(), as nothing has been opened
    // and the pick alone makes lava eligible.
    cinema.setMode(PlanetCinema::kModeShower);
    cinema.showNextElement();
    Widget* lava = picture("lava");
    EXPECT_TRUE(lava->isVisible());
    EXPECT_EQ(planet->findChild("efx_appear", true), nullptr);
    ASSERT_NE(lava->findChild("glow"), nullptr);
    EXPECT_FALSE(control.isBusy());
    // An intro pick is not saved.
    EXPECT_FALSE(hasSaved(PlanetLogic::kSaveFile));
    // Fade-in 0.5 s, one swell over 1 s, fade-out 0.5 s.
    run(1.0);
    EXPECT_NE(lava->findChild("glow"), nullptr);
    // The glow ends after 0.5 + 1 = 1.5 s, so it is there at 1.0 s and gone at 1.6 s. The fade-out
    // then ends at 2.0 s, before the last check at 2.1 s.
    run(0.6);
    EXPECT_EQ(lava->findChild("glow"), nullptr);
    run(0.5);
    EXPECT_EQ(lava->getColor() >> 24, 0u);
    EXPECT_FALSE(cinema.isRunning());
    EXPECT_TRUE(events.showerFlags.empty());
}

TEST_F(PlanetCinemaTest, AnIntroPickAfterTheIntroEndedPlaysNothing)
{
    open({});
    PlanetLogic& logic = PlanetLogic::instance();
    // The pick is set but intro mode is not, and a pick alone must not start an effect.
    logic.find("lava")->setIntroPick(true);
    cinema.showNextElement();
    EXPECT_EQ(cinema.groupCount(), 0u);
}

TEST_F(PlanetCinemaTest, StartIsRefusedWhileEffectsRunAndNothingWaitsMeansNothingPlays)
{
    open({"Lava", "Mud"});
    cinema.start(PlanetCinema::kModeOneByOne);
    // The second start comes while a group is running, so neither the mode nor the group count
    // changes.
    cinema.start(PlanetCinema::kModeReplay);
    EXPECT_EQ(cinema.getMode(), PlanetCinema::kModeOneByOne);
    EXPECT_EQ(cinema.groupCount(), 1u);
    cinema.stop(false);
    PlanetLogic::instance().markAllShown();
    cinema.start(PlanetCinema::kModeOneByOne);
    EXPECT_EQ(cinema.groupCount(), 0u);
    EXPECT_FALSE(PlanetCinema::isBusy());
}

TEST_F(PlanetCinemaTest, StopRestoresTheStoredAlphaOnlyWhenAsked)
{
    for (bool restore : {true, false}) {
        open({"Lava"});
        Widget* lava = picture("lava");
        // An alpha of 0xC0 differs from both 0 and full, so a restored value cannot be confused
        // with a finished or an untouched fade.
        lava->setColor(0xC0FFFFFFu);
        static_cast<PlanetImage*>(lava)->storeColor();
        // The first pass has already marked lava as shown, so it is put back among the waiting
        // ones for the second.
        PlanetLogic::instance().find("lava")->setShowed(0);
        cinema.start(PlanetCinema::kModeShower);
        run(1.25);
        // The alpha at the moment of stopping is read instead of assumed; without a restore the
        // picture has to keep exactly that.
        const std::uint32_t half = lava->getColor();
        cinema.stop(restore);
        EXPECT_FALSE(cinema.isRunning());
        EXPECT_EQ(lava->getColor() >> 24, restore ? 0xC0u : half >> 24) << restore;
    }
}

TEST_F(PlanetCinemaTest, FinishShowsEveryOpenedPictureInItsColourAndRemovesLeftOverGlow)
{
    open({"Lava", "Mud"});
    cinema.start(PlanetCinema::kModeOneByOne);
    // The glow runs from 2 s to 4 s of the chain, so at 2.5 s it is still attached when finish()
    // is called.
    run(2.5);
    ASSERT_NE(picture("lava")->findChild("glow"), nullptr);
    cinema.finish();
    EXPECT_EQ(cinema.groupCount(), 0u);
    // Gives the widget tree one more frame before the check that no glow is left. Mud had not been
    // revealed yet and must appear too, while steam was never opened and stays hidden.
    screen.update(kCinemaFrame);
    for (const char* name : {"lava", "mud"}) {
        EXPECT_TRUE(picture(name)->isVisible()) << name;
        EXPECT_EQ(picture(name)->getColor(), 0xFFFFFFFFu) << name;
        EXPECT_EQ(picture(name)->findChild("glow", true), nullptr) << name;
    }
    EXPECT_FALSE(picture("steam")->isVisible());
}

TEST_F(PlanetCinemaTest, AnElementWithoutAPictureIsMarkedShownWithoutEffects)
{
    open({"Lava"});
    // Without a picture there is nothing to animate, yet the element must still be marked and
    // saved, or it would wait again at the next start. It is not announced either.
    PlanetLogic::instance().find("lava")->attachWidget(nullptr);
    cinema.start(PlanetCinema::kModeOneByOne);
    EXPECT_TRUE(shown("lava"));
    EXPECT_EQ(cinema.groupCount(), 0u);
    EXPECT_TRUE(hasSaved(PlanetLogic::kSaveFile));
    EXPECT_TRUE(events.shown.empty());
}

TEST_F(PlanetCinemaTest, TheCinemaElementShowsTheElementBeingRevealed)
{
    registerPlanetCinemaElement(FactoryRegistry::instance());
    PlanetCinemaElement element;
    auto picture = std::make_unique<ElementWidget>();
    picture->setName("element");
    // The parent takes ownership, so this raw pointer is valid for as long as element lives.
    auto* shownElement = static_cast<ElementWidget*>(element.addOwnedChild(std::move(picture)));
    open({"Lava", "Mud"});
    element.onShow();
    cinema.start(PlanetCinema::kModeOneByOne);
    EXPECT_EQ(shownElement->getElementName(), "Lava");
    // Once hidden, the widget stops following the cinema: Mud is still announced, but the picture
    // keeps Lava.
    element.onHide();
    run(6.0);
    EXPECT_EQ(shownElement->getElementName(), "Lava");
    EXPECT_EQ(events.shown, (std::vector<std::string>{"Lava", "Mud"}));
}

} // namespace
