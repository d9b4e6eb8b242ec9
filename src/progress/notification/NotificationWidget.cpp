/*
 * Events here only set flags or free the current entry, while the frame update does the work: it
 * marks an entry shown after the delay and then looks for the next one. The entry pointer belongs
 * to the log, so it is checked against the log's generation before it is used again. A showing
 * that ends by event, hide, deletion or destruction goes through releaseIcon(), which gives the
 * image back. onShow() has to run first, because it subscribes to the events and resets the flags.
 */
#include "progress/notification/NotificationWidget.h"

#include "core/events/EventBus.h"
#include "progress/ProgressServices.h"
#include "progress/notification/NotificationLog.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"

#include <string>
#include <vector>

namespace {

constexpr char kAnimationEnd[] = "event_achievement_animation_end";
constexpr char kCanShow[] = "e_notification_can_show";
constexpr char kDialogShow[] = "e_dialog_show";
constexpr char kDialogHide[] = "e_dialog_hide";
constexpr char kShowAnimation[] = "show_achi";
constexpr char kAppearSound[] = "notification_appear";

} // namespace

NotificationWidget::~NotificationWidget()
{
    unlistenAll();
    releaseIcon();
}

void NotificationWidget::onShow()
{
    // Recorded at the first show only; onHide() returns the popup to this place each time.
    if (!m_waitingPlace)
        m_waitingPlace = getPosition();
    Widget::onShow();
    listen(kAnimationEnd);
    listen(kCanShow);
    listen(kDialogShow);
    listen(kDialogHide);
    m_countdown = 0.0f;
    m_mayShow = false;
    m_markPending = false;
    // A dialog closed while the popup was hidden sent its "e_dialog_hide" to nobody.
    m_blockedByDialog = ProgressServices::instance().hasCurrentDialog();
}

void NotificationWidget::onHide()
{
    unlistenAll();
    releaseIcon();
    m_current = nullptr;
    // An entry hidden before its delay has run out stays unmarked, so findUnshown() can offer it
    // again.
    m_markPending = false;
    m_countdown = 0.0f;
    // The appear animation stops where it is on hide.
    if (m_waitingPlace)
        setPosition(*m_waitingPlace);
    Widget::onHide();
}

void NotificationWidget::update(const ZTime& dt)
{
    Widget::update(dt);
    // Comes before the countdown, so that markShown() is not handed an entry the log has since
    // deleted.
    forgetDeletedEntry();
    if (m_countdown > 0.0f) {
        m_countdown -= static_cast<float>(dt.toSeconds());
        if (m_markPending && m_countdown <= 0.0f && m_current != nullptr) {
            if (NotificationLog* log = ProgressServices::instance().getNotificationLog())
                log->markShown(m_current);
            m_markPending = false;
        }
    }
    if (m_mayShow)
        tryShowNext();
}

bool NotificationWidget::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    // Clearing the current entry frees the popup, and the next update() may take another.
    if (event->name == kAnimationEnd) {
        releaseIcon();
        m_current = nullptr;
    } else if (event->name == kCanShow) {
        // Stays set until the next onShow(), so one such event permits a whole series of
        // notifications.
        m_mayShow = true;
    } else if (event->name == kDialogShow) {
        m_blockedByDialog = true;
    } else if (event->name == kDialogHide) {
        m_blockedByDialog = false;
    }
    return false;
}

void NotificationWidget::forgetDeletedEntry()
{
    if (m_current == nullptr)
        return;
    NotificationLog* log = ProgressServices::instance().getNotificationLog();
    // A missing log counts like a changed generation: in both cases the pointer may no longer be
    // followed.
    if (log != nullptr && log->getGeneration() == m_generation)
        return;
    releaseIcon();
    m_current = nullptr;
    m_markPending = false;
}

void NotificationWidget::tryShowNext()
{
    // This method is public and can run without update() before it; a stale entry would otherwise
    // keep the popup occupied.
    forgetDeletedEntry();
    ProgressServices& services = ProgressServices::instance();
    if (m_current != nullptr || m_blockedByDialog || !services.isDialogManagerIdle())
        return;
    NotificationLog* log = services.getNotificationLog();
    NotificationInfo* next = log != nullptr ? log->findUnshown() : nullptr;
    if (next == nullptr)
        return;
    m_current = next;
    // Stored together with the pointer, since the pointer is valid only while the log still
    // reports this number.
    m_generation = log->getGeneration();
    m_markPending = true;
    m_countdown = kMarkDelaySeconds;
    fill(*next);
    const std::vector<std::string> play{"play"};
    dispatchNamedEvent(kShowAnimation, this, &play);
    services.playSound(kAppearSound);
}

void NotificationWidget::fill(const NotificationInfo& info)
{
    if (auto* clicker = dynamic_cast<ZButton*>(findChild("clicker", true))) {
        // The button is reused, so an entry without a command must clear the previous one, or a
        // click would still run it.
        if (info.hasClickCmd())
            clicker->setCommands(info.getClickCmd(), info.getClickParam(), info.getClickHandler());
        else
            clicker->clearCommands();
    }
    if (auto* message = dynamic_cast<Label*>(findChild("msg", true)))
        message->setText(false, info.toString());
    if (auto* icon = dynamic_cast<ZImage*>(findChild("icon", true))) {
        ScalingImage* image = ProgressServices::instance().getImage(info.getIcon());
        if (image != nullptr) {
            icon->setTexture(image);
            // Set only when an image was obtained, so releaseIcon() gives back just what was
            // taken. It is a copy of the name and survives the entry.
            m_heldIcon = info.getIcon();
        } else {
            icon->clearTexture();
        }
        icon->setVisible(image != nullptr);
    }
}

void NotificationWidget::releaseIcon()
{
    if (!m_heldIcon)
        return;
    if (auto* icon = dynamic_cast<ZImage*>(findChild("icon", true))) {
        // The widget lets go of the texture before the image is released, so it does not keep one
        // that was given back.
        icon->clearTexture();
        icon->setVisible(false);
    }
    ProgressServices::instance().releaseImage(*m_heldIcon);
    m_heldIcon.reset();
}
