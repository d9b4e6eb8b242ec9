#pragma once

#include "core/events/EventListener.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Dialog;
class DialogDelegate;
class GameFlow;
class ICommodity;
class SchedulerTime;

// What GameFlow asks of the application and of the managers of later subsystems: the
// timer scheduler and the frame time, goods, message boxes and screens, images, the
// fullscreen promotion, the notification log, sounds, the unlock helper and the social
// layer. Those subsystems install the real answers; every default here is the answer
// while none is installed.
class GameFlowServices {
public:
    virtual ~GameFlowServices() = default;

    // The installed services, or the defaults; never null.
    static GameFlowServices& instance();
    // Not owned; null goes back to the defaults.
    static void setInstance(GameFlowServices* services);

    // Application::getScheduler; null while there is none (the pentagram then has no timer).
    virtual SchedulerTime* getScheduler() { return nullptr; }
    // Application::getLastUpdateTime: wall-clock seconds of the last frame.
    virtual std::int64_t getLastUpdateTime();
    // Application::getCommodity: the good, or null when no good has the name.
    virtual ICommodity* getCommodity(const std::string& name) { return nullptr; }

    // Application::showMessageBox: a box of the default template with the texts (keys);
    // an empty button2 gives one middle button.
    virtual void showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                const std::string& button1, const std::string& button2)
    {
    }
    // A new ZMessageBox built from the template, filled and queued through
    // Application::setupMessageBox.
    virtual void setupMessageBox(const std::string& templatePath, DialogDelegate* delegate, unsigned tag,
                                 const std::string& message, const std::string& button1, const std::string& button2)
    {
    }
    // ZMessageBox::getResult when the dialog is a ZMessageBox; nothing for any other dialog.
    virtual std::optional<int> getMessageBoxResult(Dialog* dialog) { return std::nullopt; }
    // The application changes the screen with the default transition.
    virtual void changeScreen(const std::string& name) { }
    // LayoutManager::purgeUnused: deletes the screens not in use.
    virtual void purgeUnusedLayouts() { }
    // The image manager queues the image for loading.
    virtual void queueImage(const std::string& file) { }
    // The fullscreen promotion of the ads subsystem.
    virtual void showFullscreenPromotion() { }

    // The application has its notification log.
    virtual bool hasNotificationLog() { return false; }
    // Adds a notice that carries one value (NotificationInfo2) without click command.
    virtual void addUnlockNotification(const std::string& message, const std::string& value, const std::string& icon) {
    }
    // NotificationMng::clear.
    virtual void clearNotifications() { }

    // Plays the named sound once.
    virtual void playSound(const std::string& name) { }
    // A new UnlockGameWidget for the flow; null while the shop is absent.
    virtual std::unique_ptr<EventListener> createUnlockWidget(GameFlow& flow) { return nullptr; }
    // SocialShareHelper::postCompleted: kind "episode", "puzzle" or "quest" and the id.
    virtual void postCompleted(const std::string& kind, const std::string& id) { }
    // The SoundManager's sound and voice switches and MusicManager::setMusicEnabled.
    virtual void applyAudioOptions(bool sound, bool voice, bool music) { }
    // CommodityManager::refreshAll: every good reads its amounts from the configuration again.
    virtual void refreshAllCommodities() { }
    // compareByAlphabet: a is listed before b in the current language's alphabet (byte
    // order of the names while no Localization exists).
    virtual bool compareByAlphabet(const std::string& a, const std::string& b);
};
