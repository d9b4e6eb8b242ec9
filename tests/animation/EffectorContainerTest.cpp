/*
 * Runs the two effector containers with probes that record what they are handed: a group updates
 * its children together, a chain takes them one after another. Both let go of a child once it
 * finishes, and both count as finished when empty. The flag given on adding says whether the
 * container deletes the child, so probes made with new pass true and those on the stack pass
 * false.
 */
#include "EffectorProbe.h"

#include "animation/EffectorChain.h"
#include "animation/EffectorGroup.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectorGroup, ChildrenRunTogetherAndLeaveWhenFinished)
{
    int destroyed = 0;
    EffectorGroup group;
    auto* a = new ProbeEffector(0.0, 1.0, &destroyed);
    auto* b = new ProbeEffector(0.0, 1.0, &destroyed);
    auto* c = new ProbeEffector(0.0, 2.0, &destroyed);
    group.addNamed("a", a, true);
    group.addNamed("b", b, true);
    group.add(c, true);
    group.update(seconds(0.5));
    EXPECT_FLOAT_EQ(a->applied.back(), 0.5f);
    // c has run 0.5 s of its 2 s, hence 0.25. Being longer than a and b, it keeps the group
    // unfinished after they leave.
    EXPECT_FLOAT_EQ(c->applied.back(), 0.25f);
    // two children finish in the same frame: both leave, both are deleted
    group.update(seconds(0.5));
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(group.size(), 1u);
    EXPECT_EQ(group.findNamed("a"), nullptr);
    EXPECT_EQ(group.findNamed("b"), nullptr);
    EXPECT_FALSE(group.isFinished());
    group.update(seconds(1.0));
    EXPECT_TRUE(group.isEmpty());
    EXPECT_TRUE(group.isFinished());
    EXPECT_EQ(destroyed, 3);
}

TEST(EffectorGroup, DelegateIsToldWhileTheEffectorStillExists)
{
    struct Checking : EffectorDelegate {
        void onEffectorFinished(Effector* effector) override
        {
            // The cast holds because only a probe is given this delegate. The probe stores its
            // value before it finishes, so the count is already 1 here.
            applied = static_cast<ProbeEffector*>(effector)->applied.size();
        }
        std::size_t applied = 0;
    } delegate;
    EffectorGroup group;
    auto* probe = new ProbeEffector(0.0, 0.0);
    probe->setDelegate(&delegate);
    group.add(probe, true);
    group.update(ZTime::zero);
    EXPECT_EQ(delegate.applied, 1u);
    EXPECT_TRUE(group.isEmpty());
}

TEST(EffectorGroup, RemoveNamedTakesEveryEffectorOfTheName)
{
    int destroyed = 0;
    EffectorGroup group;
    ProbeEffector kept(0.0, 5.0);
    group.addNamed("pulse", new ProbeEffector(0.0, 5.0, &destroyed), true);
    group.addNamed("pulse", new ProbeEffector(0.0, 5.0, &destroyed), true);
    group.addNamed("other", &kept, false);
    group.removeNamed("pulse");
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(group.size(), 1u);
    EXPECT_EQ(group.findNamed("pulse"), nullptr);
    EXPECT_EQ(group.findNamed("other"), &kept);
    // The kept probe is declared after the group and so is destroyed before it; clearing makes the
    // group drop its pointer first.
    group.clear();
    EXPECT_TRUE(group.isEmpty());
}

TEST(EffectorGroup, EmptyGroupIsFinished)
{
    EffectorGroup group;
    EXPECT_TRUE(group.isFinished());
}

// The chain starts the next link in the frame its predecessor ends, with a zero step:
// the predecessor's leftover time is not handed on.
TEST(EffectorChain, LeftoverTimeIsNotHandedOn)
{
    int destroyed = 0;
    EffectorChain chain;
    auto* first = new ProbeEffector(0.0, 0.5, &destroyed);
    auto* second = new ProbeEffector(0.0, 0.5, &destroyed);
    auto* third = new ProbeEffector(0.0, 0.0, &destroyed);
    chain.add(first, true);
    chain.add(second, true);
    chain.add(third, true);
    // The first link needs only 0.5 s of the 0.6 s. The second starts at progress 0, not at 0.1 /
    // 0.5 = 0.2, and the third waits although it has no length.
    chain.update(seconds(0.6));
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(second->applied.size(), 1u);
    EXPECT_FLOAT_EQ(second->applied[0], 0.0f);
    EXPECT_FALSE(second->isFinished());
    EXPECT_TRUE(third->applied.empty());
    EXPECT_EQ(chain.current(), second);
    // second ends after 0.5 s of its own; the zero-length third finishes in the same update
    chain.update(seconds(0.5));
    EXPECT_EQ(destroyed, 3);
    EXPECT_TRUE(chain.isFinished());
}

TEST(EffectorChain, NullEntriesAreDroppedAndEmptyChainIsFinished)
{
    EffectorChain chain;
    EXPECT_TRUE(chain.isFinished());
    ProbeEffector probe(0.0, 1.0);
    chain.add(nullptr, false);
    chain.add(&probe, false);
    // The null entry is skipped, and even the first real link starts with a zero step, so the
    // probe sees 0 and not 0.25.
    chain.update(seconds(0.25));
    EXPECT_EQ(chain.size(), 1u);
    ASSERT_EQ(probe.applied.size(), 1u);
    EXPECT_FLOAT_EQ(probe.applied[0], 0.0f);
}

} // namespace
