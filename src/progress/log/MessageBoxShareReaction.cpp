#include "progress/log/MessageBoxShareReaction.h"

#include "core/device/Device.h"
#include "online/SocialShareHelper.h"
#include "progress/log/BaseReactionLogItem.h"
#include "render/widgets/ZButton.h"

#include <optional>

namespace {

enum class Support { Always, Twitter, GooglePlus, ShareButton };

struct NetworkToggle {
    const char* button;
    const char* network;
    Support support;
};

constexpr NetworkToggle kToggles[] = {{"facebook_button", "facebook", Support::Always},
                                      {"twitter_button", "twitter", Support::Twitter},
                                      {"googleplus_button", "googleplus", Support::GooglePlus},
                                      {"winshare_button", "ms_share", Support::ShareButton}};

// Whether the device offers the network; none for the one whose toggle keeps its visibility.
std::optional<bool> deviceSupports(Support support)
{
    Device* device = Device::instance();
    switch (support) {
    case Support::Always:
        return std::nullopt;
    case Support::Twitter:
        return device != nullptr && device->hasTwitterSupport();
    case Support::GooglePlus:
        return device != nullptr && device->hasGooglePlusSupport();
    case Support::ShareButton:
        return device != nullptr && device->hasShareButton();
    }
    return false;
}

void setLook(Widget* toggle, bool on)
{
    setShown(toggle->findChild("ON", false), on);
    setShown(toggle->findChild("OFF", false), !on);
}

bool looksOn(Widget* toggle)
{
    Widget* on = toggle != nullptr && toggle->isVisible() ? toggle->findChild("ON", false) : nullptr;
    return on != nullptr && on->isVisible();
}

} // namespace

MessageBoxShareReaction::MessageBoxShareReaction() : ZMessageBox(kTemplate)
{
}

BaseReactionLogItem* MessageBoxShareReaction::findLine()
{
    // The template is read at the first show; a reaction handed over before that reads it now.
    if (m_line == nullptr) {
        loadPendingXml();
        m_line = childAs<BaseReactionLogItem>(this, "reaction_line");
    }
    return m_line;
}

void MessageBoxShareReaction::setReactionItem(const LogicReactionInfo& reaction)
{
    BaseReactionLogItem* line = findLine();
    if (line == nullptr)
        return;
    line->setReaction(reaction);
    line->setEnabled(false);
}

void MessageBoxShareReaction::onShow()
{
    ZMessageBox::onShow();
    m_line = nullptr;
    (void)findLine();
    SocialShareHelper& social = SocialShareHelper::instance();
    for (const NetworkToggle& entry : kToggles) {
        auto* toggle = childAs<ZButton>(this, entry.button);
        if (toggle == nullptr)
            continue;
        toggle->setDelegate(this);
        if (const std::optional<bool> supported = deviceSupports(entry.support))
            toggle->setVisible(*supported);
        setLook(toggle, social.isConnected(entry.network) || m_network == entry.network || m_network.empty());
    }
    Widget* center = findChild("reaction_line_center", true);
    if (center != nullptr && m_line != nullptr) {
        const ofRectangle& line = m_line->getRect();
        const ofPoint at = center->getPosition();
        m_line->setPosition(at.x - line.width * 0.5f, at.y - line.height * 0.5f);
    }
}

void MessageBoxShareReaction::onButtonClicked(ZButton* button)
{
    if (button != nullptr) {
        for (const NetworkToggle& entry : kToggles) {
            if (button->getName() == entry.button && findChild(entry.button, true) == button) {
                Widget* on = button->findChild("ON", false);
                Widget* off = button->findChild("OFF", false);
                const bool wasOn = on != nullptr && on->isVisible();
                setShown(on, !wasOn);
                setShown(off, wasOn);
                return;
            }
        }
    }
    ZMessageBox::onButtonClicked(button);
}

bool MessageBoxShareReaction::isToggleOn(const std::string& network)
{
    for (const NetworkToggle& entry : kToggles) {
        if (network == entry.network)
            return looksOn(findChild(entry.button, true));
    }
    return false;
}

void MessageBoxShareReaction::dialogClosed(Dialog*, unsigned)
{
    if (getResult() != kLeft || m_line == nullptr)
        return;
    const LogicReactionInfo reaction = m_line->getReaction();
    for (const NetworkToggle& entry : kToggles) {
        const std::optional<bool> supported = deviceSupports(entry.support);
        if (isToggleOn(entry.network) && supported.value_or(true))
            SocialShareHelper::instance().share(entry.network, reaction);
    }
}
