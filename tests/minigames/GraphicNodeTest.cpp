/*
 * Pins down what a graphic node promises its users: how it stores geometry, colour and properties,
 * how it runs its effectors and how it owns its children. Effectors and children handed over as
 * unique_ptr belong to the node, while an effector passed by reference stays with the caller and
 * is only released. Counters and logs filled by the probes show what was called or deleted, and in
 * which order. These records are declared before the objects that write to them, because
 * destructors write to them too.
 */
#include "GraphicProbes.h"
#include "minigames/graphic/Graphic.h"
#include "minigames/graphic/GraphicsContainer.h"
#include "minigames/graphic/MoveEffector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using graphictest::ProbeEffector;
using graphictest::ProbeNode;

TEST(GraphicNode, RotationIsKeptInOneTurn)
{
    // Rotation must end up in [0, 2pi), whatever is passed in. A full turn in either direction
    // becomes 0, and values that are not finite become 0 as well.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float radians;
        float stored;
    } const cases[] = {
        {-1.5707964f, 4.712389f},
        {7.0f, 7.0f - 6.2831855f},
        {0.0f, 0.0f},
        {6.2831855f, 0.0f},
        {-6.2831855f, 0.0f},
        {3.0f, 3.0f},
        // Values a loop of 2pi steps never brings down (the fault): the remainder.
        {1e30f, std::fmod(1e30f, 6.2831855f)},
        {-1e30f, std::fmod(-1e30f, 6.2831855f) + 6.2831855f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {inf, 0.0f},
        {-inf, 0.0f},
    };
    for (const Case& c : cases) {
        graphic::Graphic node;
        // A first, different angle makes sure that an expected 0 was really written by the second
        // call and is not just the value a new node has.
        node.setRotation(2.0f);
        node.setRotation(c.radians);
        EXPECT_FLOAT_EQ(node.getRotation(), c.stored) << c.radians;
        EXPECT_GE(node.getRotation(), 0.0f) << c.radians;
        // Strictly below: 2pi itself would be a second way of storing the angle 0.
        EXPECT_LT(node.getRotation(), 6.2831855f) << c.radians;
    }
}

TEST(GraphicNode, TopLeftFollowsThePositionAndScaleSetters)
{
    ProbeNode node(40, 20);
    node.setPosition(ofPoint(100, 100));
    // The corner is the position less half the scaled size: 100 - 40/2 = 80 and 100 - 20/2 = 90.
    EXPECT_EQ(node.getTopLeft(), ofPoint(80, 90));
    node.setScale(2.0f);
    // At twice the size the halves are 40 and 20. Scaling keeps the centre in place and moves the
    // corner.
    EXPECT_EQ(node.getTopLeft(), ofPoint(60, 80));
    // Setting the corner works the other way round and moves the centre, using the scale in force:
    // 0 + 40 * 2 / 2 = 40 and 0 + 20 * 2 / 2 = 20.
    node.setTopLeft(ofPoint(0, 0));
    EXPECT_EQ(node.getPosition(), ofPoint(40, 20));
    node.setScaleX(1.0f);
    EXPECT_EQ(node.getTopLeft(), ofPoint(20, 0));
    node.setScaleY(0.5f);
    // Each axis has its own scale: 40 - 40 * 1 / 2 = 20 and 20 - 20 * 0.5 / 2 = 15.
    EXPECT_EQ(node.getTopLeft(), ofPoint(20, 15));

    // Offset and rotation leave both alone.
    node.setOffset(ofPoint(7, -3));
    node.setRotation(1.0f);
    EXPECT_EQ(node.getPosition(), ofPoint(40, 20));
    EXPECT_EQ(node.getTopLeft(), ofPoint(20, 15));
    EXPECT_EQ(node.getOffset(), ofPoint(7, -3));

    // Without size the corner is the position.
    graphic::Graphic empty;
    empty.setScale(3.0f);
    empty.setPosition(ofPoint(5, 6));
    EXPECT_EQ(empty.getTopLeft(), ofPoint(5, 6));
}

TEST(GraphicNode, StartsWhiteOpaqueUnscaledAndStoresAlphaUnclamped)
{
    graphic::Graphic node;
    EXPECT_EQ(node.getColor(), ofColor(255, 255, 255, 255));
    EXPECT_EQ(node.getScale(), ofPoint(1, 1));
    node.setAlpha(300);
    // Out-of-range alpha is kept as given, so code that reads it back can't count on a maximum of
    // 255.
    EXPECT_EQ(node.getColor().a, 300.0f);
    node.setColor(ofColor(1, 2, 3, 4));
    EXPECT_EQ(node.getColor(), ofColor(1, 2, 3, 4));
}

TEST(GraphicNode, PropertiesByIntegerKey)
{
    graphic::Graphic node;
    EXPECT_FALSE(node.hasProperty(3));
    EXPECT_EQ(node.getProperty(3), "");
    EXPECT_TRUE(node.hasProperty(3)); // reading inserts
    // Setting a key again replaces its value, so the later "b" is what is read.
    node.setProperty(1, "a");
    node.setProperty(1, "b");
    node.addProperty(0, "x");
    EXPECT_EQ(node.getProperty(1), "b");
    EXPECT_EQ(node.getInt(1, 9), 9); // not a number: the default
    // Removing a key that was never set does nothing.
    node.removeProperty(42);
    node.removeProperty(0);
    EXPECT_FALSE(node.hasProperty(0));
    // The copy takes over only the node's properties and holds its own values, so clearing the
    // node below doesn't touch it.
    im::PropertyContainer copy(node);
    EXPECT_EQ(copy.getProperty(1), "b");
    node.clearProperties();
    EXPECT_FALSE(node.hasProperty(1));
    EXPECT_TRUE(copy.hasProperty(1));
}

TEST(GraphicNode, AddedEffectorStepsAtOnce)
{
    graphic::Graphic node;
    // Both pointers stay good for the whole test: the node owns the effectors, and the clock gets
    // only to 0.75, short of their end at 1.0.
    auto* now = static_cast<ProbeEffector*>(node.addEffector(std::make_unique<ProbeEffector>(0.0f, 1.0f, false)));
    auto* later = static_cast<ProbeEffector*>(node.addEffector(std::make_unique<ProbeEffector>(0.5f, 1.0f, false)));
    EXPECT_EQ(now->starts, 1);
    EXPECT_EQ(now->applied.size(), 1u);
    EXPECT_EQ(later->starts, 0);
    EXPECT_TRUE(later->applied.empty());
    node.updateEffectors(0.25f);
    EXPECT_EQ(later->starts, 0);
    // 0.25 + 0.25 reaches the start at 0.5. The next update must not run onStart a second time.
    node.updateEffectors(0.25f);
    EXPECT_EQ(later->starts, 1);
    node.updateEffectors(0.25f);
    EXPECT_EQ(later->starts, 1);
    EXPECT_FALSE(node.effectorsFinished());
}

TEST(GraphicNode, EffectorsFinishedWithoutEffectors)
{
    graphic::Graphic node;
    // An empty list counts as finished, so code that waits for a node's effects isn't held up by a
    // node that has none.
    EXPECT_TRUE(node.effectorsFinished());
}

TEST(GraphicNode, FinishedEffectorsAreDeletedOnlyWhenTheNodeOwnsThem)
{
    int destroyed = 0;
    // Declared outside the node's block, so it outlives the node that refers to it. The counter
    // comes before it because its destructor still writes there at the end of the test.
    ProbeEffector kept(0.0f, 0.5f, false, &destroyed);
    {
        graphic::Graphic node;
        node.addEffector(std::make_unique<ProbeEffector>(0.0f, 0.5f, false, &destroyed));
        // Passing a reference instead of a unique_ptr leaves ownership with the caller: the node
        // runs the effector but must not delete it.
        node.addEffector(kept);
        EXPECT_FALSE(kept.isOwnedByTarget());
        EXPECT_EQ(kept.getTarget(), &node);
        node.updateEffectors(0.5f);
        EXPECT_EQ(node.effectorCount(), 0u);
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(kept.isFinished());
        // The node lets go of the kept effector when it finishes, so the effector isn't left
        // pointing at a node that dies a few lines below.
        EXPECT_EQ(kept.getTarget(), nullptr);
    }
    // Still 1 after the node is gone: its destructor didn't touch the kept effector either.
    EXPECT_EQ(destroyed, 1);
}

TEST(GraphicNode, ClearEffectorsDeletesOnlyOwnedOnes)
{
    int destroyed = 0;
    ProbeEffector kept(0.0f, 5.0f, false, &destroyed);
    graphic::Graphic node;
    node.addEffector(std::make_unique<ProbeEffector>(0.0f, 5.0f, false, &destroyed));
    node.addEffector(kept);
    // Both effectors are in mid-run, with their end at 5.0. Both leave the list, but only the one
    // handed over as unique_ptr is deleted.
    node.clearEffectors();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(node.effectorCount(), 0u);
    EXPECT_TRUE(node.effectorsFinished());

    // setEffector replaces whatever ran.
    node.addEffector(std::make_unique<ProbeEffector>(0.0f, 5.0f, false, &destroyed));
    // The new effector has no counter, so the step to 2 can come only from the one that was
    // replaced.
    node.setEffector(std::make_unique<ProbeEffector>(0.0f, 5.0f, false));
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(node.effectorCount(), 1u);
}

TEST(GraphicNode, FinishEffectorsRunsEveryEffectorToItsEnd)
{
    struct Case {
        const char* what;
        float start, end;
        bool loop;
        float speed;
    } const cases[] = {
        {"running", 0.0f, 1.0f, false, 1.0f}, {"waiting", 0.5f, 1.0f, false, 1.0f},
        {"looping", 0.0f, 1.0f, true, 1.0f},  {"stopped clock", 0.0f, 1.0f, false, 0.0f},
        {"far end", 0.0f, 1e9f, false, 1.0f}, {"backwards clock", 0.0f, 1.0f, true, -1.0f},
    };
    for (const Case& c : cases) {
        int destroyed = 0;
        graphic::Graphic node;
        auto owned = std::make_unique<ProbeEffector>(c.start, c.end, c.loop, &destroyed);
        // The speed is set before the hand-over, because owned is empty after the move and adding
        // already steps the effector.
        owned->setSpeed(c.speed);
        node.addEffector(std::move(owned));
        // The owned probe goes with the list; a kept twin shows what it went through.
        ProbeEffector witness(c.start, c.end, c.loop);
        witness.setSpeed(c.speed);
        node.addEffector(witness);
        node.finishEffectors();
        const int finishes = witness.finishes;
        // -1 marks that apply never ran, so that case fails the comparison below instead of
        // reading an empty list.
        const float lastApply = witness.applied.empty() ? -1.0f : witness.applied.back();
        EXPECT_EQ(node.effectorCount(), 0u) << c.what;
        EXPECT_EQ(destroyed, 1) << c.what;
        EXPECT_EQ(finishes, 1) << c.what;
        // The last apply must see the exact end time. An effector that was still waiting therefore
        // also leaves its end state behind.
        EXPECT_EQ(lastApply, c.end) << c.what;
        EXPECT_TRUE(witness.isFinished()) << c.what;
    }
}

TEST(GraphicNode, FinishEffectorsLeavesTheEndStateOfAMove)
{
    graphic::Graphic node;
    node.addEffector(std::make_unique<graphic::MoveEffector>(0.0f, 1.0f, false, ofPoint(0, 0), ofPoint(100, 0)));
    // Starts where the first move ends. Both are finished in the order they were added, so the
    // second has the last word; the other way round the node would stay at (100, 0).
    node.addEffector(std::make_unique<graphic::MoveEffector>(1.0f, 2.0f, false, ofPoint(100, 0), ofPoint(100, 50)));
    node.finishEffectors();
    EXPECT_EQ(node.getPosition(), ofPoint(100, 50));
    EXPECT_TRUE(node.effectorsFinished());
}

TEST(GraphicNode, UpdateVisitsEachChildOnceAndDropsFlaggedOnes)
{
    std::vector<std::string> log;
    ProbeNode parent(0, 0, &log, "parent");
    parent.addChild(std::make_unique<ProbeNode>(0, 0, &log, "a"));
    graphic::Graphic* b = parent.addChild(std::make_unique<ProbeNode>(0, 0, &log, "b"));
    parent.addChild(std::make_unique<ProbeNode>(0, 0, &log, "c"));
    // The flag is acted on during update, not here: b still gets its update in this pass and is
    // deleted in the course of it, so the pointer must not be used afterwards.
    b->setRemoveFlag(true);
    parent.update(0.1f);
    // The parent comes first, then the children in the order they were added. Removing b must not
    // make the loop skip c or visit it twice.
    EXPECT_EQ(log, (std::vector<std::string>{"update parent", "update a", "update b", "update c"}));
    ASSERT_EQ(parent.getChildren().size(), 2u);
    log.clear();
    parent.update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"update parent", "update a", "update c"}));
}

TEST(GraphicNode, DetachHandsTheChildBack)
{
    graphic::Graphic parent;
    graphic::Graphic other;
    graphic::Graphic* child = parent.addChild(std::make_unique<graphic::Graphic>());
    EXPECT_EQ(child->getParent(), &parent);
    EXPECT_EQ(other.detachChild(child), nullptr); // not its child: nothing changes
    EXPECT_EQ(parent.getChildren().size(), 1u);
    // Ownership moves to the caller, while the address stays the same and the link to the parent
    // is cut.
    std::unique_ptr<graphic::Graphic> back = parent.detachChild(child);
    EXPECT_EQ(back.get(), child);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(parent.getChildren().empty());
}

TEST(GraphicNode, ContainerDeletesItsItemsFirstToLast)
{
    std::vector<std::string> order;
    // Writes its name down when it is destroyed, which makes the order of deletion visible. It
    // holds a reference to the list, so the list must outlive each item.
    class Noted : public graphic::Graphic {
    public:
        Noted(std::vector<std::string>& order, std::string name) : m_order(order), m_name(std::move(name)) { }
        ~Noted() override { m_order.push_back(m_name); }

    private:
        std::vector<std::string>& m_order;
        std::string m_name;
    };
    {
        graphic::GraphicsContainer container;
        container.add(std::make_unique<Noted>(order, "1"));
        container.add(std::make_unique<Noted>(order, "2"));
        container.clear();
        EXPECT_TRUE(container.getItems().empty());
        EXPECT_EQ(order, (std::vector<std::string>{"1", "2"}));
        // The container can be used again after clear. This item is deleted by the container's own
        // destructor at the end of the block.
        container.add(std::make_unique<Noted>(order, "3"));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "3"}));
}

} // namespace
