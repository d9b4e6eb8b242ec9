#pragma once

#include "game/GameProgress.h"

#include <functional>
#include <string>

class Dialog;
class DialogDelegate;
class SchedulerTime;
class ofxHttpUtils;

// What the cloud saves ask of the player's identity and of the layers above them (screens,
// game flow, achievements). The application installs the real answers; every default here
// is the answer while none is installed. Main thread only.
class CloudServices {
public:
    virtual ~CloudServices() = default;

    // The installed services, or the defaults; never null.
    static CloudServices& instance();
    // Not owned; null goes back to the defaults.
    static void setInstance(CloudServices* services);

    // ---- the player's identity: the Facebook login of the social layer. The defaults ask
    // SocialShareHelper with "facebook".
    virtual bool isFacebookConnected();
    // The stored Facebook user id; "" when none.
    virtual std::string facebookUserId();
    // Starts a login; `done` hears whether it succeeded (the user id arrives later, as
    // "event_social_net_id_received_success" or "..._fail" with the text "facebook").
    virtual void connectFacebook(std::function<void(bool)> done);
    // Clears the stored login.
    virtual void logoutFacebook();

    // ---- the game
    virtual bool hasGameFlow() { return false; }
    // GameFlow::getProgressStats; 0, 0, 0 without a game flow.
    virtual GameProgress deviceProgress() { return {}; }
    // GameFlow::rebuildChains and AchievementsMng::postDoneAchievements after a replacement.
    virtual void rebuildChains() { }
    virtual void postDoneAchievements() { }
    // Application::returnToMainMenu.
    virtual void returnToMainMenu();
    // Writes every save still held in memory and waits until the device's writes are done,
    // so that none lands over files replaced afterwards. The default waits for the device.
    virtual void flushSaves();
    // Application::unpackSaves: the whole archive checked, then written; false when nothing
    // was replaced.
    virtual bool unpackSaves(const std::string& archive);

    // ---- the screens
    // The global wait screen: a CloudSaveWaitScreen installed and shown, or removed.
    virtual void showWaitScreen();
    virtual void hideWaitScreen();
    // The cloud dialog (CloudSaveDialog::setup with the arguments, queued with the delegate
    // and the tag); false when there is no dialog to show.
    virtual bool showCloudDialog(const GameProgress& device, const GameProgress& cloud, int mode,
                                 DialogDelegate* delegate, unsigned tag)
    {
        return false;
    }
    // The cached dialog is dropped (the aspect changes).
    virtual void destroyCloudDialog() { }
    // The closed cloud dialog's result code, and whether the cloud held a copy when it showed.
    virtual int cloudDialogResult(Dialog* dialog) { return 1; }
    virtual bool cloudDialogHasCopy(Dialog* dialog) { return false; }
    // A box of the default template with text keys: with button2 the left (result 1) and
    // right (result 3) buttons, else the middle one (result 2). False when nothing was shown.
    virtual bool showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& messageKey,
                                const std::string& button1, const std::string& button2);
    // The button that closed a box (ZMessageBox::getResult); 0 for anything else.
    virtual int messageBoxResult(Dialog* dialog);

    // ---- the frame's services
    // The request object of the cloud-table requests; null: offline.
    virtual ofxHttpUtils* http() { return nullptr; }
    // The application's timers; null while there are none.
    virtual SchedulerTime* scheduler();
};
