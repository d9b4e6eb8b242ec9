/*
 * Answers the option screens by passing requests on to the frame, the application or a shared
 * manager, and adds a table of digit codes, fallbacks for absent objects and the keeping of boxes
 * that callers hand over. Such a box is wrapped in an OwnedBox, which takes the delegate's place
 * in the dialog queue, notes the closing and forwards both events. Closed boxes are freed at the
 * next setupMessageBox, not at the moment they close. The application and the frame are held by
 * reference, so they must outlive this object.
 */
#include "app/AppOptionsServices.h"

#include "achievements/AchievementsMng.h"
#include "app/AppFrame.h"
#include "app/AppGameServices.h"
#include "app/AppOnline.h"
#include "app/ScreenMetrics.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/app/Application.h"
#include "core/app/ApplicationServices.h"
#include "core/device/DialogDelegate.h"
#include "core/text/OfUtils.h"
#include "online/SocialShareHelper.h"
#include "play/pictures/ElementImage.h"
#include "play/pictures/ElementImagesManager2.h"
#include "play/slots/ElementSlot.h"
#include "promo/PromoManager.h"
#include "screens/LayoutManager.h"
#include "screens/ZMessageBox.h"
#include "screens/ZMessageBoxManager.h"

#include <algorithm>

// A box made by a caller, kept until it has closed; its delegate hears of it through here.
class AppOptionsServices::OwnedBox : public DialogDelegate {
public:
    // Takes over the box but not the delegate, which may be null and otherwise has to live until
    // the box has closed.
    OwnedBox(std::unique_ptr<ZMessageBox> box, DialogDelegate* delegate) : m_box(std::move(box)), m_delegate(delegate)
    {
    }

    void dialogShown(Dialog* dialog, unsigned tag) override
    {
        if (m_delegate != nullptr)
            m_delegate->dialogShown(dialog, tag);
    }
    void dialogClosed(Dialog* dialog, unsigned tag) override
    {
        // Only marks the box: isDone() also waits until it has left its parent and its dialog
        // manager, so closing alone does not free it.
        m_closed = true;
        if (m_delegate != nullptr)
            m_delegate->dialogClosed(dialog, tag);
    }

    ZMessageBox* box() const { return m_box.get(); }
    // Closed and detached from its host: nothing refers to it any more.
    bool isDone() const { return m_closed && m_box->getParent() == nullptr && m_box->getDialogManager() == nullptr; }

private:
    std::unique_ptr<ZMessageBox> m_box;
    DialogDelegate* m_delegate;
    bool m_closed = false;
};

AppOptionsServices::AppOptionsServices(Application& application, AppFrame& frame)
    : m_application(application), m_frame(frame)
{
    OptionsServices::setInstance(this);
}

AppOptionsServices::~AppOptionsServices()
{
    if (&OptionsServices::instance() == this)
        OptionsServices::setInstance(nullptr);
}

void AppOptionsServices::addProductTapCode(const std::string& code, void (*action)())
{
    // A build without debug codes runs no debug action, whoever offers one.
    if (!CheatManager::enabled())
        return;
    CheatManager::Counts counts;
    for (char c : code) {
        if (c < '0' || c > '9') {
            // Emptying the list makes the size test below reject the code: 12a4 stores 1 and 2, is
            // cleared at the letter and ends with 0 digits.
            counts.clear();
            break;
        }
        counts.push_back(c - '0');
    }
    // The code itself is never logged.
    if (counts.size() != 4 || action == nullptr) {
        ofLog(OF_ERROR, "Debug codes: a product entry is not four decimal digits with an action; it is left out.");
        return;
    }
    m_cheats.addCode(CheatManager::makeCode(counts), action);
}

GameFlow* AppOptionsServices::getGameFlow()
{
    return m_frame.getGameFlow();
}

void AppOptionsServices::refreshPromotions()
{
    if (PromoManager* promotions = PromoManager::instance())
        promotions->refresh();
}

void AppOptionsServices::markAllAchievements()
{
    // Without an achievements manager the base class's version runs instead.
    if (AchievementsMng* achievements = m_frame.getGameServices().achievements())
        achievements->completeAll();
    else
        OptionsServices::markAllAchievements();
}

ZMessageBox* AppOptionsServices::showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                                const std::string& button1, const std::string& button2)
{
    ZMessageBox* box = m_frame.getMessageBoxManager().spawn("");
    if (!message.empty())
        box->setText(ZMessageBox::kMessage, message);
    // The second label picks the layout: "Yes" and "No" fill left and right, while "OK" with an
    // empty second label becomes the single middle button.
    if (!button2.empty()) {
        box->setButtonMode(2);
        box->setText(ZMessageBox::kLeftText, button1);
        box->setText(ZMessageBox::kRightText, button2);
    } else {
        box->setButtonMode(1);
        box->setText(ZMessageBox::kMiddleText, button1);
    }
    box->setPrice("");
    // Queued last, when its texts and buttons are in place, so it cannot appear half filled.
    m_frame.getDialogManager().enqueue(box, &m_frame, delegate, tag);
    return box;
}

void AppOptionsServices::setupMessageBox(std::unique_ptr<ZMessageBox> box, DialogDelegate* delegate, unsigned tag)
{
    // Done first, so even a call with a null box frees the closed ones.
    dropClosedBoxes();
    if (!box)
        return;
    auto owned = std::make_unique<OwnedBox>(std::move(box), delegate);
    // The queue gets raw pointers to the box and its wrapper. Both live on the heap, so the
    // pointers stay valid when the unique_ptr moves into the vector and when the vector grows.
    m_frame.getDialogManager().enqueue(owned->box(), &m_frame, owned.get(), tag);
    m_ownedBoxes.push_back(std::move(owned));
}

void AppOptionsServices::dropClosedBoxes()
{
    std::erase_if(m_ownedBoxes, [](const std::unique_ptr<OwnedBox>& owned) { return owned->isDone(); });
}

void AppOptionsServices::purgeScreensExcept(Layout* keep)
{
    // The switcher's preload list holds widgets of the screens about to go.
    m_frame.getSwitcher().dropPreloads();
    if (LayoutManager* layouts = m_frame.getLayoutManager())
        layouts->purgeAllExcept(keep);
}

void AppOptionsServices::purgeUnusedScreens()
{
    // Before the purge, as in purgeScreensExcept, so that the list does not keep widgets of a
    // screen that is gone.
    m_frame.getSwitcher().dropPreloads();
    if (LayoutManager* layouts = m_frame.getLayoutManager())
        layouts->purgeUnused();
}

float AppOptionsServices::getUsableWidth()
{
    return static_cast<float>(ScreenMetrics::instance().getUsableWidth());
}

float AppOptionsServices::getUsableHeight()
{
    return static_cast<float>(ScreenMetrics::instance().getUsableHeight());
}

void AppOptionsServices::setSoundEnabled(bool on)
{
    m_frame.getSoundManager().setSoundEnabled(on);
}

void AppOptionsServices::setVoiceEnabled(bool on)
{
    m_frame.getSoundManager().setVoiceEnabled(on);
}

void AppOptionsServices::setMusicEnabled(bool on)
{
    m_frame.getMusicManager().setMusicEnabled(on);
}

void AppOptionsServices::playSound(const std::string& name)
{
    m_frame.getSoundManager().playSound(name, false);
}

void AppOptionsServices::playVoice(const std::string& name)
{
    m_frame.getSoundManager().playVoice(name, false);
}

std::string AppOptionsServices::commonQuery()
{
    return m_frame.getGameServices().online().commonQuery();
}

bool AppOptionsServices::isSocialConnected(const std::string& network)
{
    return SocialShareHelper::instance().isConnected(network);
}

void AppOptionsServices::connectSocial(const std::string& network, SocialResult done)
{
    SocialShareHelper& social = SocialShareHelper::instance();
    // The options screen waits for an answer: a network without a handler answers at once.
    if (!social.hasHandler(network)) {
        ofLog(OF_WARNING, "Social log-in (%s) is not available on this host", network.c_str());
        if (done)
            done(network, true, "not available");
        return;
    }
    // The answer may come after this call has returned, so done is copied into the callback. The
    // error number shrinks to a failure flag: 0 gives false and 3 gives true, the same flag the
    // direct answer above sets.
    social.connect(network, [done](const ShareInfo& info, int error, const std::string& message) {
        if (done)
            done(info.network, error != 0, message);
    });
}

void AppOptionsServices::logOutSocial(const std::string& network)
{
    SocialShareHelper::instance().callHandler(network, {});
}

bool AppOptionsServices::hasRemoteNotificationManager()
{
    return m_application.services().hasRemoteNotificationManager();
}

std::unique_ptr<Widget> AppOptionsServices::createElementPicture(const std::string& element)
{
    // ElementImage is used only when the images manager exists; otherwise the base class supplies
    // the picture.
    if (m_application.getElementImagesManager() == nullptr)
        return OptionsServices::createElementPicture(element);
    return std::make_unique<ElementImage>(element, "");
}

float AppOptionsServices::getElementWidth()
{
    const ElementImagesManager2* atlas = m_application.getElementImagesManager();
    // 0 means that there is no images manager, so a caller that divides by the size has to check
    // for it.
    return atlas != nullptr ? atlas->getElementWidth() : 0.0f;
}

float AppOptionsServices::getElementHeight()
{
    const ElementImagesManager2* atlas = m_application.getElementImagesManager();
    return atlas != nullptr ? atlas->getElementHeight() : 0.0f;
}

bool AppOptionsServices::setSlotElement(Widget* slot, std::unique_ptr<Widget> picture)
{
    // A place of a layout may hold its element slot as a child.
    auto* elementSlot = dynamic_cast<ElementSlot*>(slot);
    if (elementSlot == nullptr && slot != nullptr)
        elementSlot = dynamic_cast<ElementSlot*>(slot->findChild("slot", true));
    // Also reached for a null slot. The parameter still owns the picture, so it is destroyed on
    // this return.
    if (elementSlot == nullptr)
        return false;
    // Only now, with a slot found to take the raw pointer, does the unique_ptr give up the
    // picture.
    elementSlot->setElement(picture.release());
    return true;
}
