/*
 * Checks the timing of frame animations: how durations are read from XML, how elapsed time turns
 * into a frame index, and how looping, stopping and pausing behave. Tests load an animation, show
 * it, pass time through update and read back the frame, the time spent in it and whether it is
 * playing. The periodic kind adds a random pause before each play, so those tests seed the random
 * source first. The last test drives the frame from an action instead of the animation's own
 * clock.
 */
#include "AnimationTestSupport.h"

#include "animation/AnimatedImage.h"
#include "core/time/Random.h"

#include <tinyxml.h>

#include <memory>

namespace {

// Frame pictures come from the image manager; without one the frames hold no picture,
// which is all the timing needs.
std::unique_ptr<AnimatedImage> animationFrom(const std::string& xml)
{
    registerAnimationOnce();
    TiXmlDocument document;
    document.Parse(xml.c_str());
    std::unique_ptr<Widget> widget =
        Widget::createChildByTag(FactoryRegistry::instance(), document.RootElement()->Value());
    // The cast is checked before ownership is released, so a widget of another type is still freed
    // by its unique_ptr. After the release the returned pointer takes over.
    auto* image = dynamic_cast<AnimatedImage*>(widget.get());
    if (!image)
        return nullptr;
    widget.release();
    image->loadFromXml("anim/screen.xml", document.RootElement());
    // Showing comes after loading, so callers receive an animation that is already running unless
    // its XML stops it.
    image->onShow();
    return std::unique_ptr<AnimatedImage>(image);
}

std::string frames(int n, const std::string& attributes = "")
{
    std::string xml;
    for (int i = 0; i < n; ++i)
        xml += "<Frame image=\"f" + std::to_string(i) + ".png\" " + attributes + "/>";
    return xml;
}

TEST(AnimatedImage, FrameTimesFromXml)
{
    struct Case {
        const char* attributes;
        double ms;
    };
    // A bare number means seconds. A missing value, a space before the unit or an unknown unit
    // falls back to 100 ms. When fps is given it wins over duration: 1000 / 20 = 50 ms.
    const Case cases[] = {
        {"", 100},
        {R"(duration="250ms")", 250},
        {R"(duration="0.5s")", 500},
        {R"(duration="2")", 2000},
        {R"(duration="1 s")", 100},
        {R"(duration="3min")", 100},
        {R"(duration="1" fps="20")", 50},
    };
    for (const Case& c : cases) {
        auto image = animationFrom(std::string("<Animation ") + c.attributes + ">" + frames(1) + "</Animation>");
        ASSERT_TRUE(image) << c.attributes;
        EXPECT_DOUBLE_EQ(image->getDefaultDuration().milliseconds(), c.ms) << c.attributes;
        // These frames have no duration of their own, so they take the animation's.
        EXPECT_DOUBLE_EQ(image->getFrameSources()[0].duration.milliseconds(), c.ms) << c.attributes;
    }
    auto image = animationFrom(
        R"(<Animation><Frame image="/a.png" duration="40ms"/><Frame/><Frame image="b.png"/></Animation>)");
    // The frame without an image is dropped, which leaves two of three. A leading slash makes a
    // path start at the root; "b.png" is taken from the folder of "anim/screen.xml".
    ASSERT_EQ(image->getFrameSources().size(), 2u);
    EXPECT_EQ(image->getFrameSources()[0].path, "a.png");
    EXPECT_EQ(image->getFrameSources()[1].path, "anim/b.png");
    EXPECT_DOUBLE_EQ(image->getFrameSources()[0].duration.milliseconds(), 40.0);
}

TEST(AnimatedImage, SeveralFramesCanPassInOneUpdate)
{
    auto image = animationFrom(std::string(R"(<Animation duration="250ms">)") + frames(3) + "</Animation>");
    ASSERT_EQ(image->getFrameCount(), 3u);
    EXPECT_EQ(image->getCurrentFrame(), 0u);
    // 600 ms uses up two frames of 250 ms and leaves 100 ms in the third.
    image->update(ZTime::fromMilliseconds(600));
    EXPECT_EQ(image->getCurrentFrame(), 2u);
    EXPECT_DOUBLE_EQ(image->getFrameElapsed().milliseconds(), 100.0);
    // exactly the frame time does not yet move on
    image->update(ZTime::fromMilliseconds(150));
    EXPECT_EQ(image->getCurrentFrame(), 2u);
    // The frame now stands at 100 + 150 = 250 ms, its full time; one more millisecond passes it
    // and wraps round to frame 0.
    image->update(ZTime::fromMilliseconds(1));
    EXPECT_EQ(image->getCurrentFrame(), 0u);
}

TEST(AnimatedImage, HugeStepOfALoopLandsWhereTheWalkWould)
{
    auto image = animationFrom(std::string(R"(<Animation duration="250ms">)") + frames(3) + "</Animation>");
    // One loop lasts 750 ms, and 1333333 loops take 999999750 ms, which leaves 250 ms. That is
    // exactly one frame time, so frame 0 is still shown with all of it elapsed.
    image->update(ZTime::fromMilliseconds(1.0e9));
    EXPECT_EQ(image->getCurrentFrame(), 0u);
    EXPECT_DOUBLE_EQ(image->getFrameElapsed().milliseconds(), 250.0);
}

// Frames that all last 0 advance at most one pass per update instead of looping for ever.
TEST(AnimatedImage, ZeroLengthFramesAdvanceOnePassPerUpdate)
{
    auto looping = animationFrom(std::string(R"(<Animation duration="0ms">)") + frames(3) + "</Animation>");
    // One pass over three frames goes 1, 2, 0 and ends where it began, still playing. Without
    // looping the pass stops on frame 2 instead.
    looping->update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(looping->getCurrentFrame(), 0u);
    EXPECT_TRUE(looping->isPlaying());
    auto once = animationFrom(std::string(R"(<Animation duration="0" loop="0">)") + frames(3) + "</Animation>");
    once->update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(once->getCurrentFrame(), 2u);
    EXPECT_FALSE(once->isPlaying());
}

TEST(AnimatedImage, NotLoopingStopsOnTheLastFrameAndStaysStoppedWhenShownAgain)
{
    auto image = animationFrom(std::string(R"(<Animation loop="0">)") + frames(2) + "</Animation>");
    image->update(ZTime::fromSeconds(5.0));
    EXPECT_EQ(image->getCurrentFrame(), 1u);
    EXPECT_FALSE(image->isPlaying());
    image->onHide();
    // Showing again goes back to frame 0 but does not resume play, so another 5 s change nothing.
    image->onShow();
    EXPECT_EQ(image->getCurrentFrame(), 0u);
    image->update(ZTime::fromSeconds(5.0));
    EXPECT_EQ(image->getCurrentFrame(), 0u);
}

TEST(AnimatedImage, StoppedAndSetFrame)
{
    auto image = animationFrom(std::string(R"(<Animation stopped="1">)") + frames(3) + "</Animation>");
    image->update(ZTime::fromSeconds(1.0));
    EXPECT_EQ(image->getCurrentFrame(), 0u);
    image->setFrame(2);
    EXPECT_EQ(image->getCurrentFrame(), 2u);
    // Indexes outside 0 to 2 are ignored, and the frame set before is kept.
    image->setFrame(3);
    image->setFrame(-1);
    EXPECT_EQ(image->getCurrentFrame(), 2u);
    image->setPlaying(true);
    // 101 ms is just over the default frame time of 100 ms, so the last frame wraps to the first.
    image->update(ZTime::fromMilliseconds(101));
    EXPECT_EQ(image->getCurrentFrame(), 0u);
}

TEST(AnimatedImage, PeriodicPausesAreDrawnFromTheirRange)
{
    struct Case {
        const char* attributes;
        double lo;
        double hi;
    };
    // A single number p gives a pause between 0 and 2p, so 3 gives 0 to 6. A second number is the
    // spread around the first, so "3,1" gives 2 to 4. With no period the pause lies between 0 and
    // 2 s.
    const Case cases[] = {{R"(period="3")", 0, 6}, {R"(period="3,1")", 2, 4}, {"", 0, 2}};
    Random::seed(3);
    for (const Case& c : cases) {
        for (int i = 0; i < 20; ++i) {
            registerAnimationOnce();
            TiXmlDocument document;
            document.Parse(
                (std::string("<PeriodicAnimation ") + c.attributes + ">" + frames(2) + "</PeriodicAnimation>").c_str());
            PeriodicAnimatedImage image;
            image.loadFromXml("screen.xml", document.RootElement());
            image.onShow();
            EXPECT_FALSE(image.isPlaying());
            EXPECT_GE(image.getCountdown().toSeconds(), c.lo) << c.attributes;
            EXPECT_LT(image.getCountdown().toSeconds(), c.hi) << c.attributes;
        }
    }
}

TEST(AnimatedImage, PeriodicPlaysOnceAfterItsPauseThenWaitsAgain)
{
    Random::seed(5);
    TiXmlDocument document;
    // A spread of 0 makes the pause exactly 1 s, so the steps below can be worked out in advance.
    document.Parse(
        (std::string(R"(<PeriodicAnimation period="1,0" duration="100ms">)") + frames(3) + "</PeriodicAnimation>")
            .c_str());
    PeriodicAnimatedImage image;
    image.loadFromXml("screen.xml", document.RootElement());
    image.onShow();
    image.update(ZTime::fromMilliseconds(900));
    EXPECT_FALSE(image.isPlaying());
    image.update(ZTime::fromMilliseconds(150)); // the pause ends; 150 ms into the play
    EXPECT_TRUE(image.isPlaying());
    // The whole 150 ms step counts as play, not just the 50 ms beyond the pause; with 100 ms
    // frames that is already frame 1.
    EXPECT_EQ(image.getCurrentFrame(), 1u);
    // Play has now had 450 ms against a length of 300 ms, so it ends on the last frame.
    image.update(ZTime::fromMilliseconds(300));
    EXPECT_FALSE(image.isPlaying());
    EXPECT_EQ(image.getCurrentFrame(), 2u);
    image.update(ZTime::fromMilliseconds(10)); // a new pause is drawn
    // The new pause is still the full second: the 10 ms of the update that drew it are not taken
    // off.
    EXPECT_NEAR(image.getCountdown().toSeconds(), 1.0, 1e-6);
}

TEST(AnimatedImage, FrameActionPicksByProgress)
{
    // The animation is stopped so that only the action can change its frame.
    auto image = animationFrom(std::string(R"(<Animation stopped="1">)") + frames(6) + "</Animation>");
    auto action = actionFrom(R"(<EfxAniImg duration="1"><Frame idx="0"/><Frame idx="5"/><Frame idx="2"/></EfxAniImg>)",
                             nullptr, image.get());
    ASSERT_TRUE(action);
    // Progress adds up to 0, 0.49, 0.5, 0.99 and 1. It is multiplied by one less than the number
    // of entries and cut to a whole index, so 0.99 * 2 still picks the second entry and the third
    // appears only at the very end.
    const struct {
        double step;
        std::size_t frame;
    } steps[] = {{0.0, 0}, {0.49, 0}, {0.01, 5}, {0.49, 5}, {0.01, 2}};
    for (const auto& s : steps) {
        run(*action, s.step);
        EXPECT_EQ(image->getCurrentFrame(), s.frame);
    }
    EXPECT_TRUE(action->isFinished());

    // any other widget is left alone
    Widget plain("p");
    auto other = actionFrom(R"(<EfxAniImg duration="1"><Frame idx="1"/></EfxAniImg>)", nullptr, &plain);
    EXPECT_NO_FATAL_FAILURE(run(*other, 1.0));
    EXPECT_TRUE(other->isFinished());
}

} // namespace
