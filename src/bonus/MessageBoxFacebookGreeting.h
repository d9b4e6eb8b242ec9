#pragma once

#include "core/device/DialogDelegate.h"
#include "screens/ZMessageBox.h"

#include <string>

// The invitation to connect a social network: "connect_facebook" (and the left button) start
// the Facebook connection and the box stays up until the login has ended either way;
// "connect_googleplus" asks the game service router to connect; "close_button" closes. Its
// own delegate; dialog id "facebook_dialog".
class MessageBoxFacebookGreeting : public ZMessageBox, public DialogDelegate {
public:
    static constexpr char kFacebookTemplate[] = "message_box/message_box_connect_facebook.xml";
    static constexpr char kGooglePlusTemplate[] = "message_box/message_box_connect_googleplus.xml";
    static constexpr char kDialogId[] = "facebook_dialog";

    // An empty path is the Facebook invitation.
    explicit MessageBoxFacebookGreeting(const std::string& templatePath = "");

    void onShow() override;
    void onButtonClicked(ZButton* button) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

private:
    void connectFacebook();
};
