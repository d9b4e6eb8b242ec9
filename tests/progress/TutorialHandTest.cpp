/*
 * Checks a hand widget that slides the container around it and not itself. The hand is built from
 * XML inside a container at x = 100, onShow() starts its gesture, and updating the container moves
 * it while its x is noted for each frame. The tests then read the slides from that row of numbers:
 * its lowest and highest values and the number of drops.
 */
#include "ProgressFixture.h"

#include "animation/ActionComposite.h"
#include "progress/tutorial/TutorialHand.h"

#include <algorithm>

namespace {

using progresstest::kFrame;

class TutorialHandTest : public progresstest::ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        // Has to come before makeHand, whose XML names this type.
        FactoryRegistry::instance().registerType<TutorialHand>("TutorialHand");
    }

    // A container at (100, 50) holding a picture and the hand with the attributes.
    void makeHand(const std::string& attributes)
    {
        container = make<Widget>("<Widget name=\"pointer\" x=\"100\" y=\"50\" width=\"64\" height=\"64\">"
                                 "<TutorialHand name=\"hand\" offset_x=\"40\" " +
                                 attributes + "/></Widget>");
        ASSERT_NE(container, nullptr);
        hand = dynamic_cast<TutorialHand*>(container->findChild("hand"));
        ASSERT_NE(hand, nullptr);
    }

    // Runs frames for the seconds; the container's x each frame.
    std::vector<float> run(double seconds)
    {
        std::vector<float> xs;
        for (double t = 0; t < seconds; t += kFrame.toSeconds()) {
            container->update(kFrame);
            xs.push_back(container->getPosition().x);
        }
        return xs;
    }

    static int jumpsBack(const std::vector<float>& xs)
    {
        int jumps = 0;
        // A drop in x is the snap back to the start, so n slides give n - 1 jumps; equal
        // neighbours count for nothing.
        for (std::size_t i = 1; i < xs.size(); ++i)
            jumps += xs[i] < xs[i - 1] ? 1 : 0;
        return jumps;
    }

    std::unique_ptr<Widget> container;
    TutorialHand* hand = nullptr;
};

TEST_F(TutorialHandTest, SlidesFortyRightEveryHalfSecondForEver)
{
    makeHand("duration=\"0.5\"");
    EXPECT_EQ(hand->getRepeat(), -1);
    hand->onShow();
    const std::vector<float> xs = run(10.0);
    EXPECT_FLOAT_EQ(*std::min_element(xs.begin(), xs.end()), 100.0f);
    EXPECT_FLOAT_EQ(*std::max_element(xs.begin(), xs.end()), 140.0f);
    // A slide of 0.5 s and the snap back take 31 or 32 frames: ten seconds hold 18 or 19.
    EXPECT_GE(jumpsBack(xs), 18);
    EXPECT_LE(jumpsBack(xs), 19);
    EXPECT_FALSE(hand->getGesture()->isFinished());
    // Halfway through a slide the container is halfway there.
    const auto slideStart = std::find(xs.begin() + 1, xs.end(), 100.0f) - xs.begin();
    // A half-second slide is about 30 frames, so 15 frames in it has covered 20 of the 40. The
    // tolerance of 1.5 is a little over one frame's step.
    EXPECT_NEAR(xs[slideStart + 15], 120.0f, 1.5f);
}

TEST_F(TutorialHandTest, TwoRepeatsStopFortyRightOfTheStart)
{
    makeHand("duration=\"0.5\" repeat=\"2\"");
    hand->onShow();
    const std::vector<float> xs = run(5.0);
    // Two slides have one snap between them, and none follows the last, so the container stays at
    // 140.
    EXPECT_EQ(jumpsBack(xs), 1);
    EXPECT_FLOAT_EQ(xs.back(), 140.0f);
    EXPECT_TRUE(hand->getGesture()->isFinished());
}

TEST_F(TutorialHandTest, ShowingAgainKeepsTheGestureAndItsStart)
{
    makeHand("duration=\"0.5\"");
    hand->onShow();
    ActionRepeat* gesture = hand->getGesture();
    ASSERT_NE(gesture, nullptr);
    // Stops the container near 120. Had the second showing taken that as a new start, the highest
    // x would be about 160 and not 140.
    run(0.25);
    hand->onHide();
    hand->onShow();
    EXPECT_EQ(hand->getGesture(), gesture);
    const std::vector<float> xs = run(2.0);
    EXPECT_FLOAT_EQ(*std::min_element(xs.begin(), xs.end()), 100.0f);
    EXPECT_FLOAT_EQ(*std::max_element(xs.begin(), xs.end()), 140.0f);
}

TEST_F(TutorialHandTest, WithoutAParentThereIsNoGesture)
{
    TutorialHand lone;
    lone.onShow();
    lone.update(kFrame);
    EXPECT_EQ(lone.getGesture(), nullptr);
}

TEST_F(TutorialHandTest, BadNumbersKeepTheDefaults)
{
    // A fraction is refused as a whole and not cut to 2, while the valid offset beside it is still
    // read.
    makeHand("duration=\"soon\" repeat=\"2.5\"");
    EXPECT_FLOAT_EQ(hand->getDuration(), 1.0f);
    EXPECT_EQ(hand->getRepeat(), -1);
    EXPECT_FLOAT_EQ(hand->getOffset().x, 40.0f);
}

} // namespace
