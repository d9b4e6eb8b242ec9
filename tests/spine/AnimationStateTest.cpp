#include "SpineTestData.h"

#include "Spine/AnimationState.h"
#include "Spine/Skeleton.h"

#include <string>
#include <vector>

namespace {

// A chain skeleton with a state whose listener records "type:animation[:event text]".
class StateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        atlas = spinetest::atlas();
        data = skel::readSkeletonJson(spinetest::kChain, *atlas, "chain.json");
        ASSERT_TRUE(data);
        skeleton = std::make_unique<skel::Skeleton>(*data);
        state = std::make_unique<skel::AnimationState>(*data);
        state->setListener([this](skel::EventType type, const skel::TrackEntry& entry, const skel::Event* event) {
            if (type == skel::EventType::Event)
                log.push_back("event:" + event->text);
            else if (type == skel::EventType::Start)
                log.push_back("start:" + entry.animation->name);
        });
    }
    void step(float dt)
    {
        state->update(dt);
        state->apply(*skeleton);
    }
    std::string playing() const { return state->current() ? state->current()->animation->name : "-"; }

    std::unique_ptr<skel::Atlas> atlas;
    std::unique_ptr<skel::SkeletonData> data;
    std::unique_ptr<skel::Skeleton> skeleton;
    std::unique_ptr<skel::AnimationState> state;
    std::vector<std::string> log;
};

TEST_F(StateTest, EventsOncePerPassAndAfterALoop)
{
    ASSERT_TRUE(state->setAnimation(0, "move", true));
    for (int i = 0; i < 10; ++i)
        step(0.1f); // to 1.0: both events once
    EXPECT_EQ(log, (std::vector<std::string>{"start:move", "event:thud", "event:own"}));
    step(0.3f); // wraps to 0.3: "thud" again
    EXPECT_EQ(log.back(), "event:thud");
    EXPECT_EQ(log.size(), 4u);
    step(1.0f); // 1.3 -> 2.3 wraps past "own" and "thud"
    EXPECT_EQ(log, (std::vector<std::string>{"start:move", "event:thud", "event:own", "event:thud", "event:own",
                                             "event:thud"}));
}

TEST_F(StateTest, OneShotFiresItsEventsOnce)
{
    state->setAnimation(0, "move", false);
    step(2.0f);
    step(2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"start:move", "event:thud", "event:own"}));
    EXPECT_NEAR(skeleton->bones()[1].x, 110, 1e-4);
}

TEST_F(StateTest, SetQueueClearAndTimeScale)
{
    const struct {
        const char* name;
        float delay;
        float stepBeforeSwitch;
        float stepAfter;
    } cases[] = {
        // A delay of 0 starts when the entry before ends (its duration, 1 s).
        {"delay 0 waits for the end", 0.0f, 0.9f, 0.2f},
        // A delay counts from when the entry before began.
        {"delay 0.3", 0.3f, 0.25f, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state->setAnimation(0, "move", false);
        ASSERT_TRUE(state->addAnimation(0, "still", false, c.delay));
        EXPECT_EQ(state->queued(), 1u);
        step(c.stepBeforeSwitch);
        EXPECT_EQ(playing(), "move");
        step(c.stepAfter);
        EXPECT_EQ(playing(), "still");
        EXPECT_EQ(state->queued(), 0u);
    }
    // Set replaces at once and drops the queue.
    state->setAnimation(0, "move", true);
    state->addAnimation(0, "still", false, 0.0f);
    state->setAnimation(0, "empty", false);
    EXPECT_EQ(playing(), "empty");
    EXPECT_EQ(state->queued(), 0u);
    // Clear empties the track; the pose stays where it was.
    step(0.1f);
    state->clearTrack(0);
    EXPECT_EQ(playing(), "-");
    step(0.1f);
    // Added to an empty track: starts after its delay.
    skeleton->setToSetupPose();
    state->addAnimation(0, "move", false, 0.5f);
    step(0.4f);
    EXPECT_NEAR(skeleton->bones()[1].x, 10, 1e-4);
    step(0.2f);
    EXPECT_NEAR(skeleton->bones()[1].x, 20, 1e-3);
    // Time scale.
    state->setAnimation(0, "move", false);
    state->timeScale = 0.5f;
    step(0.4f);
    EXPECT_NEAR(skeleton->bones()[1].x, 30, 1e-3);
}

TEST_F(StateTest, UnknownAnimationChangesNothing)
{
    state->setAnimation(0, "move", false);
    state->addAnimation(0, "still", false, 0.0f);
    EXPECT_EQ(state->setAnimation(0, "nope", true), nullptr);
    EXPECT_EQ(state->addAnimation(0, "nope", true, 0.0f), nullptr);
    EXPECT_EQ(state->setAnimation(1, "move", true), nullptr);
    EXPECT_EQ(playing(), "move");
    EXPECT_EQ(state->queued(), 1u);
}

// A listener that switches animations from inside an event keeps the state sound.
TEST_F(StateTest, ListenerMaySwitchDuringEvents)
{
    state->setListener([this](skel::EventType type, const skel::TrackEntry&, const skel::Event*) {
        if (type == skel::EventType::Event)
            state->setAnimation(0, "still", false);
    });
    state->setAnimation(0, "move", false);
    step(0.5f);
    EXPECT_EQ(playing(), "still");
    step(0.5f);
    EXPECT_FLOAT_EQ(skeleton->bones()[1].scaleX, 2.0f);
}

} // namespace

// Regression: the hand-over to a queued animation came before the ending one was posed, so
// its events between the last frame and its end were lost.
TEST_F(StateTest, EventsBeforeTheHandOverFireWhenAnotherIsQueued)
{
    const struct {
        const char* name;
        bool loop;
        float delay;
    } cases[] = {
        {"after the end", false, 0.0f},
        {"looping, after the end", true, 0.0f},
        {"at a set delay", false, 0.9f},
    };
    for (const auto& c : cases) {
        log.clear();
        state->setAnimation(0, "move", c.loop);
        state->addAnimation(0, "still", false, c.delay);
        step(0.5f); // "thud" at 0.25
        step(0.6f); // past 1.0: "own" at 0.75 comes before the hand-over
        EXPECT_EQ(log, (std::vector<std::string>{"start:move", "event:thud", "event:own", "start:still"})) << c.name;
        EXPECT_EQ(playing(), "still") << c.name;
        step(1.0f);
        EXPECT_EQ(log.size(), 4u) << c.name << ": nothing fires twice";
    }
}
