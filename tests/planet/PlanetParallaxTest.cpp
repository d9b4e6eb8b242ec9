/*
 * Checks how a background layer follows a planet widget: it slides with the planet's offset and
 * turns with the planet's rotation, both weakened by factors taken from the layer's properties.
 * The fixture puts the two widgets under one screen and hands the planet to a control. The table
 * tests set the properties first and then call init, which reads them and puts the layer back to
 * 45 degrees, so the cases can share one layer. Movement shows up only after update, which the
 * tests step by hand.
 */
#include "PlanetFixture.h"

#include "planet/PlanetControl.h"
#include "planet/PlanetMover.h"
#include "planet/PlanetParallax.h"
#include "planet/PlanetRotate.h"
#include "planet/PlanetServices.h"
#include "render/widgets/Widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr float kParallaxFrame = 1.0f / 60.0f;

// A 400 x 400 planet centred on a 1024 x 768 screen and a background layer that overhangs
// the screen by 200 on every side.
class PlanetParallaxTest : public testing::Test {
protected:
    void SetUp() override
    {
        services.geometry = PlanetScreenGeometry{1024.0f, 768.0f, 1024.0f, 768.0f, 1.0f, 1.0f};
        PlanetServices::setInstance(&services);
        screen.setRect(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        // The screen owns both widgets; layer and planet are plain pointers that stay valid as
        // long as it does.
        layer = screen.addOwnedChild(std::make_unique<Widget>("parallax_far"));
        layer->setRect(ofRectangle(0.0f, 0.0f, 1424.0f, 1168.0f));
        planet = screen.addOwnedChild(std::make_unique<Widget>("planet"));
        planet->setRect(ofRectangle(0.0f, 0.0f, 400.0f, 400.0f));
        control.setWidget(planet);
    }
    // services is a member of the fixture, so the global pointer must be cleared before the
    // fixture goes.
    void TearDown() override { PlanetServices::setInstance(nullptr); }

    // Moves the planet's centre by the share of its largest offset.
    void shiftPlanet(float shareX, float shareY)
    {
        // 312 and 184 centre the planet: (1024 - 400) / 2 and (768 - 400) / 2. A share above 1
        // puts it beyond its largest offset, which the clamping case needs.
        const float r = control.getMover().maxOffset();
        planet->setPosition(312.0f + shareX * r, 184.0f + shareY * r);
    }
    float turnOf(const Widget& widget) const { return widget.getRotation().degrees(); }

    planettest::TestPlanetServices services;
    Widget screen{"screen"};
    Widget* layer = nullptr;
    Widget* planet = nullptr;
    // Declared after screen, so control and parallax are destroyed before the widgets they were
    // given.
    PlanetControl control;
    PlanetParallax parallax;
};

TEST_F(PlanetParallaxTest, InitTurnsTheLayerTo45AndReadsClampedFactors)
{
    struct FactorCase {
        const char* offset;
        const char* rotate;
        float offsetFactor;
        float rotateFactor;
    };
    // In order: missing properties give 1; values in range are kept; 3 is cut to 1 and -1 to 0;
    // text that is no number counts as missing, while a plain 0 is accepted.
    const FactorCase cases[] = {{nullptr, nullptr, 1.0f, 1.0f},
                                {"0.25", "0.5", 0.25f, 0.5f},
                                {"3", "-1", 1.0f, 0.0f},
                                {"x", "0", 1.0f, 0.0f}};
    for (const FactorCase& c : cases) {
        // Removes the factors of the case before, or the row without properties would not test the
        // defaults.
        layer->clearProperties();
        if (c.offset != nullptr)
            layer->setProperty("offset_factor", c.offset);
        if (c.rotate != nullptr)
            layer->setProperty("rotate_factor", c.rotate);
        // Starts away from 45, so that the check below proves init sets the angle.
        layer->setRotation(Angle::fromDegrees(0.0f));
        parallax.init(&control, layer);
        EXPECT_FLOAT_EQ(turnOf(*layer), 45.0f);
        EXPECT_FLOAT_EQ(parallax.getOffsetFactor(), c.offsetFactor) << (c.offset ? c.offset : "-");
        EXPECT_FLOAT_EQ(parallax.getRotateFactor(), c.rotateFactor) << (c.rotate ? c.rotate : "-");
    }
}

TEST_F(PlanetParallaxTest, TheLayerSlidesTowardsThePlanetsSideByAtMostItsOverhangTimesTheFactor)
{
    struct SlideCase {
        const char* offsetFactor;
        float shareX;
        float shareY;
        ofPoint position;
    };
    // At rest the layer sits at -200, centred over the screen, and the planet's share adds share *
    // 200 * factor. A share of -0.5 gives -200 - 100 = -300, and a share of 3 counts as 1 and
    // gives 0, where the layer's edge meets the screen's.
    const SlideCase cases[] = {
        {"1", 0.0f, 0.0f, {-200.0f, -200.0f, 0.0f}},   {"1", 1.0f, 0.0f, {0.0f, -200.0f, 0.0f}},
        {"1", -0.5f, 0.5f, {-300.0f, -100.0f, 0.0f}},  {"1", 3.0f, -3.0f, {0.0f, -400.0f, 0.0f}},
        {"0.5", 1.0f, 1.0f, {-100.0f, -100.0f, 0.0f}}, {"0", 1.0f, -1.0f, {-200.0f, -200.0f, 0.0f}},
    };
    for (const SlideCase& c : cases) {
        layer->setProperty("offset_factor", c.offsetFactor);
        parallax.init(&control, layer);
        shiftPlanet(c.shareX, c.shareY);
        parallax.update(kParallaxFrame);
        EXPECT_NEAR(layer->getPosition().x, c.position.x, 0.01f) << c.offsetFactor << " " << c.shareX;
        EXPECT_NEAR(layer->getPosition().y, c.position.y, 0.01f) << c.offsetFactor << " " << c.shareY;
    }
}

TEST_F(PlanetParallaxTest, APlainTurnFollowsThePlanetTimesTheRotateFactor)
{
    struct TurnCase {
        const char* rotateFactor;
        float duration;
        float delta;
        float end;
    };
    // Each end is 45 + delta * factor, for example 45 - 60 * 0.5 = 15. The turn by 350 reaches
    // 395, which reads as 35. A duration of 0 is allowed and still ends at its target.
    const TurnCase cases[] = {{"1", 1.0f, 90.0f, 135.0f},
                              {"0.5", 1.0f, 90.0f, 90.0f},
                              {"0.5", 0.0f, -60.0f, 15.0f},
                              {"1", 0.5f, 350.0f, 35.0f},
                              {"0", 1.0f, 90.0f, 45.0f}};
    for (const TurnCase& c : cases) {
        layer->setProperty("rotate_factor", c.rotateFactor);
        parallax.init(&control, layer);
        parallax.rotateBy(c.duration, false, c.delta);
        // 90 frames are 1.5 seconds, more than the longest duration in the table.
        for (int frame = 0; frame < 90; ++frame)
            parallax.update(kParallaxFrame);
        EXPECT_NEAR(turnOf(*layer), c.end, 0.01f) << c.rotateFactor << " " << c.delta;
        EXPECT_FALSE(parallax.isTurning());
    }
}

TEST_F(PlanetParallaxTest, ADeceleratingTurnStopsSlightlyBeforeThePlanetComesToRest)
{
    parallax.init(&control, layer);
    parallax.rotateBy(3.0f, true, 90.0f);
    control.getRotate().rotateBy(3.0f, true, 90.0f);
    int frames = 0;
    // Both turns advance by the same frame time, so they can be compared when the loop ends. The
    // frame limit keeps a turn that never stops from hanging the test.
    while (parallax.isTurning() && frames < 100000) {
        parallax.update(kParallaxFrame);
        control.getRotate().update(ZTime::fromSeconds(kParallaxFrame));
        ++frames;
    }
    EXPECT_LT(frames, 100000);
    // The planet's own turn still runs when the layer's speed has fallen to 0.0001.
    EXPECT_TRUE(control.getRotate().isActive());
    const float stopped = turnOf(*layer);
    for (int frame = 0; frame < 600; ++frame)
        parallax.update(kParallaxFrame);
    EXPECT_FLOAT_EQ(turnOf(*layer), stopped);
    // It has moved from 45 but has not covered the full 90 degrees, because it stops early.
    EXPECT_GT(stopped, 45.0f);
    EXPECT_LT(stopped, 135.0f);
}

TEST_F(PlanetParallaxTest, WithoutALayerOrControlNothingHappens)
{
    parallax.init(&control, nullptr);
    parallax.rotateBy(1.0f, false, 90.0f);
    parallax.update(kParallaxFrame);
    EXPECT_FALSE(parallax.isTurning());
    PlanetParallax detached;
    // Without a control init still turns the layer to 45, but the later turn by 90 is ignored and
    // the layer is not centred: its position stays at 0, 0.
    layer->setRotation(Angle::fromDegrees(10.0f));
    detached.init(nullptr, layer);
    detached.rotateBy(0.0f, false, 90.0f);
    detached.update(kParallaxFrame);
    EXPECT_FLOAT_EQ(turnOf(*layer), 45.0f);
    EXPECT_EQ(layer->getPosition(), ofPoint(0.0f, 0.0f, 0.0f));
}

} // namespace
