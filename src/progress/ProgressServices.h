#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Dialog;
class DialogDelegate;
class GameFlow;
class NotificationLog;
class ReactionShareBox;
class ScalingImage;

// What the status bar, the notification popup and the episode widgets ask of the
// application and of subsystems above them: the game flow, the application's dialog
// manager, the in-game notification log, the sale timers of the shop, message boxes,
// screens, sounds and images. The application installs the real answers; each default is
// the answer while the owner does not exist (no notification log, no running sale).
class ProgressServices {
public:
    virtual ~ProgressServices() = default;

    // The installed services, or the defaults; never null.
    static ProgressServices& instance();
    // Not owned; null goes back to the defaults.
    static void setInstance(ProgressServices* services);

    // The application's game flow; the widget services' answer by default.
    virtual GameFlow* getGameFlow();
    // DialogManager::isIdle of the application's dialog manager: no dialog is current,
    // previous or queued.
    virtual bool isDialogManagerIdle() { return true; }
    // A dialog is on screen now: the application's current dialog or the current screen's.
    virtual bool hasCurrentDialog() { return false; }
    // The application's NotificationMng; null while there is none.
    virtual NotificationLog* getNotificationLog() { return nullptr; }
    // AutoOffers::getRemainingTime and AutoAction::getRemainingTime: seconds left of the
    // running automatic offers and of the best sale action; 0 or less when none runs.
    virtual std::int64_t getAutoOffersRemainingTime() { return 0; }
    virtual std::int64_t getAutoActionRemainingTime() { return 0; }
    // Application::getLastUpdateTime: wall-clock seconds of the current frame.
    virtual std::int64_t getLastUpdateTime();

    // Application::showMessageBox: a box of the default template, the texts as keys; an
    // empty second button gives one middle button.
    virtual void showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                const std::string& button1, const std::string& button2);
    // The same box with its dialog id set; the box, or null when none was shown.
    virtual Dialog* showMessageBoxWithId(const std::string& dialogId, DialogDelegate* delegate, unsigned tag,
                                         const std::string& message, const std::string& button1,
                                         const std::string& button2);
    // Device::hasInAppSupport; false without a device.
    virtual bool hasInAppSupport();
    // The number of artifacts in the artifact catalogue; empty until the artifacts exist.
    virtual std::size_t artifactCatalogueSize() { return 0; }
    // The artifacts box of an episode (the artifacts it needs, whether it can be opened
    // already, whether skipping is free), queued with the delegate and tag; null (logged)
    // while the artifact screens do not exist.
    virtual Dialog* showArtifactsEpisodeBox(DialogDelegate* delegate, unsigned tag,
                                            const std::vector<std::string>& needArtifacts, bool canBeOpened,
                                            bool skipFree);
    // The delegate is going away: the dialogs queued with it, on the application and on the
    // current screen, no longer tell it anything.
    virtual void forgetDialogDelegate(const DialogDelegate* delegate) { }
    // ZMessageBox::getResult when the dialog is a message box; nothing otherwise.
    virtual std::optional<int> getMessageBoxResult(Dialog* dialog);
    // Application::changeLayout.
    virtual void changeLayout(const std::string& name, const std::string& transition);
    // SoundManager::playSound, not looping.
    virtual void playSound(const std::string& name);
    // The share box of the online services (MessageBoxShareReaction), built from its layout.
    virtual std::unique_ptr<ReactionShareBox> createReactionShareBox();
    // Application::setupMessageBox for the box: its own delegate, no tag, no message, the
    // buttons "MESSAGEBOX_YES" and "MESSAGEBOX_NO".
    virtual void showReactionShareBox(ReactionShareBox& box) { }
    // ImageManager::getImage and ImageManager::releaseImage; null for an empty name.
    virtual ScalingImage* getImage(const std::string& name);
    virtual void releaseImage(const std::string& name);
};
