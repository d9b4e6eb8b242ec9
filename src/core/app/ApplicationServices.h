#pragma once

#include "core/device/Device.h"
#include "core/time/ZTime.h"

#include <optional>
#include <string>

class CloudManager;
class Config;
class SchedulerTime;

// What the Application asks of the managers of later subsystems (remote notifications,
// the shop, goods, featured banners, networking, the game flow, images, save conversion).
// Those subsystems supply the real answers when they are wired in; every default here is
// the answer while the manager does not exist.
class ApplicationServices {
public:
    virtual ~ApplicationServices() = default;

    // The RemoteNotificationManager exists (only where push notifications are supported).
    virtual bool hasRemoteNotificationManager() { return false; }
    // Makes the RemoteNotificationManager in the first stage where the Device supports push.
    virtual void createRemoteNotifications() { }
    // RemoteNotificationManager::isEnabled: 0 off, 1 requested, 2 on; 0 without the manager.
    virtual int remoteNotificationState() { return 0; }
    // RemoteNotificationManager::addLaunched: a payload that launched the program.
    virtual void addLaunchedNotification(const std::string& id, unsigned long number, const std::string& params) { }
    // RemoteNotificationManager::addReceived: a payload received while running.
    virtual void addReceivedNotification(const std::string& id, unsigned long number, const std::string& params) { }

    // InAppManager::findInAppItem: the product the store knows under the id.
    virtual std::optional<Device::InAppItem> findInAppItem(const std::string& productId) { return std::nullopt; }
    // The InAppManager exists.
    virtual bool hasInAppManager() { return false; }
    // InAppManager::buy: starts a purchase of the product through the Device. Without the
    // manager nothing would grant what is bought, so nothing starts and the log says so.
    virtual void buyInApp(const std::string& productId);
    // InAppManager::restorePurchases; logged and skipped without the manager.
    virtual void restorePurchases();
    // StarterKitControl::markBought: the store reported the starter kit bought.
    virtual void markStarterKitBought() { }
    // SocialShareHelper::connect (network name, no callback); logged without sharing.
    virtual void connectSocial(const std::string& network);
    // RemoteNotificationManager::askEnable: asks the player, then registers or unregisters
    // push notifications; logged and skipped without the manager.
    virtual void askEnableRemoteNotifications(bool on, const std::string& text);
    // The goods files of the shop folder, then the packs of the configuration; with clear,
    // the CommodityManager drops its goods and packs first.
    virtual void loadCommodities(const std::string& shopFolder, bool clear) { }
    // CommodityManager::loadBonusPacksFromConfig.
    virtual void loadBonusPacksFromConfig() { }

    // FeaturedManager::parse, setFileName, save, requestImages, load and isEmpty.
    virtual void parseFeatured(const std::string& answer) { }
    virtual void setFeaturedFileName(const std::string& path) { }
    virtual void saveFeatured() { }
    virtual void requestFeaturedImages() { }
    virtual void loadFeatured() { }
    virtual bool isFeaturedEmpty() { return true; }

    // The per-frame updates of the managers once start-up is done: DialogManager,
    // CommodityManager, StatisticsManager, SchedulerTime, InAppManager, AutoAction.
    virtual void updateManagers(const ZTime& dt) { }
    // The timers that updateManagers drives; null while there are none.
    virtual SchedulerTime* getScheduler() { return nullptr; }

    // BonusChecker::checkDailyBonus: the day (1 to 5) of the daily bonus that is due, 0 when
    // none; it may move the daily-bonus keys on. 0 while there is no bonus checker.
    virtual unsigned checkDailyBonus() { return 0; }
    // BonusChecker::create and its first loading of the pending checks (the background stage).
    virtual void createBonusChecker() { }

    // Networking: made in the first stage, set up in the background stage (its delegate,
    // start_game and get_config, and the statistics queue before them).
    virtual void createNetworking() { }
    virtual void setupNetworking() { }
    // UniverseManager::reload and downloadImages, once, in the background stage.
    virtual void setupUniverse() { }
    // StatisticsManager::onAppClose and StatisticsManager::onEnterForeground.
    virtual void statisticsAppClose() { }
    virtual void statisticsEnterForeground() { }
    // The achievements manager: made after the statistics, so that they hear its unlocks.
    virtual void createAchievements() { }
    // The cloud saves: made after the achievements, in the background stage.
    virtual void createCloudSaves() { }
    virtual CloudManager* getCloudManager() { return nullptr; }
    // The notices shown while the game is in the background: loaded at start-up (and every
    // pending one cancelled), scheduled when the focus goes, cancelled when it comes back.
    virtual void loadLocalNotifications() { }
    virtual void scheduleLocalNotifications() { }
    virtual void cancelLocalNotifications() { }
    // Networking::requestReward and Networking::requestConfig.
    virtual void requestReward() { }
    virtual void requestConfig() { }

    // GameFlow knows the game and its episode definition has the property.
    virtual bool episodeHasProperty(const std::string& game, const std::string& property) { return false; }

    // The folder name (below "resolution") of the ImageManager's image directory of that
    // priority; none while there is no ImageManager.
    virtual std::optional<std::string> imageDirectory(int priority) { return std::nullopt; }

    // selectSaveConverters: the parsed per-user file was written by an older version of the
    // game and must go through the save converters instead of being merged.
    virtual bool selectSaveConverters(const Config& userFile) { return false; }
    // The save converters of the game model: the product's converter of the game id and
    // SaveConverterCommon::convertAllGames, with the reset step first when `full`.
    virtual void convertGameSaves(bool full) { }
    // The product game object ("current_game"): created, set up and configured once the game
    // model and the save conversion are ready.
    virtual void createProductGame() { }
    // The testers' save filler, run once at the end of the start-up while "fill_saves" is on;
    // it fills nothing in builds without debug codes.
    virtual void fillSaves() { }
};
