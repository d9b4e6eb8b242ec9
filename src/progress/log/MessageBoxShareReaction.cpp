/*
 * Runs the sharing dialog from one table that links each toggle button to its network and to the
 * device feature it needs. setReactionItem() may come before the first show, so the row is looked
 * up on demand, loading the template if necessary. onShow() then sets the toggles' visibility and
 * starting looks, and clicks flip them. The looks are the only record of the choice:
 * dialogClosed() reads them back to decide where the reaction goes.
 */
#include "progress/log/MessageBoxShareReaction.h"

#include "core/device/Device.h"
#include "online/SocialShareHelper.h"
#include "progress/log/BaseReactionLogItem.h"
#include "render/widgets/ZButton.h"

#include <optional>

namespace {

enum class ShareSupport { Always, Twitter, GooglePlus, ShareButton };

struct ShareToggle {
    const char* button;
    const char* network;
    ShareSupport support;
};

constexpr ShareToggle kShareToggles[] = {{"facebook_button", "facebook", ShareSupport::Always},
                                         {"twitter_button", "twitter", ShareSupport::Twitter},
                                         {"googleplus_button", "googleplus", ShareSupport::GooglePlus},
                                         {"winshare_button", "ms_share", ShareSupport::ShareButton}};

// Whether the device offers the network; none for the one whose toggle keeps its visibility.
std::optional<bool> shareSupported(ShareSupport support)
{
    Device* device = Device::instance();
    switch (support) {
    case ShareSupport::Always:
        // No answer instead of true: onShow() then leaves this toggle's visibility alone, while
        // dialogClosed() counts the network as supported.
        return std::nullopt;
    case ShareSupport::Twitter:
        return device != nullptr && device->hasTwitterSupport();
    case ShareSupport::GooglePlus:
        return device != nullptr && device->hasGooglePlusSupport();
    case ShareSupport::ShareButton:
        return device != nullptr && device->hasShareButton();
    }
    return false;
}

void setShareToggleLook(Widget* toggle, bool on)
{
    setShown(toggle->findChild("ON", false), on);
    setShown(toggle->findChild("OFF", false), !on);
}

bool shareToggleLooksOn(Widget* toggle)
{
    // A hidden toggle counts as off even if its "ON" child is visible, so a network hidden in
    // onShow() is not shared to.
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
    // Forgets the row found before the show, so that findLine() searches the box's present
    // children again.
    m_line = nullptr;
    (void)findLine();
    SocialShareHelper& social = SocialShareHelper::instance();
    for (const ShareToggle& entry : kShareToggles) {
        auto* toggle = childAs<ZButton>(this, entry.button);
        if (toggle == nullptr)
            continue;
        toggle->setDelegate(this);
        if (const std::optional<bool> supported = shareSupported(entry.support))
            toggle->setVisible(*supported);
        // With no network preset all toggles start on. With "twitter" preset, Twitter starts on
        // together with the networks already connected, and the others start off.
        setShareToggleLook(toggle,
                           social.isConnected(entry.network) || m_network == entry.network || m_network.empty());
    }
    Widget* center = findChild("reaction_line_center", true);
    if (center != nullptr && m_line != nullptr) {
        const ofRectangle& line = m_line->getRect();
        const ofPoint at = center->getPosition();
        // The marker gives the row's midpoint, not its corner: a marker at (300, 100) puts a row
        // of 200 by 60 at (200, 70).
        m_line->setPosition(at.x - line.width * 0.5f, at.y - line.height * 0.5f);
    }
}

void MessageBoxShareReaction::onButtonClicked(ZButton* button)
{
    if (button != nullptr) {
        for (const ShareToggle& entry : kShareToggles) {
            // The name alone is not enough: another button of the same name that is not the toggle
            // found in this box goes on to the base class.
            if (button->getName() == entry.button && findChild(entry.button, true) == button) {
                Widget* on = button->findChild("ON", false);
                Widget* off = button->findChild("OFF", false);
                // Read before either child changes, since both new looks depend on the old state.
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
    for (const ShareToggle& entry : kShareToggles) {
        if (network == entry.network)
            return shareToggleLooksOn(findChild(entry.button, true));
    }
    return false;
}

void MessageBoxShareReaction::dialogClosed(Dialog*, unsigned)
{
    if (getResult() != kLeft || m_line == nullptr)
        return;
    // A copy, so the sharing calls below do not depend on the row keeping its reaction.
    const LogicReactionInfo reaction = m_line->getReaction();
    for (const ShareToggle& entry : kShareToggles) {
        const std::optional<bool> supported = shareSupported(entry.support);
        if (isToggleOn(entry.network) && supported.value_or(true))
            SocialShareHelper::instance().share(entry.network, reaction);
    }
}
