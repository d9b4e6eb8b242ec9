/*
 * Checks the life of a widget tree without drawing it: order by z, ownership, removal in the
 * middle of a walk, show and hide, fitting to children, and what is looked up or passed down
 * through the tree. Call order is checked with probes that share a log, which is cleared where
 * only later calls matter. addOwnedChild hands the widget to the parent to destroy, while addChild
 * only links it. Where probes are used, the log is declared before the widgets, because their
 * destructors still write to it.
 */
#include "WidgetTestSupport.h"

#include "render/widgets/Widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using widgettest::addBox;
using widgettest::Probe;

// Lists the children in the parent's current order, so a test can compare order and membership in
// one step.
std::vector<std::string> names(const Widget& parent)
{
    std::vector<std::string> result;
    for (const Widget* child : parent.getChildren())
        result.push_back(child->getName());
    return result;
}

TEST(WidgetTree, SortIsStableByZ)
{
    Widget root;
    addBox(root, "a100", {}, 100);
    addBox(root, "b50", {}, 50);
    addBox(root, "c100", {}, 100);
    addBox(root, "d50", {}, 50);
    // Lower z comes first; equal z keeps the order of adding, so b50 stays before d50.
    EXPECT_EQ(names(root), (std::vector<std::string>{"b50", "d50", "a100", "c100"}));

    // setZOrder makes the parent re-sort.
    root.findChild("c100")->setZOrder(10);
    // At 10, c100 now comes before both children at 50, and the others keep their order.
    EXPECT_EQ(names(root), (std::vector<std::string>{"c100", "b50", "d50", "a100"}));
}

TEST(WidgetTree, AddingAChildThatHasAParentChangesNothing)
{
    Widget first;
    Widget second;
    Widget child("child");
    first.addChild(&child);
    // Ignored, because the child already has a parent; a widget is never listed under two parents.
    second.addChild(&child);
    EXPECT_EQ(child.getParent(), &first);
    EXPECT_EQ(first.getChildren().size(), 1u);
    EXPECT_TRUE(second.getChildren().empty());
    // The child is a local variable, so it is unlinked before it goes out of scope.
    first.removeChild(&child);
}

TEST(WidgetTree, RemovingAnOwnedChildDestroysItAfterDeactivateAndHide)
{
    std::vector<std::string> log;
    Widget root;
    Widget* owned = root.addOwnedChild(std::make_unique<Probe>("owned", &log));
    Probe linked("linked", &log);
    root.addChild(&linked);

    // Deactivate and hide are sent although the widget was never shown. There is no unload,
    // because nothing was loaded.
    root.removeChild(owned);
    EXPECT_EQ(log, (std::vector<std::string>{"owned:deactivate", "owned:hide", "owned:destroyed"}));
    log.clear();

    root.removeChild(&linked);
    EXPECT_TRUE(log.empty()) << "a child added in code is only detached";
    EXPECT_EQ(linked.getParent(), nullptr);
}

TEST(WidgetTree, RemoveFromParentKeepsAnOwnedWidgetAlive)
{
    std::vector<std::string> log;
    Widget root;
    Widget* child = root.addOwnedChild(std::make_unique<Probe>("child", &log));
    // Unlike removeChild, this detaches an owned widget without destroying it or calling its
    // hooks. From here on the test has to delete it.
    child->removeFromParent();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(child->isOwnedByParent()) << "the flag is restored after the call";
    EXPECT_TRUE(log.empty());
    delete child;

    Widget* marked = root.addOwnedChild(std::make_unique<Probe>("marked", &log));
    // The mark overrides that: removeFromParent now destroys the widget, so marked dangles
    // afterwards and only the log can be asked.
    marked->markForRemoval();
    marked->removeFromParent();
    EXPECT_EQ(log.back(), "marked:destroyed") << "a widget marked for removal is still destroyed";
    EXPECT_TRUE(root.getChildren().empty());
}

TEST(WidgetTree, DestroyingAParentDestroysOwnedChildrenAndDetachesLinkedOnes)
{
    std::vector<std::string> log;
    // Outlives the root in the inner block, so its parent pointer can be checked after the root is
    // gone.
    Probe linked("linked", &log);
    {
        Widget root;
        root.addOwnedChild(std::make_unique<Probe>("owned", &log));
        root.addChild(&linked);
    }
    EXPECT_EQ(linked.getParent(), nullptr);
    // Only the presence of the entry matters here, not what else the root's destruction logs.
    EXPECT_NE(std::find(log.begin(), log.end(), "owned:destroyed"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "linked:destroyed"), log.end());
}

TEST(WidgetTree, DestroyingAChildUnlinksItFromItsParent)
{
    Widget root;
    auto* child = new Widget("child");
    root.addOwnedChild(std::unique_ptr<Widget>(child));
    // The root still counts the child as owned. The child's destructor has to take it off the
    // root's list, or the root would delete it a second time.
    delete child;
    EXPECT_TRUE(root.getChildren().empty());
}

TEST(WidgetTree, MarkedChildDisappearsAtTheEndOfTheSameUpdateBeforeArrangement)
{
    std::vector<std::string> log;
    Widget root;
    root.setRect({0, 0, 100, 100});
    auto* child = static_cast<Probe*>(root.addOwnedChild(std::make_unique<Probe>("child", &log)));
    // Marking instead of removing lets the probe finish: its update goes on to Widget::update
    // after this callback, which a destroyed object could not do.
    child->onUpdate = [](Probe& self) { self.markForRemoval(); };
    root.update(ZTime::fromMilliseconds(16));
    EXPECT_TRUE(root.getChildren().empty());
    // The child completes its own update before the root removes it with the usual deactivate and
    // hide.
    EXPECT_EQ(log, (std::vector<std::string>{"child:update", "child:deactivate", "child:hide", "child:destroyed"}));
    EXPECT_FALSE(root.isLayoutDirty()) << "the arrangement ran after the removal";
}

TEST(WidgetTree, AChildMayRemoveASiblingDuringItsUpdate)
{
    std::vector<std::string> log;
    Widget root;
    auto* first = static_cast<Probe*>(root.addOwnedChild(std::make_unique<Probe>("first", &log)));
    root.addOwnedChild(std::make_unique<Probe>("second", &log));
    // Here the removal takes effect at once, while the root's walk has still to reach the second
    // child. The walk must notice that the child is gone and not call update on a deleted widget.
    first->onUpdate = [&root](Probe&) {
        if (Widget* sibling = root.findChild("second"))
            root.removeChild(sibling);
    };
    root.update(ZTime::fromMilliseconds(16));
    // There is no "second:update": a child removed before its turn is skipped.
    EXPECT_EQ(log, (std::vector<std::string>{"first:update", "second:deactivate", "second:hide", "second:destroyed"}));
    EXPECT_EQ(names(root), (std::vector<std::string>{"first"}));
}

// The walk keeps to the children it started with, while an inner walk over a much larger
// family moves the walks' shared snapshots, a sibling is added and the order changes.
TEST(WidgetTree, AWalkVisitsItsChildrenOnceWhateverTheirUpdatesDo)
{
    std::vector<std::string> log;
    Widget root;
    auto* first = static_cast<Probe*>(root.addOwnedChild(std::make_unique<Probe>("first", &log), 1));
    auto* second = static_cast<Probe*>(root.addOwnedChild(std::make_unique<Probe>("second", &log), 2));
    root.addOwnedChild(std::make_unique<Probe>("third", &log), 3);
    // Gives the second child a walk of 500 entries inside the root's walk of three, enough to make
    // shared snapshot storage grow while the outer walk is using it.
    for (int i = 0; i < 500; ++i)
        second->addOwnedChild(std::make_unique<Widget>("leaf"));
    // Puts a new child in front and moves the running one to the end. A walk by index over the
    // live list would go on with second and third and then meet first again at index 3.
    first->onUpdate = [&root, &log](Probe& self) {
        root.addOwnedChild(std::make_unique<Probe>("late", &log), 0);
        self.setZOrder(4);
    };
    root.update(ZTime::fromMilliseconds(16));
    // The late child is missing here: it joined after the walk had begun and waits for the next
    // update.
    EXPECT_EQ(log, (std::vector<std::string>{"first:update", "second:update", "third:update"}));
    EXPECT_EQ(names(root), (std::vector<std::string>{"late", "second", "third", "first"}));
    log.clear();
    // Otherwise the next update would add another late child.
    first->onUpdate = nullptr;
    root.update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(log, (std::vector<std::string>{"late:update", "second:update", "third:update", "first:update"}));
}

TEST(WidgetTree, AChildMayRemoveASiblingWhileTheTreeIsHidden)
{
    struct Remover : Widget {
        void onHide() override
        {
            // The null check lets this hook run on a widget without a parent, and the lookup makes
            // a second hide harmless once the victim is gone.
            Widget* parent = getParent();
            if (Widget* sibling = parent ? parent->findChild("victim") : nullptr)
                parent->removeChild(sibling);
            Widget::onHide();
        }
    };
    std::vector<std::string> log;
    Widget root;
    // Added first at the same z, so it is hidden first and the victim is removed before its own
    // turn.
    root.addOwnedChild(std::make_unique<Remover>());
    root.addOwnedChild(std::make_unique<Probe>("victim", &log));
    // Showing loads the resources, which is why an unload appears in the log below; the entries of
    // the show itself are cleared.
    root.onShow();
    log.clear();
    root.onHide();
    EXPECT_EQ(log, (std::vector<std::string>{"victim:deactivate", "victim:hide", "victim:unload", "victim:destroyed"}))
        << "the removed sibling is not hidden a second time";
    EXPECT_EQ(root.getChildren().size(), 1u);
}

TEST(WidgetTree, SetRectWithTheSameSizeDoesNotDirtyOrTellTheParent)
{
    std::vector<std::string> log;
    Probe parent("parent", &log);
    Widget* child = addBox(parent, "child", {0, 0, 10, 10});
    // Clears the dirty flag left from building the tree, so that the checks below see only what
    // setRect does.
    parent.update(ZTime::zero);
    log.clear();

    // Position changes but size does not: the transform moves, while the layout stays clean and
    // the parent hears nothing.
    child->setRect({5, 6, 10, 10});
    EXPECT_FALSE(child->isLayoutDirty());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(child->getTransform().getPosition(), ofPoint(5, 6, 0));

    child->setRect({5, 6, 20, 10});
    EXPECT_TRUE(child->isLayoutDirty());
    EXPECT_EQ(log, (std::vector<std::string>{"parent:child resized child"}));
    // The bounds are in the widget's own coordinates, so they start at 0, 0 whatever the rect's
    // position.
    EXPECT_EQ(child->getBounds(), ofRectangle(0, 0, 20, 10));
    EXPECT_EQ(child->getPivot(), ofPoint(10, 5, -1)) << "the automatic pivot follows the size";
}

TEST(WidgetTree, FitToChildren)
{
    // With no children there is nothing to fit to, so the call reports no change.
    Widget empty;
    EXPECT_FALSE(empty.fitToChildren());

    Widget negative;
    negative.setRect({3, 4, 7, 7});
    addBox(negative, "c", {-10, -10, 5, 5});
    EXPECT_TRUE(negative.fitToChildren());
    // The child ends at -5 on both axes. The size is held at 0 instead of going negative, and the
    // position (3, 4) is kept.
    EXPECT_EQ(negative.getRect(), ofRectangle(3, 4, 0, 0));

    Widget parent;
    addBox(parent, "a", {10, 0, 20, 5});
    Widget* hidden = addBox(parent, "b", {0, 30, 5, 50});
    hidden->setVisible(false);
    // Passing true leaves hidden children out, so only a counts: 10 + 20 = 30 wide and 5 high.
    EXPECT_TRUE(parent.fitToChildren(true));
    EXPECT_EQ(parent.getRect(), ofRectangle(0, 0, 30, 5));
    EXPECT_TRUE(parent.fitToChildren(false));
    // Counting the hidden child, the height is 30 + 50 = 80; the width stays 30, since b reaches
    // only to 5.
    EXPECT_EQ(parent.getRect(), ofRectangle(0, 0, 30, 80));
    // The same fit again changes nothing, and the return value says so.
    EXPECT_FALSE(parent.fitToChildren(false));
}

TEST(WidgetTree, ShownWithAZeroRectTakesItsChildrensExtent)
{
    Widget parent;
    addBox(parent, "a", {10, 20, 30, 40});
    parent.onShow();
    // The size runs from the parent's origin to the child's far corner, 10 + 30 by 20 + 40, so the
    // gap before the child is included.
    EXPECT_EQ(parent.getRect(), ofRectangle(0, 0, 40, 60));
}

TEST(WidgetTree, LifecycleOrderAndResourceLoading)
{
    std::vector<std::string> log;
    Probe parent("p", &log);
    parent.addOwnedChild(std::make_unique<Probe>("c", &log));

    parent.onShow();
    parent.onActivate();
    EXPECT_TRUE(parent.isActive());
    parent.onDeactivate();
    parent.onHide();
    // Hooks are passed down on every hide, but the unload depends on the resources being loaded,
    // and the first hide has already released them.
    parent.onHide();
    // Going in, a parent loads before its children are shown. Going out, the children unload
    // before their parent, so a child's resources never outlast the parent's.
    EXPECT_EQ(log, (std::vector<std::string>{"p:show", "p:load", "c:show", "c:load", "p:activate", "c:activate",
                                             "p:deactivate", "c:deactivate", "p:hide", "c:hide", "c:unload", "p:unload",
                                             "p:hide", "c:hide"}))
        << "a second hide without a show does not unload again";
    EXPECT_FALSE(parent.isActive());
}

TEST(WidgetTree, PreloadQueuesChildrenLastFirstAndAsyncKeepsResourcesMarked)
{
    std::vector<std::string> log;
    Probe parent("p", &log);
    parent.addOwnedChild(std::make_unique<Probe>("a", &log));
    parent.addOwnedChild(std::make_unique<Probe>("b", &log));

    std::vector<Widget*> queue;
    // Handles this widget alone and puts its children in the queue. They go in last to first, so
    // that taking from the back yields them in their normal order.
    parent.preload(queue, true);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.back()->getName(), "a") << "the first child is taken next from the back";
    // An asynchronous request does not count as loaded, so a later synchronous preload still does
    // the work.
    EXPECT_TRUE(parent.areResourcesUnloaded());

    parent.preload(queue, false);
    EXPECT_FALSE(parent.areResourcesUnloaded());
    // The children have no entries: they were queued, not loaded.
    EXPECT_EQ(log, (std::vector<std::string>{"p:load async", "p:load"}));

    log.clear();
    parent.onShow();
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:load"), 0) << "already loaded synchronously";
}

TEST(WidgetTree, AlphaReplacesOnlyTheTopByte)
{
    struct Case {
        float alpha;
        std::uint32_t color;
    };
    // Alpha is clamped to 0..1 and then cut down, not rounded: 0.5 * 255 = 127.5 gives 0x7F. The
    // widget starts with alpha 0x80, so each of the cases has to change it.
    const Case cases[] = {{0.5f, 0x7F123456u}, {2.0f, 0xFF123456u}, {-1.0f, 0x00123456u}, {1.0f, 0xFF123456u}};
    for (const Case& c : cases) {
        Widget widget;
        widget.setColor(0x80123456u);
        widget.setAlpha(c.alpha);
        EXPECT_EQ(widget.getColor(), c.color) << c.alpha;
    }
    Widget widget;
    widget.setColor(0x33000000u);
    EXPECT_FLOAT_EQ(widget.getAlpha(), 0x33 / 255.0f);
}

TEST(WidgetTree, RecursiveFindPrefersDirectChildren)
{
    Widget root;
    // Comes before the direct target in child order, so a plain depth-first search would return
    // the nested widget of the same name.
    Widget* first = addBox(root, "first", {});
    addBox(*first, "target", {})->setName("target");
    Widget* direct = addBox(root, "target", {});
    EXPECT_EQ(root.findChild("target", true), direct);
    EXPECT_EQ(root.findChild("target", false), direct);
    EXPECT_EQ(first->findChild("target"), first->getChildren().front());
    EXPECT_EQ(root.findChild("absent", true), nullptr);
}

TEST(WidgetTree, VisibilityInTreeAndInheritedProperties)
{
    Widget root("root");
    root.setProperty("theme", "dark");
    Widget* middle = addBox(root, "middle", {});
    Widget* leaf = addBox(*middle, "leaf", {});
    // The nearest value wins: the search goes up from the leaf and stops at middle before it
    // reaches the root's "dark".
    middle->setProperty("theme", "light");

    EXPECT_EQ(leaf->getInheritedProperty("theme"), "light");
    EXPECT_EQ(leaf->getInheritedProperty("absent"), "");
    EXPECT_TRUE(leaf->isVisibleInTree());
    // The leaf's own flags do not change; isVisibleInTree takes the ancestors into account,
    // isVisible does not.
    middle->setConditionVisible(false);
    EXPECT_FALSE(leaf->isVisibleInTree());
    EXPECT_TRUE(leaf->isVisible());
    EXPECT_FALSE(middle->isConditionVisible());
    // isHidden does not follow the condition flag, so the two reasons for not being visible can be
    // told apart.
    EXPECT_FALSE(middle->isHidden());
}

TEST(WidgetTree, KeysReachEveryChildVisibleOrNot)
{
    struct KeyProbe : Widget {
        void keyPressed(int key) override { pressed.push_back(key); }
        std::vector<int> pressed;
    };
    Widget root;
    auto* shown = static_cast<KeyProbe*>(root.addOwnedChild(std::make_unique<KeyProbe>()));
    auto* hidden = static_cast<KeyProbe*>(root.addOwnedChild(std::make_unique<KeyProbe>()));
    hidden->setVisible(false);
    // Keys are not filtered by visibility, unlike touches, which pass over a hidden child.
    root.keyPressed(13);
    EXPECT_EQ(shown->pressed, std::vector<int>{13});
    EXPECT_EQ(hidden->pressed, std::vector<int>{13});
}

TEST(WidgetTree, ButtonDelegateReachesDirectChildrenOrTheWholeSubtree)
{
    struct DelegateTaker : Widget {
        void acceptButtonDelegate(ZButtonDelegate* delegate) override { taken = delegate; }
        ZButtonDelegate* taken = nullptr;
    };
    // A made-up address that is only stored and compared. Nothing in this test may call through
    // it.
    auto* delegate = reinterpret_cast<ZButtonDelegate*>(0x1234);
    Widget root;
    auto* direct = static_cast<DelegateTaker*>(root.addOwnedChild(std::make_unique<DelegateTaker>()));
    // A plain widget between the root and the nested taker, so only the recursive call can get
    // through to it.
    Widget* panel = addBox(root, "panel", {});
    auto* nested = static_cast<DelegateTaker*>(panel->addOwnedChild(std::make_unique<DelegateTaker>()));

    root.setButtonDelegate(delegate, false);
    EXPECT_EQ(direct->taken, delegate);
    EXPECT_EQ(nested->taken, nullptr);
    root.setButtonDelegate(delegate, true);
    EXPECT_EQ(nested->taken, delegate);
}

TEST(WidgetTree, FitToChildrenUpwardsStopsWhereNothingChanged)
{
    Widget root;
    root.setRect({0, 0, 500, 500});
    Widget* middle = addBox(root, "middle", {0, 0, 0, 0});
    Widget* inner = addBox(*middle, "inner", {0, 0, 0, 0});
    addBox(*inner, "leaf", {10, 10, 30, 40});
    // Each level is fitted before its parent, which then measures the new size: the leaf makes
    // inner 10 + 30 by 10 + 40, middle takes 40 by 50 from inner, and the root shrinks from 500 by
    // 500 to the same.
    inner->fitToChildrenUpwards();
    EXPECT_EQ(inner->getRect(), ofRectangle(0, 0, 40, 50));
    EXPECT_EQ(middle->getRect(), ofRectangle(0, 0, 40, 50));
    EXPECT_EQ(root.getRect(), ofRectangle(0, 0, 40, 50)) << "the root changed too: each fit changed a size";
}

TEST(WidgetTree, TravelsAsAnEventParameterOfItsOwnKind)
{
    Widget widget("sender");
    // The event carries the address of the widget itself, so the widget has to outlive it.
    Event event("event_layout_did_change", nullptr, &widget);
    EXPECT_EQ(event.paramKind, EventParamKind::Widget);
    EXPECT_EQ(event.paramAs<Widget>(), &widget);
    // Asking for another type gives null instead of reinterpreting the pointer.
    EXPECT_EQ(event.paramAs<std::string>(), nullptr);
}

} // namespace
