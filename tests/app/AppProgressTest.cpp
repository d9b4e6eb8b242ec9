// The running game's answers to the status bar and the episode widgets: the frame's game
// flow and dialogs, and the registered widget names.
#include "app/AppFrame.h"
#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "progress/ProgressServices.h"
#include "render/widgets/Widget.h"
#include "screens/Dialog.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The order of lifetimes carries this test. While the frame lives, the services singleton answers
// from it; the inner block destroys the frame before the application, so the last expectation can
// see the answers change back.
TEST(AppProgress, AnswersFromTheFramesGameFlowAndDialogs)
{
    testsupport::FakeDevice::install();
    Application app;
    {
        AppFrame frame(app, false);
        ProgressServices& services = ProgressServices::instance();
        frame.loadGameFlow();
        ASSERT_NE(frame.getGameFlow(), nullptr);
        EXPECT_EQ(services.getGameFlow(), frame.getGameFlow());

        Widget screen("screen");
        frame.setCurrentScreen(&screen, "Groups");
        EXPECT_TRUE(services.isDialogManagerIdle());
        EXPECT_FALSE(services.hasCurrentDialog());
        Dialog dialog("dialog");
        // Queuing does not yet show the dialog. The queue stops being idle at once, but the dialog
        // is current only after updateDialogs has run, hence the three updates of 16 ms before the
        // next check.
        frame.getDialogManager().enqueue(&dialog, &frame, nullptr, 0);
        EXPECT_FALSE(services.isDialogManagerIdle()) << "a queued dialog";
        for (int i = 0; i < 3; ++i)
            frame.updateDialogs(ZTime::fromMilliseconds(16));
        EXPECT_TRUE(services.hasCurrentDialog());
        // The dialog and the screen are locals declared after the frame, so they are destroyed
        // before it. The queue and the current screen are cleared first, or the frame would be
        // left with pointers to dead objects.
        frame.getDialogManager().closeAll(true);
        frame.setCurrentScreen(nullptr, "");
    }
    // The frame gone, the defaults answer again.
    EXPECT_EQ(ProgressServices::instance().getGameFlow(), nullptr);
    Device::setInstance(nullptr);
}

TEST(AppProgress, RegistersTheStatusBarAndEpisodeWidgets)
{
    // The lookups below go through the shared registry, so the types are registered first.
    registerApplicationTypes();
    const FactoryRegistry& registry = FactoryRegistry::instance();
    for (const char* name :
         {"StatusBarControl", "StatusBarElements", "StatusBarGroups", "StatusBarProgress", "StatusBarPentagram",
          "StatusBarItem", "StatusBarActionBox", "StatusBarGoal", "StatusBarQuestEndMsg", "StatusBarArtDescHeader",
          "Notification", "DragResetWidget", "NextEpisodeWidget", "GameProgressWidget"})
        EXPECT_NE(Widget::createChildByTag(registry, name), nullptr) << name;
}

} // namespace
