#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Config;
class Device;
class GameFlow;
class Localization;

// Notices the platform shows while the game is in the background: reminders naming the
// player's game or one of his elements with a combination to try, recharged hint goods and a
// full pentagram. All of them are scheduled when the game loses focus and cancelled when it
// returns, and fire only between 12:00 and 22:00 local time.
class LocalNotificationManager {
public:
    static constexpr char kFileName[] = "data/notifications.xml";

    struct Entry {
        std::string text;   // key prefix of the notice's body
        std::string action; // key prefix of its action button
    };

    // What the manager reads of the rest of the game; an empty function answers "none".
    struct Sources {
        std::function<GameFlow*()> gameFlow;
        // Seconds since 1970 at which the recharging hint good "hint<i>" is full again; 0
        // when there is no such good.
        std::function<std::uint64_t(int)> hintRechargeTime;
        // The product's own notices.
        std::function<void()> productNotices;
    };

    LocalNotificationManager(Device& device, const Config* config, const Localization* localization, Sources sources);

    // Reads the reminder texts (the groups are replaced); a missing or broken file leaves
    // them empty and logs why.
    void load(const std::string& text, const std::string& sourceName);
    void scheduleAll();
    void cancelAll();

    // The extra delay that moves a notice due after `delay` seconds into 12:00–22:00 local time.
    static std::uint64_t delayInWindow(std::int64_t now, std::uint64_t delay);
    // The body and action texts of a random entry of the group, with the items filled in.
    std::pair<std::string, std::string> chooseNotification(const std::string& group,
                                                           const std::vector<std::string>& items) const;

    const std::vector<std::uint64_t>& intervals() const { return m_intervals; }
    const std::map<std::string, std::vector<Entry>>& groups() const { return m_groups; }
    bool needsScheduling() const { return m_needsScheduling; }

private:
    void scheduleReminders();
    void scheduleHintNotices();
    void schedulePentagramNotice();
    void scheduleInWindow(const std::string& text, const std::string& action, std::uint64_t delay);
    std::vector<std::string> collectHintItems(const std::string& gameName) const;
    std::string text(const std::string& key) const;
    std::string randomKey(const std::string& prefix) const;
    static bool usesLightEnergy(int gameType);

    Device& m_device;
    const Config* m_config;
    const Localization* m_localization;
    Sources m_sources;
    std::map<std::string, std::vector<Entry>> m_groups;
    std::vector<std::string> m_elementGroups;
    std::vector<std::uint64_t> m_intervals;
    bool m_needsScheduling = false;
};
