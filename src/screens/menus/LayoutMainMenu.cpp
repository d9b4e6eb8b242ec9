/*
 * Reacts to the menu being shown and to clicks on its buttons. A showing makes this object the
 * delegate of those buttons, requests rewards and then tries the offer box, while the click
 * handler turns button names into named events or an opened URL. The offer state is one flag for
 * the whole process, not one per object, so a menu created anew does not repeat the box.
 */
#include "screens/menus/LayoutMainMenu.h"

#include "core/app/Application.h"
#include "core/app/ApplicationServices.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "render/widgets/ZButton.h"
#include "screens/menus/MenuOffers.h"

namespace {

bool s_offerBoxDone = false;

} // namespace

bool LayoutMainMenu::offerBoxDone()
{
    return s_offerBoxDone;
}

void LayoutMainMenu::forgetOfferBox()
{
    s_offerBoxDone = false;
}

void LayoutMainMenu::onShow()
{
    Layout::onShow();
    setButtonDelegate(this, true);
    Application* application = Application::instance();
    if (application != nullptr)
        application->services().requestReward();
    showOfferBox();
}

void LayoutMainMenu::showOfferBox()
{
    if (s_offerBoxDone)
        return;
    MenuOffers& offers = menuOffers();
    // This call both asks and shows, so it comes first: true means a box is up and the bonus is
    // not even considered. When neither is due the flag stays false, and the next call asks again.
    if (offers.showPendingOffer()) {
        s_offerBoxDone = true;
    } else if (offers.shouldShowInAppBonus()) {
        offers.showInAppBonus(kInAppBonusTemplate);
        s_offerBoxDone = true;
    }
}

void LayoutMainMenu::onButtonClicked(ZButton* button)
{
    if (button == nullptr)
        return;
    const std::string& name = button->getName();
    if (name == "play") {
        std::vector<std::string> params{"play"};
        dispatchNamedEvent(kCollapseEvent, this, &params);
    } else if (name == "update") {
        Application* application = Application::instance();
        Config* config = application != nullptr ? application->getConfig() : nullptr;
        // A missing application or configuration gives an empty url, which ends the click without
        // opening anything.
        const std::string url = config != nullptr ? config->getString(kUpdateUrlKey) : std::string();
        if (!url.empty())
            if (Device* device = Device::instance())
                device->openUrl(url);
    } else if (name == "facebook") {
        dispatchNamedEvent(kEventFacebookClick, this);
    } else if (name == "twitter") {
        dispatchNamedEvent(kEventTwitterClick, this);
    } else if (name == "googleplus") {
        dispatchNamedEvent(kEventGoogleplusClick, this);
    } else if (name == "exit") {
        dispatchNamedEvent(kEventApplicationExit, this);
    }
}

bool LayoutMainMenu::processCommand(const std::string&, const std::vector<std::string>&)
{
    return false;
}
