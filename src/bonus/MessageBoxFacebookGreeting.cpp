/*
 * Connects the invitation box to its three possible actions. Once shown, the named buttons report
 * to the box itself, and a press starts the Facebook login, asks over the event bus for the game
 * service connection, or closes the box. The login answers through a callback, which closes the
 * box if it is still there. A dialog closed with the left result starts the same login.
 */
#include "bonus/MessageBoxFacebookGreeting.h"

#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "online/SocialShareHelper.h"
#include "render/widgets/ZButton.h"

#include <memory>

namespace {

constexpr const char* kGreetingButtons[] = {"connect_facebook", "connect_googleplus", "close_button"};

} // namespace

MessageBoxFacebookGreeting::MessageBoxFacebookGreeting(const std::string& templatePath)
    : ZMessageBox(templatePath.empty() ? std::string(kFacebookTemplate) : templatePath)
{
    setDialogId(kDialogId);
}

void MessageBoxFacebookGreeting::onShow()
{
    ZMessageBox::onShow();
    for (const char* name : kGreetingButtons) {
        // A name the loaded template does not have yields no button and is passed over, so one
        // list can serve both templates.
        if (auto* button = childAs<ZButton>(this, name))
            button->setDelegate(this);
    }
}

void MessageBoxFacebookGreeting::connectFacebook()
{
    // The login may outlive the box: the answer closes it only while it is still up.
    SocialShareHelper::instance().connect("facebook",
                                          [this, alive = livenessToken()](const ShareInfo&, int, const std::string&) {
                                              // The liveness test has to come first: the calls
                                              // after it use a box that may already be destroyed.
                                              // A box without a dialog manager, or one already
                                              // closing, is left alone.
                                              if (!alive.expired() && getDialogManager() != nullptr && !isClosing())
                                                  dismiss();
                                          });
}

void MessageBoxFacebookGreeting::onButtonClicked(ZButton* button)
{
    if (button != nullptr) {
        const std::string& name = button->getName();
        if (name == "connect_facebook") {
            connectFacebook();
        } else if (name == "connect_googleplus") {
            // No callback travels as an event parameter here: the router is only asked.
            dispatchNamedEvent(kEventGamecenterConnect, nullptr);
        } else if (name == "close_button") {
            dismiss();
        }
    }
    ZMessageBox::onButtonClicked(button);
}

void MessageBoxFacebookGreeting::dialogClosed(Dialog*, unsigned)
{
    if (getResult() == kLeft)
        connectFacebook();
}
