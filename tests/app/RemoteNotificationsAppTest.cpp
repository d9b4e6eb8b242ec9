/*
 * Drives push payloads through the running application: a test parses a JSON payload or runs a
 * command, lets frames pass, presses a button on the box that appears, and then checks the screen,
 * the configuration and the device. The fixture turns push on before it creates the manager, and
 * the tests rely on that manager being there.
 */
#include "CommandsFixture.h"

#include "app/AppGameServices.h"
#include "app/AppOptionsServices.h"
#include "core/config/ConfigKeys.h"
#include "online/RemoteNotificationManager.h"
#include "online/RemoteNotificationPayload.h"

#include <string>

using namespace commandstest;

namespace {

// The application on a device with push: payloads through queueUrl and handleUrl reach real
// boxes on the application's dialogs, and their buttons run real commands.
class RemoteNotificationsApp : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        device->remoteNotifications = true;
        services().createRemoteNotifications();
        ASSERT_NE(services().getRemoteNotificationManager(), nullptr);
    }
    AppGameServices& services() { return frame.getGameServices(); }
};

TEST_F(RemoteNotificationsApp, TheOptionsReadTheManagersState)
{
    AppGameServices& game = services();
    EXPECT_TRUE(game.hasRemoteNotificationManager());
    EXPECT_EQ(frame.getOptionsServices().remoteNotificationState(),
              game.getRemoteNotificationManager()->getPushState());
}

TEST_F(RemoteNotificationsApp, ALaunchPayloadShowsAtTheNextScreen)
{
    app.queueUrl(parseRemoteNotification(
        R"({"aps":{"alert":"News"},"vimble":{"id":"n","n":"4","p":{"b":"GO","a":"layout","p":"Options"}}})"));
    // Frames alone do not bring up a queued payload. The box comes with the visit to PlayMenu, and
    // its left button then opens the layout given in "p".
    frames();
    EXPECT_EQ(shownBox(), nullptr);
    visit({"PlayMenu"});
    ASSERT_NE(shownBox(), nullptr);
    answer("left");
    frames();
    EXPECT_EQ(current(), "Options");
    EXPECT_EQ(config().getString(cfg::kProcessedRemoteNotifications), "4");
}

TEST_F(RemoteNotificationsApp, AReceivedNewsOffTheListOnlyCloses)
{
    app.handleUrl(parseRemoteNotification(
        R"({"aps":{"alert":"News"},"vimble":{"id":"n","n":"5","p":{"b":"GO","a":"reset_game","p":"main1"}}})"));
    frames();
    ASSERT_NE(shownBox(), nullptr);
    // The action reset_game gets no button to run it, so the box can be closed but the main menu
    // stays.
    EXPECT_EQ(shownBox()->getButton("left")->isVisible(), false);
    answer("middle");
    EXPECT_EQ(shownBox(), nullptr);
    EXPECT_EQ(current(), "MainMenu");
}

TEST_F(RemoteNotificationsApp, TheSwitchAsksAndOnlyYesSwitches)
{
    config().setString(cfg::kConfigRemoteNotificationState, "0");
    EventLog heard({"push_on"});
    (void)run("setup_remote_notifications", {"on", "push_on"});
    frames();
    answer("close");
    EXPECT_EQ(config().getString(cfg::kConfigRemoteNotificationState), "0");
    EXPECT_TRUE(heard.entries.empty());
    (void)run("setup_remote_notifications", {"on", "push_on"});
    frames();
    // Yes changes the stored state, posts the event named in the second argument and registers
    // with the device. The single registration also shows that the closed question never got that
    // far.
    answer("left");
    EXPECT_EQ(config().getString(cfg::kConfigRemoteNotificationState), "1");
    EXPECT_EQ(frame.getOptionsServices().remoteNotificationState(), 1);
    EXPECT_EQ(heard.names(), std::vector<std::string>{"push_on"});
    EXPECT_EQ(device->pushRegistrations, std::vector<bool>{true});
}

} // namespace
