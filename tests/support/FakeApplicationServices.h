/*
 * Lets tests run code that needs ApplicationServices without the real managers. Requests that
 * would start work become lines of text in one list, notifications are kept whole in two lists of
 * their own, and questions are answered from public fields and maps without leaving a trace. Only
 * the timers are real: they move when updateManagers is called, so a test decides how much time
 * passes.
 */
#pragma once

#include "core/app/ApplicationServices.h"
#include "core/time/SchedulerTime.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Stands in for the managers of later subsystems that the Application calls: records every
// call in `calls` (in order) and answers from plain fields the test sets.
class FakeApplicationServices : public ApplicationServices {
public:
    // The defaulted comparison covers all three fields, so a test can compare whole lists with
    // expected ones.
    struct Notification {
        std::string id;
        unsigned long number = 0;
        std::string params;
        bool operator==(const Notification&) const = default;
    };

    bool remoteNotifications = false;
    std::vector<Notification> launched;
    std::vector<Notification> received;
    // Keyed by the product id that findInAppItem is asked for; the key is not checked against the
    // item's own id.
    std::map<std::string, Device::InAppItem> products;
    // (game, property) pairs the game flow answers true for.
    std::set<std::pair<std::string, std::string>> episodeProperties;
    std::map<int, std::string> imageDirectories;
    bool oldUserConfig = false;
    std::vector<std::string> calls;

    bool hasRemoteNotificationManager() override { return remoteNotifications; }
    // Goes to its own list and not to `calls`, so its order relative to the recorded requests is
    // not kept.
    void addLaunchedNotification(const std::string& id, unsigned long number, const std::string& params) override
    {
        launched.push_back({id, number, params});
    }
    void addReceivedNotification(const std::string& id, unsigned long number, const std::string& params) override
    {
        received.push_back({id, number, params});
    }
    // Hands out a copy, so a caller cannot change the test's entry; an unknown id gives nullopt.
    std::optional<Device::InAppItem> findInAppItem(const std::string& productId) override
    {
        auto it = products.find(productId);
        return it != products.end() ? std::optional<Device::InAppItem>(it->second) : std::nullopt;
    }
    bool inAppManager = false;
    bool hasInAppManager() override { return inAppManager; }
    void buyInApp(const std::string& productId) override { calls.push_back("buyInApp " + productId); }
    void markStarterKitBought() override { calls.push_back("markStarterKitBought"); }
    void restorePurchases() override { calls.push_back("restorePurchases"); }
    void connectSocial(const std::string& network) override { calls.push_back("connectSocial " + network); }
    void askEnableRemoteNotifications(bool on, const std::string& text) override
    {
        // A call with true and "Hi" is recorded as "askEnableRemoteNotifications on Hi"; an empty
        // text leaves the space after "on" or "off" at the end of the line.
        calls.push_back(std::string("askEnableRemoteNotifications ") + (on ? "on " : "off ") + text);
    }
    void loadBonusPacksFromConfig() override { calls.push_back("loadBonusPacksFromConfig"); }
    void parseFeatured(const std::string& answer) override { calls.push_back("parseFeatured " + answer); }
    void setFeaturedFileName(const std::string& path) override { calls.push_back("setFeaturedFileName " + path); }
    void saveFeatured() override { calls.push_back("saveFeatured"); }
    void requestFeaturedImages() override { calls.push_back("requestFeaturedImages"); }
    // The timers, driven by updateManagers as the game's are.
    SchedulerTime scheduler;
    // Points into this object, so it must not be used after the fake is gone.
    SchedulerTime* getScheduler() override { return &scheduler; }
    void updateManagers(const ZTime& dt) override { scheduler.update(dt); }
    void requestReward() override { calls.push_back("requestReward"); }
    void requestConfig() override { calls.push_back("requestConfig"); }
    bool episodeHasProperty(const std::string& game, const std::string& property) override
    {
        // Both strings must match a stored pair exactly; there are no wildcards for game or
        // property.
        return episodeProperties.contains({game, property});
    }
    std::optional<std::string> imageDirectory(int priority) override
    {
        auto it = imageDirectories.find(priority);
        return it != imageDirectories.end() ? std::optional<std::string>(it->second) : std::nullopt;
    }
    // The configuration is ignored: the answer is the test's field alone.
    bool selectSaveConverters(const Config&) override { return oldUserConfig; }
    void convertGameSaves(bool full) override { calls.push_back(full ? "convertGameSaves full" : "convertGameSaves"); }
};

} // namespace testsupport
