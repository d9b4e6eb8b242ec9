/*
 * Checks that switch requests and dialogs may be queued from a second thread while updates stay on
 * the test's own thread. Each worker is joined before the results are read, so the checks do not
 * depend on timing.
 */
#include "DialogFixture.h"
#include "SwitcherFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace screentest;

namespace {

TEST_F(Switcher, RequestsFromAnotherThread)
{
    go("A");
    std::thread setup([this] { controller.change("B", ""); });
    // Joined before any frame runs: the request must wait in the queue until the next update picks
    // it up.
    setup.join();
    EXPECT_TRUE(controller.isBusy());
    settle();
    EXPECT_EQ(controller.getCurrentName(), "B");
}

TEST_F(Dialogs, QueuedFromAnotherThread)
{
    Dialog dialog("d");
    std::atomic<bool> queued{false};
    std::thread worker([&] {
        manager().enqueue(&dialog, &screen, &delegate, 4);
        queued.store(true);
    });
    // Frames go on while the worker queues, so both reach the queue at once.
    for (int i = 0; i < 1000 && !queued.load(); ++i)
        frame();
    // The loop may reach its limit before the worker has queued anything; the join guarantees that
    // the dialog is in the manager for the checks below.
    worker.join();
    EXPECT_FALSE(manager().isIdle());
    frame(3);
    EXPECT_EQ(dialog.getParent(), &screen);
    EXPECT_EQ(delegate.log.back(), "shown d#4");
    // Without an appear action, touches reach the dialog's children at once.
    dialog.setRect(ofRectangle(0, 0, 100, 100));
    class Hit : public Widget {
    public:
        using Widget::Widget;
        bool touchDown(const ofPoint&) override { return hit = true; }
        bool hit = false;
    };
    auto* hit = new Hit("hit");
    hit->setRect(ofRectangle(0, 0, 50, 50));
    dialog.addOwnedChild(std::unique_ptr<Widget>(hit));
    EXPECT_TRUE(screen.touchDown(ofPoint(10, 10)));
    EXPECT_TRUE(hit->hit);
    // The dialog is local to the test, so the manager has to drop it before it is destroyed.
    manager().closeAll(true);
}

} // namespace
