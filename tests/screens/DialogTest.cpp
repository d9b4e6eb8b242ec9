/*
 * Follows dialogs through their life under the dialog manager: queued, taken, shown, activated,
 * dismissed and detached, with the frame in which each step happens. The tests push dialogs into
 * the manager, advance the screen frame by frame and compare the log and the parent pointers. The
 * second half does the same for message boxes, their buttons, texts and price line, and for the
 * pool that hands them out again. Most dialogs are local variables, so a test empties the manager
 * before they go out of scope.
 */
#include "DialogFixture.h"

#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "screens/Layout.h"
#include "screens/PriceTag.h"
#include "screens/ZMessageBox.h"
#include "screens/ZMessageBoxManager.h"

#include <tinyxml.h>

#include <algorithm>

using namespace screentest;

namespace {

// Each step takes an update of its own: one to take the dialog, one to show it, one to activate
// it. Other tests use frame(3) to reach a dialog that is fully up.
TEST_F(Dialogs, WithoutAnimationHandOverFrameByFrame)
{
    Dialog first("first"), second("second");
    manager().enqueue(&first, &screen, &delegate, 1);
    manager().enqueue(&second, &screen, &delegate, 2);
    frame(); // taken, handed over
    EXPECT_EQ(manager().getCurrentDialog(), &first);
    EXPECT_EQ(first.getParent(), nullptr);
    frame(); // shown
    EXPECT_EQ(first.getParent(), &screen);
    EXPECT_EQ(delegate.log, (CallLog{"e_dialog_show first", "shown first#1"}));
    frame(); // activated
    // State 0 means that no transition is running.
    EXPECT_EQ(manager().getState(), 0);
    delegate.log.clear();
    first.dismiss();
    // The next dialog becomes the current one at once, although the dismissed one is still on the
    // screen and the next has no parent yet.
    EXPECT_EQ(manager().getCurrentDialog(), &second);
    frame(); // the dismissed one is deactivated
    EXPECT_EQ(first.getParent(), &screen);
    frame(); // the next is shown in the update that hides and detaches the dismissed one
    EXPECT_EQ(first.getParent(), nullptr);
    EXPECT_EQ(second.getParent(), &screen);
    EXPECT_EQ(delegate.log, (CallLog{"e_dialog_dismiss", "e_dialog_show second", "shown second#2",
                                     "e_dialog_hide first", "closed first#1"}));
    EXPECT_EQ(first.getDialogManager(), nullptr);
    second.close();
    // With an empty queue there is nothing to show, and two frames are enough to hide the last
    // dialog and become idle.
    frame(2);
    EXPECT_TRUE(manager().isIdle());
    EXPECT_TRUE(screen.getModalDialogs().empty());
}

TEST_F(Dialogs, DismissActionPlaysOutBeforeTheNextComesUp)
{
    Dialog first("first"), second("second");
    // With an animation the steps around it wait for the action to finish, so the frame counts
    // here are larger than in the test above.
    first.setAnimate("EfxAlpha");
    manager().enqueue(&first, &screen, &delegate, 1);
    manager().enqueue(&second, &screen, &delegate, 2);
    frame(2);
    EXPECT_TRUE(first.isAnimating());
    // While the appear action runs a touch is taken by the dialog.
    EXPECT_TRUE(screen.touchDown(ofPoint(5, 5)));
    frame(); // 50 ms of 200: still appearing
    EXPECT_NE(manager().getState(), 0);
    // These bring the appear time to 250 ms, past the 200 ms it needs, and leave room for the
    // activation.
    frame(4);
    EXPECT_EQ(manager().getState(), 0);
    EXPECT_FALSE(first.isAnimating());
    first.dismiss();
    EXPECT_TRUE(first.isClosing());
    frame(2); // 150 ms dismiss action: not over after the hand-over frame and one more
    EXPECT_EQ(second.getParent(), nullptr);
    EXPECT_EQ(first.getParent(), &screen);
    // Enough further frames for the 150 ms to run out. Only then is the first dialog detached and
    // the second one attached.
    frame(3);
    EXPECT_EQ(first.getParent(), nullptr);
    EXPECT_EQ(second.getParent(), &screen);
    const auto dismisses = std::count(delegate.log.begin(), delegate.log.end(), "e_dialog_dismiss");
    EXPECT_EQ(dismisses, 1);
    // The dialogs are local and die at the end of the test, while the manager belongs to the
    // fixture, so it must not hold them any longer.
    manager().closeAll(true);
}

TEST_F(Dialogs, AForgottenDelegateIsToldNothing)
{
    Dialog first("first"), second("second");
    manager().enqueue(&first, &screen, &delegate, 1);
    manager().enqueue(&second, &screen, &delegate, 2);
    frame(3);
    // Covers both the dialog on show and the one still queued, as both were enqueued with this
    // delegate.
    manager().forgetDelegate(&delegate);
    delegate.log.clear();
    first.dismiss();
    frame(3);
    second.close();
    frame(2);
    EXPECT_TRUE(manager().isIdle());
    // The log still fills with "e_dialog_*" lines, because it hears those as an event listener.
    // Only the delegate's own lines must be missing.
    EXPECT_EQ(std::count_if(delegate.log.begin(), delegate.log.end(),
                            [](const std::string& line) {
                                return line.starts_with("shown") || line.starts_with("closed");
                            }),
              0);
}

TEST_F(Dialogs, DismissingTwiceKeepsTheQueue)
{
    Dialog first("first"), second("second"), third("third");
    manager().enqueue(&first, &screen, &delegate, 1);
    manager().enqueue(&second, &screen, &delegate, 2);
    manager().enqueue(&third, &screen, &delegate, 3);
    frame(3);
    first.dismiss();
    first.dismiss(); // must not retire "second" before it was shown
    frame(2);
    EXPECT_EQ(manager().getCurrentDialog(), &second);
    EXPECT_EQ(second.getParent(), &screen);
    // Only "third" is waiting. If the second dismiss had counted, "second" would have been skipped
    // and the queue would be empty.
    EXPECT_EQ(manager().queuedCount(), 1u);
    EXPECT_EQ(std::count(delegate.log.begin(), delegate.log.end(), "closed first#1"), 1);
    manager().closeAll(true);
}

// Cuts the hand-over at two points: straight after the dismiss, where frame(0) does nothing, and
// one frame later. The same manager serves both rounds, so it must also be usable again after
// closeAll.
TEST_F(Dialogs, CloseAllDuringAHandOverRetiresEveryDialog)
{
    for (int cut : {1, 2}) {
        SCOPED_TRACE(cut);
        Dialog first("first"), second("second"), third("third");
        first.setAnimate("EfxAlpha");
        manager().enqueue(&first, &screen, &delegate, 1);
        manager().enqueue(&second, &screen, &delegate, 2);
        manager().enqueue(&third, &screen, &delegate, 3);
        // Three frames for the steps without animation are not enough here, the appear action
        // needs another 200 ms.
        frame(8);
        first.dismiss();
        frame(cut - 1);
        // From here on the log holds only what closeAll causes: each dialog is closed exactly
        // once, even those that were never shown.
        delegate.log.clear();
        manager().closeAll(false);
        EXPECT_TRUE(manager().isIdle());
        EXPECT_EQ(first.getParent(), nullptr);
        EXPECT_TRUE(screen.getModalDialogs().empty());
        for (const char* closed : {"closed first#1", "closed second#2", "closed third#3"})
            EXPECT_EQ(std::count(delegate.log.begin(), delegate.log.end(), closed), 1) << closed;
    }
}

// Closing one dialog: still queued or taken but not yet shown, it never shows and its delegate
// hears it closed; on show, it is closed as by its close button; the others go on in order.
TEST_F(Dialogs, CloseOneDialogWhereverItStands)
{
    // heard is what the log has right after close returns, before another frame runs.
    struct Case {
        const char* stands;
        int framesBefore;
        int closed; // 1 first, 2 second
        CallLog heard;
    };
    const std::vector<Case> cases = {
        {"queued behind another", 3, 2, {"e_dialog_hide second", "closed second#2"}},
        {"taken, not yet shown", 1, 1, {"e_dialog_hide first", "closed first#1"}},
        {"on show", 3, 1, {"e_dialog_dismiss"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stands);
        Dialog first("first"), second("second"), third("third");
        manager().enqueue(&first, &screen, &delegate, 1);
        manager().enqueue(&second, &screen, &delegate, 2);
        manager().enqueue(&third, &screen, &delegate, 3);
        frame(c.framesBefore);
        delegate.log.clear();
        Dialog& closed = c.closed == 1 ? first : second;
        EXPECT_TRUE(manager().close(&closed));
        // A dialog not yet shown is retired inside the call. One on show only starts its
        // dismissal, so its "closed" line comes in the frames that follow.
        EXPECT_EQ(delegate.log, c.heard);
        EXPECT_FALSE(manager().close(nullptr));
        frame(8);
        // The log was not cleared after close, so this covers both ways: reported at once or some
        // frames later, but not twice.
        EXPECT_EQ(std::count(delegate.log.begin(), delegate.log.end(),
                             std::string("closed ") + closed.getName() + "#" + std::to_string(c.closed)),
                  1);
        EXPECT_EQ(closed.getParent(), nullptr);
        // The next one in the queue shows.
        Dialog& shown = c.closed == 1 ? second : first;
        EXPECT_EQ(manager().getCurrentDialog(), &shown);
        EXPECT_EQ(shown.getParent(), &screen);
        EXPECT_FALSE(manager().close(&closed)) << "no longer held";
        manager().closeAll(true);
        delegate.log.clear();
    }
}

TEST_F(Dialogs, CloseAllSilentlyStillDetaches)
{
    Dialog first("first"), second("second");
    manager().enqueue(&first, &screen, &delegate, 1);
    manager().enqueue(&second, &screen, &delegate, 2);
    frame(3);
    delegate.log.clear();
    // With true the delegates are not told, which suits owners that are going away themselves. The
    // dialogs are detached all the same.
    manager().closeAll(true);
    EXPECT_EQ(first.getParent(), nullptr);
    EXPECT_EQ(std::count_if(delegate.log.begin(), delegate.log.end(),
                            [](const std::string& s) { return s.rfind("closed", 0) == 0; }),
              0);
    EXPECT_TRUE(manager().isIdle());
}

TEST_F(Dialogs, QueuedBeforeAScreenExistsComesUpLater)
{
    // Without a current layout the manager leaves the dialog in the queue and loses nothing. Once
    // there is one, the usual two frames take it and show it.
    widgets.currentLayout = nullptr;
    Dialog dialog("d");
    manager().enqueue(&dialog, &screen, &delegate, 0);
    frame(3);
    EXPECT_EQ(manager().getCurrentDialog(), nullptr);
    widgets.currentLayout = &screen;
    frame(2);
    EXPECT_EQ(dialog.getParent(), &screen);
    manager().closeAll(true);
}

TEST_F(Dialogs, PlayListAndSounds)
{
    Dialog dialog("d");
    TiXmlDocument doc;
    doc.Parse("<Dialog play_list='boxes'><Properties><Property key='sfx_dlg_appear'>pop</Property>"
              "<Property key='sfx_dlg_dismiss'>whoosh</Property></Properties></Dialog>");
    // Loaded straight from the parsed element, the file name is only passed along.
    dialog.loadFromXml("test.xml", doc.RootElement());
    services.playList = "menu";
    manager().enqueue(&dialog, &screen, &delegate, 0);
    frame(3);
    EXPECT_EQ(services.playList, "boxes");
    dialog.dismiss();
    frame(2);
    // The list that played before the dialog, "menu", is back after it was hidden.
    EXPECT_EQ(services.playList, "menu");
    EXPECT_EQ(services.sounds, (std::vector<std::string>{"pop", "whoosh"}));
    // Without a playlist the music is left alone.
    Dialog plain("plain");
    services.playList = "menu2";
    manager().enqueue(&plain, &screen, &delegate, 0);
    frame(3);
    EXPECT_EQ(services.playList, "menu2");
    manager().closeAll(true);
}

TEST_F(Dialogs, XmlThatFailsToLoadIsRetiredUnannounced)
{
    Dialog broken("broken"), next("next");
    // The path leads nowhere, so the dialog cannot be built when its turn comes. It must not block
    // the queue: "next" has to come up behind it.
    broken.setXmlFile("no/such/dialog.xml");
    manager().enqueue(&broken, &screen, &delegate, 1);
    manager().enqueue(&next, &screen, &delegate, 2);
    frame(5);
    EXPECT_EQ(broken.getParent(), nullptr);
    EXPECT_EQ(next.getParent(), &screen);
    EXPECT_EQ(std::count(delegate.log.begin(), delegate.log.end(), "shown broken#1"), 0);
    // The delegate hears "closed" without a "shown" before it, so code that releases a dialog on
    // "closed" works for failed ones too.
    EXPECT_EQ(std::count(delegate.log.begin(), delegate.log.end(), "closed broken#1"), 1);
    manager().closeAll(true);
}

// ---- message boxes

class MessageBoxes : public Dialogs {
protected:
    // Three frames are enough for a box without animation to be active. One with an animation
    // needs more, and one queued behind another box is still waiting when this returns.
    ZMessageBox* show(ZMessageBox* box)
    {
        manager().enqueue(box, &screen, &delegate, 7);
        frame(3);
        return box;
    }
    // The button is used without a null check, so the template must have one of that name.
    static bool visible(ZMessageBox* box, const char* name) { return box->getButton(name)->isVisible(); }
};

TEST_F(MessageBoxes, ButtonModesAndAdvertising)
{
    struct Case {
        int mode;
        bool left, middle, right;
    };
    // Mode 1 has the middle button alone, mode 2 the outer two. Modes 0 and 3 both show the three
    // of them.
    const Case cases[] = {{0, true, true, true},
                          {1, false, true, false},
                          {2, true, false, true},
                          {3, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ZMessageBox box;
        box.setButtonMode(c.mode);
        show(&box);
        EXPECT_EQ(visible(&box, "left"), c.left);
        EXPECT_EQ(visible(&box, "middle"), c.middle);
        EXPECT_EQ(visible(&box, "right"), c.right);
        EXPECT_FALSE(visible(&box, "advertising"));
        box.setAdvertising(true);
        // A change made while the box is up shows after its next update.
        frame();
        EXPECT_TRUE(visible(&box, "advertising"));
        manager().closeAll(true);
    }
}

TEST_F(MessageBoxes, ResultCodes)
{
    struct Case {
        const char* button;
        int result;
    };
    // The result names the button that was clicked, and a dismissed box gives 0.
    const Case cases[] = {{"left", 1}, {"middle", 2}, {"right", 3}, {"close", 4}, {"dismiss", 0}, {"advertising", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ZMessageBox box;
        // The hide animation keeps the box on the screen for some frames, which gives the second
        // click below something to hit.
        box.setAnimate("EfxAlpha");
        box.setButtonMode(3);
        box.setAdvertising(true);
        show(&box);
        // On top of the three frames in show, these let the 200 ms appear action finish before the
        // click.
        frame(5);
        box.getButton(c.button)->click();
        EXPECT_EQ(box.getResult(), c.result);
        EXPECT_TRUE(box.isClosing());
        // A second click during the hide animation changes nothing.
        box.getButton(c.button == std::string("left") ? "right" : "left")->click();
        EXPECT_EQ(box.getResult(), c.result);
        // 300 ms, more than the dismiss action and the detaching need.
        frame(6);
        EXPECT_EQ(box.getParent(), nullptr);
        EXPECT_EQ(delegate.log.back(), "closed message_box#7");
    }
    ZMessageBox box;
    show(&box);
    box.close();
    // Closing from code gives the same result as the close button.
    EXPECT_EQ(box.getResult(), 4);
    frame(2);
    EXPECT_TRUE(manager().isIdle());
}

TEST_F(MessageBoxes, TextsBackdropAndPlacement)
{
    ZMessageBox box;
    box.setText(0, "FIRST");
    // The same index again: the later text replaces the first one.
    box.setText(0, "MESSAGEBOX_EXIT_GAME");
    // Index 0 is the message, 1 the left button, 2 the middle one and 3 the right one.
    box.setText(1, "YES");
    show(&box);
    ASSERT_NE(box.getMessage(), nullptr);
    EXPECT_EQ(box.getMessage()->getText(), "MESSAGEBOX_EXIT_GAME");
    EXPECT_TRUE(box.getMessage()->isTextKey());
    EXPECT_EQ(dynamic_cast<Label*>(box.findChild("left_text", true))->getText(), "YES");
    // The backdrop lies on the current screen at 2000, under the box at 2001.
    EXPECT_EQ(box.getBackdrop().getParent(), &screen);
    EXPECT_EQ(box.getBackdrop().getZOrder(), ZMessageBox::kBackdropZ);
    EXPECT_EQ(box.getZOrder(), Layout::kDialogZ);
    // The black cover spans the screen behind the box wherever it sits.
    Widget* black = box.findChild("black", true);
    // The cover is a child of the box, so its place is relative to it. For a box at 262, 234 it
    // reaches from -262 to 1786 across and from -234 to 1302 down, more than the 1024 x 768
    // screen.
    EXPECT_EQ(black->getRect(), ofRectangle(-2 * 262, -2 * 234, 2048, 1536));
    // The message alone is centred vertically in its field.
    const float h = box.getMessage()->getRect().height;
    // The field is 180 high, so a message 30 high would sit at y 75.
    EXPECT_FLOAT_EQ(box.getMessage()->getRect().y, (180.0f - h) / 2.0f);
    box.dismiss();
    frame(2);
    // The backdrop is a child of the screen and not of the box, so detaching the box alone would
    // leave it behind.
    EXPECT_EQ(box.getBackdrop().getParent(), nullptr);
}

TEST_F(MessageBoxes, PriceLineUnderTheMessage)
{
    ZMessageBox box;
    box.setText(0, "KEY");
    // An empty price hides the tag, and the tag then takes no room: the message is centred as if
    // it were alone.
    box.setPrice("");
    show(&box);
    PriceTag* price = box.getPriceTag();
    ASSERT_NE(price, nullptr);
    EXPECT_FALSE(price->isVisible());
    const float h = box.getMessage()->getRect().height;
    EXPECT_FLOAT_EQ(box.getMessage()->getRect().y, (180.0f - h) / 2.0f);
    box.setPrice("250");
    frame();
    EXPECT_TRUE(price->isVisible());
    EXPECT_EQ(price->getText(), "250");
    // The price is drawn as it stands and not looked up as a text key, unlike the message.
    EXPECT_FALSE(price->isTextKey());
    // The gap is the message's own line height (24) when no font gives a larger one.
    const float ph = price->getRect().height;
    // Message, gap and price are centred as one block. With both texts 24 high the block is 72, so
    // the message is at 54 and the price at 54 + 24 + 24 = 102.
    const float top = (180.0f - (h + ph + 24.0f)) / 2.0f;
    EXPECT_FLOAT_EQ(box.getMessage()->getRect().y, top);
    EXPECT_FLOAT_EQ(price->getRect().y, top + h + 24.0f);
    // The field is 460 wide, so a price 100 wide starts at x 180.
    EXPECT_FLOAT_EQ(price->getRect().x, (460.0f - price->getRect().width) / 2.0f);
    manager().closeAll(true);
}

TEST_F(MessageBoxes, TemplateWithoutMessageFieldKeepsButtons)
{
    device->setFile(application.aspectPath("message_box/bare.xml"),
                    "<Dialog name='bare' width='100' height='100'><Button name='middle' width='50' height='50'/>"
                    "<Text name='message' width='50' height='20'/></Dialog>");
    ZMessageBox box("message_box/bare.xml");
    box.setText(0, "KEY");
    box.setButtonMode(1);
    show(&box);
    // The template has a text called "message", but directly in the dialog and not in a field. It
    // is not used, and the text set above has nowhere to go, which must not keep the buttons from
    // working.
    EXPECT_EQ(box.getMessageField(), nullptr);
    EXPECT_EQ(box.getMessage(), nullptr);
    EXPECT_TRUE(visible(&box, "middle"));
    box.getButton("middle")->click();
    EXPECT_EQ(box.getResult(), 2);
    frame(2);
}

TEST_F(MessageBoxes, PoolReusesBoxesByPathAndLowestAddressFirst)
{
    ZMessageBoxManager pool;
    ZMessageBox* a = pool.spawn("");
    ZMessageBox* b = pool.spawn("");
    EXPECT_NE(a, b);
    ZMessageBox* other = pool.spawn(ZMessageBox::kDefaultTemplate);
    // The counts are kept by the path as it was passed to spawn, so boxes of one path do not show
    // up under another.
    EXPECT_EQ(pool.inUseCount(""), 2u);
    EXPECT_EQ(pool.inUseCount(ZMessageBox::kDefaultTemplate), 1u);
    a->setDialogId("adialog");
    show(a);
    show(b);
    a->getButton("left")->click();
    // The first click frees the way for b, which was waiting behind a. These frames hide a and
    // bring b up, so that b can be clicked next.
    frame(3);
    b->getButton("left")->click();
    frame(3);
    EXPECT_EQ(pool.freeCount(""), 2u);
    ZMessageBox* first = pool.spawn("");
    ZMessageBox* second = pool.spawn("");
    // Free boxes come back in the order of their addresses and not in the order they were
    // returned, so the result does not depend on which was closed first.
    EXPECT_EQ(first, std::min(a, b));
    EXPECT_EQ(second, std::max(a, b));
    // The id from the first use must not stick to a reused box.
    EXPECT_EQ(a->getDialogId(), "");
    // Neither null nor a box that the pool did not spawn may change anything in it.
    pool.release(nullptr);
    ZMessageBox stranger;
    pool.release(&stranger);
    // Clearing while a box is shown leaves it; hidden later, it goes back to the new free map.
    show(other);
    pool.clear();
    other->getButton("right")->click();
    frame(3);
    EXPECT_EQ(pool.freeCount(ZMessageBox::kDefaultTemplate), 1u);
    // These two were spawned but never shown, so no closing returns them. They are released by
    // hand to be free when the pool is cleared.
    pool.release(first);
    pool.release(second);
    pool.clear();
}

TEST_F(MessageBoxes, PoolBoxStartsFromTheTemplateTexts)
{
    ZMessageBoxManager pool;
    ZMessageBox* box = pool.spawn("");
    // Sets as many properties as possible away from their defaults, so that whatever survives the
    // reuse is noticed below.
    box->setText(0, "NO_ENOUGH_LIGHT");
    box->setText(3, "BUY");
    box->setButtonMode(2);
    box->setPrice("100");
    box->setAdvertising(true);
    show(box);
    EXPECT_EQ(dynamic_cast<Label*>(box->findChild("right_text", true))->getText(), "BUY");
    box->getButton("right")->click();
    frame(3);
    ASSERT_EQ(pool.freeCount(""), 1u);
    ZMessageBox* again = pool.spawn("");
    // Makes sure that it is the used box, otherwise the checks below would only look at a new one.
    ASSERT_EQ(again, box);
    EXPECT_TRUE(again->getTexts().empty());
    EXPECT_EQ(again->getButtonMode(), 0);
    EXPECT_EQ(again->getPriceText(), "");
    EXPECT_FALSE(again->hasAdvertising());
    again->setText(2, "OK");
    show(again);
    EXPECT_EQ(again->getMessage()->getText(), "");
    // The label showed "BUY" in the first use. No text was set for it this time, so it must be
    // back at the template's text, while the middle button takes the new "OK".
    EXPECT_EQ(dynamic_cast<Label*>(again->findChild("right_text", true))->getText(), "MESSAGEBOX_NO");
    EXPECT_EQ(dynamic_cast<Label*>(again->findChild("middle_text", true))->getText(), "OK");
    EXPECT_FALSE(again->getPriceTag()->isVisible());
    EXPECT_FALSE(visible(again, "advertising"));
    again->getButton("middle")->click();
    frame(3);
    pool.clear();
}

TEST_F(MessageBoxes, NotReturnedToThePoolBeforeStartUpHasCompleted)
{
    // Start-up is not complete, so a closed box does not go back among the free ones and still
    // counts as in use.
    services.ready = false;
    ZMessageBoxManager pool;
    ZMessageBox* box = pool.spawn("");
    show(box);
    box->getButton("left")->click();
    frame(3);
    EXPECT_EQ(pool.freeCount(""), 0u);
    EXPECT_EQ(pool.inUseCount(""), 1u);
    // The pool did not take it back, so the test deletes it itself.
    delete box;
}

} // namespace
