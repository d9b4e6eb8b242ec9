// The notification popup under the test clock: when it may show, one entry at a time, the
// mark after half a second, and entries the log deletes.
#include "ProgressFixture.h"

#include "progress/notification/NotificationWidget.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "support/FakeNotificationLog.h"

using namespace progresstest;

namespace {

// The tests look up clicker, icon and msg by these names.
constexpr const char* kPopup = R"(<Notification name="popup" width="400" height="80">
  <Button name="clicker" width="400" height="80"/>
  <Image name="icon" width="64" height="64"/>
  <Text name="msg" width="300" height="60"/>
</Notification>)";

// Runs the popup against a fake log, with events and time supplied by the test. Once allowed, the
// popup takes the first unshown entry on an update, marks it half a second later and holds it
// until the animation's end is announced.
class Popup : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        useTexts({{"ACHIEVEMENT_ONE", "First steps"}});
        // The log is in place before the popup is made and shown.
        progress.log = &log;
        popup = make<NotificationWidget>(kPopup);
        popup->onShow();
    }
    // The popup is hidden and destroyed while the log and the services still exist.
    void TearDown() override
    {
        popup->onHide();
        popup.reset();
        ProgressTest::TearDown();
    }
    // Steps in whole frames. The tests count on 40 of them passing the half-second mark and on 10
    // falling short of it.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            popup->update(kFrame);
    }
    // Plays the screen's permission. It has to be sent again after a hide and show, which put the
    // popup back to waiting.
    void allow() { dispatchNamedEvent("e_notification_can_show", nullptr); }
    // Until this event the popup keeps its entry and takes no other, even once the entry is
    // marked.
    void animationEnds() { dispatchNamedEvent("event_achievement_animation_end", nullptr); }
    std::string message() { return dynamic_cast<Label*>(popup->findChild("msg", true))->getText(); }

    testsupport::FakeNotificationLog log;
    std::unique_ptr<NotificationWidget> popup;
};

TEST_F(Popup, WaitsUntilTheScreenAllowsIt)
{
    log.add("ACHIEVEMENT_ONE");
    log.add("SECOND");
    frames(120);
    EXPECT_EQ(popup->getCurrent(), nullptr);
    allow();
    frames(1);
    ASSERT_NE(popup->getCurrent(), nullptr);
    EXPECT_EQ(message(), "First steps");
    // Every show waits again.
    popup->onHide();
    popup->onShow();
    frames(60);
    EXPECT_EQ(popup->getCurrent(), nullptr);
}

TEST_F(Popup, OneAtATimeEachMarkedAfterHalfASecond)
{
    EventLog events({"show_achi"});
    log.add("ACHIEVEMENT_ONE", "", "layout", "Achievements");
    log.add("SECOND");
    allow();
    frames(1);
    EXPECT_EQ(events.names.size(), 1u);
    EXPECT_EQ(events.params.front(), std::vector<std::string>{"play"});
    EXPECT_EQ(events.senders.front(), static_cast<void*>(popup.get()));
    EXPECT_EQ(progress.sounds, std::vector<std::string>{"notification_appear"});
    auto* clicker = dynamic_cast<ZButton*>(popup->findChild("clicker", true));
    ASSERT_EQ(clicker->getCommands().size(), 1u);
    EXPECT_EQ(clicker->getCommands().front().command, "layout");
    EXPECT_EQ(clicker->getCommands().front().params, std::vector<std::string>{"Achievements"});

    // 0.5 s after it appeared, not before.
    popup->update(ZTime::fromMilliseconds(499));
    EXPECT_TRUE(log.marked.empty());
    popup->update(ZTime::fromMilliseconds(1));
    EXPECT_EQ(log.marked, std::vector<std::string>{"ACHIEVEMENT_ONE"});
    frames(120);
    EXPECT_EQ(events.names.size(), 1u) << "the second waits for the animation's end";

    animationEnds();
    frames(1);
    EXPECT_EQ(events.names.size(), 2u);
    EXPECT_EQ(message(), "SECOND");
    // The button is shared by successive entries, so the first one's command must be cleared or a
    // click on SECOND would still carry it.
    EXPECT_TRUE(clicker->getCommands().empty()) << "no click command, no commands";
    frames(40);
    EXPECT_EQ(log.marked, (std::vector<std::string>{"ACHIEVEMENT_ONE", "SECOND"}));
}

TEST_F(Popup, AnimationEndingEarlyFreesTheEntryUnmarked)
{
    log.add("ACHIEVEMENT_ONE");
    allow();
    frames(1);
    // Remembered to show below that the very same object returns: it was never marked, so it is
    // still the log's first unshown entry.
    NotificationInfo* first = popup->getCurrent();
    frames(10);
    animationEnds();
    frames(1);
    EXPECT_TRUE(log.marked.empty());
    EXPECT_EQ(popup->getCurrent(), first) << "taken again at once as the first unshown";
}

// Two separate things hold an entry back: the dialog events and the dialog manager not being idle.
// Each round uses one of them with the other out of the way.
TEST_F(Popup, DialogsHoldNewEntriesBack)
{
    struct Case {
        const char* name;
        bool dialogEvent;
        bool managerIdle;
    };
    for (const Case& c : std::vector<Case>{{"a dialog on screen", true, true}, {"a dialog queued", false, false}}) {
        log.clear();
        log.add("ACHIEVEMENT_ONE");
        popup->onHide();
        popup->onShow();
        // Permission is given before the dialog comes in, so the dialog is the one thing left that
        // can hold the entry.
        allow();
        if (c.dialogEvent)
            dispatchNamedEvent("e_dialog_show", nullptr);
        progress.dialogsIdle = c.managerIdle;
        frames(30);
        EXPECT_EQ(popup->getCurrent(), nullptr) << c.name;
        // Both causes are lifted in either round, so the second gets a hide event with no show
        // before it, and that must do no harm.
        dispatchNamedEvent("e_dialog_hide", nullptr);
        progress.dialogsIdle = true;
        frames(1);
        EXPECT_NE(popup->getCurrent(), nullptr) << c.name;
    }
    // One already on display stays.
    dispatchNamedEvent("e_dialog_show", nullptr);
    frames(30);
    EXPECT_NE(popup->getCurrent(), nullptr);
    dispatchNamedEvent("e_dialog_hide", nullptr);
}

// Regression: a dialog closed while the popup was hidden kept it blocked until some later
// dialog closed.
TEST_F(Popup, OnShowTheBlockFollowsTheDialogsOnScreen)
{
    log.add("ACHIEVEMENT_ONE");
    dispatchNamedEvent("e_dialog_show", nullptr);
    progress.dialogUp = true;
    popup->onHide();
    progress.dialogUp = false; // closed while hidden: its "e_dialog_hide" reached nobody
    // onShow takes the block from the dialogs that are up at that moment, not from the events
    // heard before. The second half checks the other direction: no event is sent, yet the popup
    // comes back blocked.
    popup->onShow();
    EXPECT_FALSE(popup->isBlockedByDialog());
    allow();
    frames(1);
    EXPECT_NE(popup->getCurrent(), nullptr);

    progress.dialogUp = true;
    popup->onHide();
    popup->onShow();
    EXPECT_TRUE(popup->isBlockedByDialog());
}

TEST_F(Popup, HiddenWithinHalfASecondTheEntryComesAgain)
{
    log.add("ACHIEVEMENT_ONE");
    allow();
    // Ten frames stay below the half second, so the entry is still unshown when the popup is
    // hidden.
    frames(10);
    popup->onHide();
    EXPECT_TRUE(log.marked.empty());
    popup->onShow();
    allow();
    frames(1);
    EXPECT_EQ(message(), "First steps");
}

// Regression: the popup marked, and read, an entry that the log had deleted on a reload.
TEST_F(Popup, NeverTouchesAnEntryTheLogDeleted)
{
    ScalingImage picture;
    progress.images["/achievements/one.png"] = &picture;
    log.add("ACHIEVEMENT_ONE", "/achievements/one.png");
    allow();
    frames(1);
    ASSERT_NE(popup->getCurrent(), nullptr);
    EXPECT_EQ(progress.taken, std::vector<std::string>{"/achievements/one.png"});
    // Deletes the entry while the popup still has it on display.
    log.clear();
    log.add("RELOADED");
    // Shown from the start, so the popup cannot pick it up and a null current entry means that the
    // deleted one was let go.
    log.entries.front()->setShown(true);
    frames(40);
    EXPECT_TRUE(log.marked.empty());
    EXPECT_EQ(popup->getCurrent(), nullptr);
    // The picture goes back under the path it was taken by, although the entry that named it no
    // longer exists.
    EXPECT_EQ(progress.released, std::vector<std::string>{"/achievements/one.png"});
}

TEST_F(Popup, IconShowsOnlyWithAPictureAndIsGivenBackOnce)
{
    ScalingImage picture;
    // This path has a picture and /hint/none.png has none, which gives the two cases.
    progress.images["/hint/hint_1.png"] = &picture;
    log.add("WITH_ICON", "/hint/hint_1.png");
    log.add("MISSING_ICON", "/hint/none.png");
    allow();
    frames(1);
    auto* icon = dynamic_cast<ZImage*>(popup->findChild("icon", true));
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getTexture(), &picture);
    frames(40);
    animationEnds();
    // No frame runs between the event and this check, so the picture is returned and the icon
    // hidden by the event itself.
    EXPECT_EQ(progress.released, std::vector<std::string>{"/hint/hint_1.png"});
    EXPECT_FALSE(icon->isVisible());
    frames(1);
    EXPECT_EQ(message(), "MISSING_ICON");
    EXPECT_FALSE(icon->isVisible());
    frames(40);
    animationEnds();
    popup->onHide();
    // A picture never taken is never given back.
    EXPECT_EQ(progress.released, std::vector<std::string>{"/hint/hint_1.png"});
    // TearDown hides the popup again, so it is shown once more to keep the calls paired.
    popup->onShow();
}

} // namespace
