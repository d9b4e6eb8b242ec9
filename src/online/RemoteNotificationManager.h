#pragma once

#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>

class Config;
class Device;
class RemoteNotification;
class Widget;

// The push notifications the game received: queued by kind, handled one at a time when
// the screen allows and never twice for the same number. Also the player's choice of
// receiving them, kept in the configuration and brought in line with the platform. Made
// only on a device that supports push notifications.
class RemoteNotificationManager : public EventListener, public DialogDelegate {
public:
    enum PushState : int { kOff = 0, kRequested = 1, kOn = 2 };
    static constexpr unsigned kTagSwitchOn = 2;
    static constexpr unsigned kTagSwitchOff = 3;

    struct Hooks {
        // The current screen; null while none is up.
        std::function<Widget*()> currentScreen;
        // Networking::requestSetToken: the push token to the game server.
        std::function<void()> sendToken;
    };

    RemoteNotificationManager(Device& device, Config& config, Hooks hooks);
    ~RemoteNotificationManager() override;
    RemoteNotificationManager(const RemoteNotificationManager&) = delete;
    RemoteNotificationManager& operator=(const RemoteNotificationManager&) = delete;

    // False when the kind has no factory name; a launch payload waits for a layout change.
    bool addLaunched(const std::string& kind, std::uint64_t number, const std::string& params);
    // A received one is handled at once when a screen is up that is not intermediate.
    bool addReceived(const std::string& kind, std::uint64_t number, const std::string& params);
    // Asks the player to confirm switching push notifications on or off; the event is
    // posted after a confirmation.
    void askEnable(bool on, const std::string& eventName);
    // 0 off, 1 registration asked of the platform, 2 on (a push token is known).
    int getPushState() const { return m_pushState; }
    // The options screen's name for the push state.
    int isEnabled() const { return m_pushState; }

    // Handles at most one queued notification, once the current one has finished.
    void processQueue();

    bool processEvent(Event* event) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    std::size_t queueSize() const { return m_queue.size(); }
    const RemoteNotification* current() const { return m_current.get(); }

    // The numbers of a comma-separated line (fields may be quoted); other fields are left out.
    static std::set<std::uint64_t> readProcessed(const std::string& line);
    static std::string writeProcessed(const std::set<std::uint64_t>& numbers);

private:
    struct Entry {
        std::unique_ptr<RemoteNotification> kind;
        std::uint64_t number = 0;
        std::string origin;
        std::string params;
    };

    bool enqueue(const std::string& kind, std::uint64_t number, const std::string& origin, const std::string& params);

    Device& m_device;
    Config& m_config;
    Hooks m_hooks;
    std::deque<Entry> m_queue;
    std::unique_ptr<RemoteNotification> m_current;
    std::string m_pendingEvent;
    int m_pushState = kOff;
};
