/*
 * Fills message boxes, queues them with the frame's dialog manager and handles the answers to the
 * application's own questions. Pooled boxes and boxes handed over by a caller meet in
 * setupMessageBox; the handed-over ones are also stored here, because the queue is given only a
 * raw pointer. When a dialog has gone, dialogGone frees what was kept for it, holding back a box
 * that other dialogs still report to. The exit question has its own state, raised when it is asked
 * and lowered in dialogClosed, so that it isn't asked twice.
 */
#include "app/AppMessageBoxes.h"

#include "app/AppFrame.h"
#include "core/app/Application.h"
#include "core/app/ApplicationServices.h"
#include "core/device/Device.h"
#include "core/localization/Localization.h"
#include "screens/Dialog.h"
#include "screens/ZMessageBox.h"
#include "screens/ZMessageBoxManager.h"

#include <algorithm>

namespace {

// Serves both as the key for picking a random text and as the visible text when none is found.
constexpr char kExitQuestionPrefix[] = "MESSAGEBOX_EXIT_GAME";
constexpr char kYes[] = "MESSAGEBOX_YES";
constexpr char kNo[] = "MESSAGEBOX_NO";

} // namespace

AppMessageBoxes::AppMessageBoxes(Application& application, AppFrame& frame) : m_application(application), m_frame(frame)
{
}

AppMessageBoxes::~AppMessageBoxes() = default;

ZMessageBox* AppMessageBoxes::acquireMessageBox(const std::string& templatePath)
{
    return m_frame.getMessageBoxManager().spawn(templatePath);
}

ZMessageBox* AppMessageBoxes::setupMessageBox(ZMessageBox* box, DialogDelegate* delegate, unsigned tag,
                                              const std::string& message, const std::string& button1,
                                              const std::string& button2, bool noAnimation)
{
    // Accepting null lets callers pass on the result of acquireMessageBox unchecked; nothing is
    // queued then.
    if (box == nullptr)
        return nullptr;
    if (!message.empty())
        box->setText(ZMessageBox::kMessage, message);
    if (noAnimation)
        box->disableAnimation();
    // Only button2 decides the layout. "Yes" and "No" give mode 2 with Yes on the left and No on
    // the right; "OK" and "" give mode 1 with OK in the middle. The side matters later, because
    // dialogClosed reads the left button as consent.
    const bool twoButtons = !button2.empty();
    box->setButtonMode(twoButtons ? 2 : 1);
    if (twoButtons) {
        box->setText(ZMessageBox::kLeftText, button1);
        box->setText(ZMessageBox::kRightText, button2);
    } else {
        box->setText(ZMessageBox::kMiddleText, button1);
    }
    m_frame.getDialogManager().enqueue(box, &m_frame, delegate, tag);
    box->setLayoutDirty();
    return box;
}

ZMessageBox* AppMessageBoxes::showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                             const std::string& button1, const std::string& button2, bool noAnimation)
{
    return showMessageBoxTemplate("", delegate, tag, message, button1, button2, noAnimation);
}

// Takes the same path as showMessageBox, so the box is queued in the same way.
ZMessageBox* AppMessageBoxes::showMessageBoxOver(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                                 const std::string& button1, const std::string& button2,
                                                 bool noAnimation)
{
    return showMessageBox(delegate, tag, message, button1, button2, noAnimation);
}

ZMessageBox* AppMessageBoxes::showMessageBoxTemplate(const std::string& templatePath, DialogDelegate* delegate,
                                                     unsigned tag, const std::string& message,
                                                     const std::string& button1, const std::string& button2,
                                                     bool noAnimation)
{
    ZMessageBox* box =
        setupMessageBox(acquireMessageBox(templatePath), delegate, tag, message, button1, button2, noAnimation);
    // A pooled box may have been used before, so its price is emptied on each use; a caller that
    // wants one sets it on the returned box.
    if (box != nullptr)
        box->setPrice("");
    return box;
}

ZMessageBox* AppMessageBoxes::setupOwnedMessageBox(std::unique_ptr<ZMessageBox> box, DialogDelegate* delegate,
                                                   unsigned tag, const std::string& message, const std::string& button1,
                                                   const std::string& button2, bool noAnimation)
{
    if (!box)
        return nullptr;
    // The raw pointer is taken first because the move leaves box null. It stays valid when the
    // vector grows, since only the owning pointers are moved, not the boxes. The box is stored
    // before it is queued, so it already has an owner when the dialog manager learns of it.
    ZMessageBox* raw = box.get();
    m_ownedBoxes.push_back(std::move(box));
    return setupMessageBox(raw, delegate, tag, message, button1, button2, noAnimation);
}

void AppMessageBoxes::keepUntilGone(Dialog* box, std::unique_ptr<DialogDelegate> delegate)
{
    // Several delegates can be kept for one box, as the map allows repeated keys; dialogGone
    // removes them together. If the test fails, the delegate is destroyed when this function
    // returns.
    if (box != nullptr && delegate)
        m_keptDelegates.emplace(box, std::move(delegate));
}

void AppMessageBoxes::dialogGone(Dialog* dialog)
{
    // The delegates first: they may still look at their box while they go.
    m_keptDelegates.erase(dialog);
    DialogManager& dialogs = m_frame.getDialogManager();
    // A box counts as a delegate only if its actual class also implements DialogDelegate, which
    // the cast finds out at run time. A plain box fails the cast and can be deleted as soon as its
    // own dialog has gone.
    auto stillDelegate = [&dialogs](const std::unique_ptr<ZMessageBox>& box) {
        const auto* delegate = dynamic_cast<const DialogDelegate*>(box.get());
        return delegate != nullptr && dialogs.hasDelegate(delegate);
    };
    // Those waiting for this dialog go before it: they may still look at it.
    std::erase_if(m_boxesStillDelegates,
                  [&stillDelegate](const std::unique_ptr<ZMessageBox>& box) { return !stillDelegate(box); });
    // Pooled boxes and other dialogs are not in this list, so for them the work ends here.
    auto owned = std::find_if(m_ownedBoxes.begin(), m_ownedBoxes.end(),
                              [dialog](const std::unique_ptr<ZMessageBox>& box) { return box.get() == dialog; });
    if (owned == m_ownedBoxes.end())
        return;
    // A box that another box reports to (its follow-up question) lives until that one has gone.
    if (stillDelegate(*owned))
        m_boxesStillDelegates.push_back(std::move(*owned));
    // After a move the slot holds null and erasing it deletes nothing; without one, this erase
    // deletes the box. If box A asks follow-up B, A moves to the waiting list when it goes, and
    // the dialogGone call for B deletes A once B no longer reports to it.
    m_ownedBoxes.erase(owned);
}

void AppMessageBoxes::showExitDialog()
{
    Device* device = Device::instance();
    // The platform's question carries the same tag as the box below. This path returns before
    // m_exitQuestion is set, so the flag rises in dialogShown instead.
    if (device != nullptr && device->hasSystemExitDialog()) {
        device->showSystemExitDialog(static_cast<int>(kExitTag));
        return;
    }
    if (m_exitQuestion)
        return;
    const Localization* localization = Localization::instance();
    std::string text = localization != nullptr ? localization->getRandomText(kExitQuestionPrefix) : std::string();
    // No text of that family: the key shows, not the last message of a pooled box.
    if (text.empty())
        text = kExitQuestionPrefix;
    m_exitBox = showMessageBox(this, kExitTag, text, kYes, kNo);
    // The screen name is remembered so that screenChanging can tell a real change from a return to
    // the same screen.
    m_exitScreen = m_frame.currentScreenName();
    m_exitQuestion = true;
}

void AppMessageBoxes::screenChanging(const std::string& name)
{
    // With the platform's own question m_exitBox is null, so there is nothing to close. A question
    // asked over "menu" stays when "menu" comes again and is closed when "shop" comes.
    if (m_exitBox == nullptr || name == m_exitScreen)
        return;
    // Asked over a screen the player is leaving, the question would stay over the next one.
    ZMessageBox* box = m_exitBox;
    // The member is cleared before closing, so a further screen change can't close the same box
    // again. m_exitQuestion is left alone here and is lowered in dialogClosed.
    m_exitBox = nullptr;
    (void)m_frame.getDialogManager().close(box);
}

void AppMessageBoxes::dialogShown(Dialog*, unsigned tag)
{
    if (tag == kExitTag)
        m_exitQuestion = true;
}

void AppMessageBoxes::dialogClosed(Dialog* dialog, unsigned tag)
{
    auto* box = dynamic_cast<ZMessageBox*>(dialog);
    if (box == nullptr)
        return;
    const int result = box->getResult();
    switch (tag) {
    case kRestorePurchasesTag:
        if (result == ZMessageBox::kLeft)
            m_application.services().restorePurchases();
        break;
    case kExitTag:
        // Both marks are reset whatever the answer was, so after a No the question can be asked
        // again.
        m_exitQuestion = false;
        m_exitBox = nullptr;
        if (result == ZMessageBox::kLeft) {
            if (Device* device = Device::instance())
                device->exitApplication(0);
        }
        break;
    case kReviewTag:
        // Any result but kClose opens the review page, so this also works for a box with a single
        // middle button.
        if (result != ZMessageBox::kClose) {
            if (Device* device = Device::instance())
                device->openReviewPage();
        }
        break;
    default:
        break;
    }
}
