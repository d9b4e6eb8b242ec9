#pragma once

#include "VimbleYorn/ProductServices.h"
#include "core/app/ApplicationServices.h"
#include "core/time/SchedulerTime.h"

#include <memory>
#include <optional>

class AdManagerOfferWalls;
class AppFrame;
class Application;
class AppGoods;
class AchievementsMng;
class AppOnline;
class AutoAction;
class AutoOffers;
class FeaturedManager;
class InAppManager;
class SaleHost;
class LinkFailureNotice;
class SaveFailureNotice;
class IVimbleGame;
class LocalNotificationManager;
class RemoteNotificationManager;

// The answers of the game model to the Application: recognising an old per-user file,
// running the save converters on the frame's game flow, and the product game object with
// what it asks of the application.
class AppGameServices : public ApplicationServices, public ProductServices {
public:
    AppGameServices(Application& application, AppFrame& frame);
    // The product game object's orderly end.
    ~AppGameServices() override;
    AppGameServices(const AppGameServices&) = delete;
    AppGameServices& operator=(const AppGameServices&) = delete;

    bool selectSaveConverters(const Config& userFile) override;
    void convertGameSaves(bool full) override;
    void createProductGame() override;
    void loadCommodities(const std::string& shopFolder, bool clear) override;
    void loadBonusPacksFromConfig() override;
    void updateManagers(const ZTime& dt) override;
    void markStarterKitBought() override;
    void createNetworking() override;
    void setupNetworking() override;
    void setupUniverse() override;
    void createAchievements() override;
    void createCloudSaves() override;
    CloudManager* getCloudManager() override;
    void loadLocalNotifications() override;
    void scheduleLocalNotifications() override;
    void cancelLocalNotifications() override;
    void fillSaves() override;
    // Push notifications: only on a device that supports them.
    void createRemoteNotifications() override;
    bool hasRemoteNotificationManager() override { return m_remoteNotifications != nullptr; }
    void addLaunchedNotification(const std::string& id, unsigned long number, const std::string& params) override;
    void addReceivedNotification(const std::string& id, unsigned long number, const std::string& params) override;
    void askEnableRemoteNotifications(bool on, const std::string& eventName) override;
    int remoteNotificationState() override;
    RemoteNotificationManager* getRemoteNotificationManager() { return m_remoteNotifications.get(); }
    // Null before the start-up made it.
    AchievementsMng* achievements() { return m_achievements.get(); }
    void statisticsAppClose() override;
    void statisticsEnterForeground() override;
    void requestReward() override;
    void requestConfig() override;
    void parseFeatured(const std::string& answer) override;
    void setFeaturedFileName(const std::string& path) override;
    void saveFeatured() override;
    void requestFeaturedImages() override;
    void loadFeatured() override;
    bool isFeaturedEmpty() override;
    // Made at the first use; null without a device.
    FeaturedManager* featured();
    // The property is among the episode's own properties of that game.
    bool episodeHasProperty(const std::string& game, const std::string& property) override;
    // The game server's client and the statistics queue.
    AppOnline& online() { return *m_online; }

    // The shop's in-app manager, made at the first managed frame; the store's products and the
    // purchase road go through it.
    std::optional<Device::InAppItem> findInAppItem(const std::string& productId) override;
    bool hasInAppManager() override { return m_inApp != nullptr; }
    void buyInApp(const std::string& productId) override;
    void restorePurchases() override;
    // SocialShareHelper::connect without callback; logged for a network without a handler.
    void connectSocial(const std::string& network) override;
    InAppManager* getInAppManager() { return m_inApp.get(); }
    // The automatic sales, set up with the in-app manager; null before.
    AutoOffers* getAutoOffers() { return m_autoOffers.get(); }
    AutoAction* getAutoAction() { return m_autoAction.get(); }
    // An automatic offer or action has time left.
    bool hasActiveSale();

    // The goods registry and its services to the game flow and the goods.
    AppGoods& goods() { return *m_goods; }
    // The bonus hub: made by the background stage, gone with these services.
    void createBonusChecker() override;
    unsigned checkDailyBonus() override;

    GameFlow* getGameFlow() override;
    std::string getCurrentLayoutName() override;
    void processCommand(const std::string& command, const std::vector<std::string>& params) override;
    bool hasCurrentDialog() override;
    void closeAllDialogs() override;
    // The application's timers, advanced with the managers each frame.
    SchedulerTime* getScheduler() override { return &m_scheduler; }
    void dispatchToCurrentLayout(const std::string& command) override;
    // The product's entries join the options' debug-code table.
    void addTapCode(const std::string& code, void (*action)()) override;
    // The product's tree screen under "TreeMainGame".
    void registerProductTreeScreen() override;
    // The product's pointing hand under "TutorialHand".
    void registerTutorialHand() override;
    // The tutorial manager, driven by the product game object.
    void addPlanetTutorials() override;
    void loadTutorials() override;
    void saveTutorials() override;
    void clearTutorials() override;
    void updateTutorials(float elapsedSeconds) override;
    void tutorialsLayoutChanged(const std::string& layout) override;
    // Planet mode: the planet logic and the missions.
    void planetUpdateOpenedElements() override;
    void planetMissionsOnReaction() override;
    void planetOnGameReset(Game* game) override;
    bool planetHasElementToShow() override;
    bool planetHasCompletedMission() override;
    void planetMissionsReload() override;

    // The placements' operators of the promotion manager, once it exists; each only once.
    void createPromoOperators() override;

private:
    // The promotion manager, before the bonus hub (its installed-game bonus locks it).
    void createPromoManager();
    void createInAppManager();

    Application& m_application;
    AppFrame& m_frame;
    std::unique_ptr<AppGoods> m_goods;
    std::unique_ptr<IVimbleGame> m_productGame;
    SchedulerTime m_scheduler;
    std::unique_ptr<InAppManager> m_inApp;
    // Made with the in-app manager, once the frames and their message boxes run.
    std::unique_ptr<SaveFailureNotice> m_saveFailureNotice;
    std::unique_ptr<LinkFailureNotice> m_linkFailureNotice;
    std::unique_ptr<SaleHost> m_saleHost;
    std::unique_ptr<AutoOffers> m_autoOffers;
    std::unique_ptr<AutoAction> m_autoAction;
    // Installed for the bonus handlers while the hub lives.
    std::unique_ptr<AdManagerOfferWalls> m_offerWalls;
    // Its timer is on the scheduler and its notices go to the goods' log: it goes first.
    std::unique_ptr<AchievementsMng> m_achievements;
    // Only on a device with local notifications.
    std::unique_ptr<LocalNotificationManager> m_localNotifications;
    // Its bonus boxes go through the bonus hub, which goes first.
    std::unique_ptr<RemoteNotificationManager> m_remoteNotifications;
    // Its downloads go through the request object below.
    std::unique_ptr<FeaturedManager> m_featured;
    // Last: its request object stops before the managers above it go.
    std::unique_ptr<AppOnline> m_online;
};
