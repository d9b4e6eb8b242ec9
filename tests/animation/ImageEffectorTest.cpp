/*
 * Steps the image effectors by hand with chosen time steps and reads the result back from the
 * widget they change. Each effector is given a plain widget pointer and writes rotation, pivot,
 * position or scale through it on update. The last test runs four of them in an EffectorGroup,
 * which drops them on the first update after their widget is destroyed.
 */
#include "AnimationTestSupport.h"

#include "animation/EffectorGroup.h"
#include "animation/EffectorImage.h"
#include "core/text/OfUtils.h"

namespace {

TEST(ImageEffectors, RotateSpeedIsFrameRateIndependentAndWraps)
{
    for (int frames : {1, 4, 60}) {
        Widget image("i");
        image.setRotation(Angle::fromDegrees(300.0f));
        EffectorImageRotateSpeed spin(&image, 90.0f);
        for (int i = 0; i < frames; ++i)
            spin.update(ZTime::fromSeconds(1.0 / frames));
        // One second at 90 degrees per second takes 300 to 390, which wraps to 30 whether it comes
        // in 1, 4 or 60 steps.
        EXPECT_NEAR(image.getRotation().degrees(), 30.0f, 1e-2f) << frames;
        EXPECT_FALSE(spin.isFinished());
    }
}

TEST(ImageEffectors, RotateSinSwingsAboutItsFirstVisibleRotation)
{
    Widget image("i");
    image.setRotation(Angle::fromDegrees(40.0f));
    image.setPivot(ofPoint(3, 4, -1));
    EffectorImageRotateSin swing(&image, ofPoint(-1, -1), 1.0f, 10.0f);
    // Time still runs while the widget is hidden but nothing is written, so the 40 degrees set
    // above never become the base.
    image.setVisible(false);
    swing.update(ZTime::fromSeconds(0.5));
    EXPECT_FLOAT_EQ(image.getRotation().degrees(), 40.0f);
    image.setVisible(true);
    image.setRotation(Angle::fromDegrees(20.0f));
    swing.update(ZTime::fromSeconds(0.0)); // t = 0.5: the base is taken now, then +10
    EXPECT_NEAR(image.getRotation().degrees(), 30.0f, 1e-3f);
    swing.update(ZTime::fromSeconds(1.0)); // t = 1.5
    EXPECT_NEAR(image.getRotation().degrees(), 10.0f, 1e-3f);
    // A pivot of (-1, -1) leaves the widget's own pivot alone, while (5, 6) below replaces it even
    // on a zero-length step.
    EXPECT_EQ(image.getPivot(), ofPoint(3, 4, -1));

    EffectorImageRotateSin pivoted(&image, ofPoint(5, 6), 1.0f, 10.0f);
    pivoted.update(ZTime::zero);
    EXPECT_EQ(image.getPivot(), ofPoint(5, 6));
}

TEST(ImageEffectors, MoveAndScaleSin)
{
    Widget image("i");
    image.setPosition(ofPoint(10, 20));
    EffectorImageMoveSpeed move(&image, ofPoint(30, -10));
    move.update(ZTime::fromSeconds(0.5));
    EXPECT_EQ(image.getPosition(), ofPoint(25, 15));

    EffectorImageScaleSin pulse(&image, 1.0f, 0.2f);
    pulse.setDelay(ZTime::fromSeconds(1.0));
    pulse.update(ZTime::fromSeconds(0.5));
    EXPECT_FLOAT_EQ(image.getScale().x, 1.0f);
    // 1.5 s have now passed, 0.5 s beyond the delay, and the scale stands at its crest of 1.0 +
    // 0.2.
    pulse.update(ZTime::fromSeconds(1.0));
    EXPECT_NEAR(image.getScale().x, 1.2f, 1e-5f);
}

TEST(ImageEffectors, StopWhenTheirWidgetIsDestroyed)
{
    auto* image = new Widget("i");
    EffectorGroup group;
    group.add(new EffectorImageRotateSpeed(image, 90.0f), true);
    group.add(new EffectorImageMoveSpeed(image, ofPoint(1, 1)), true);
    group.add(new EffectorImageScaleSin(image, 1.0f, 0.5f), true);
    group.add(new EffectorImageRotateSin(image, ofPoint(1, 1), 1.0f, 5.0f), true);
    group.update(ZTime::fromSeconds(0.1));
    EXPECT_EQ(group.size(), 4u);
    delete image;
    group.update(ZTime::fromSeconds(0.1));
    EXPECT_TRUE(group.isEmpty());
}

} // namespace
