#pragma once

#include "game/GameFlowServices.h"
#include "goods/GoodsRuntime.h"
#include "goods/GoodsServices.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class AppFrame;
class Application;
class NotificationMng;
class SchedulerTime;

// The goods of the running game: owns the registry and answers what the game flow and the
// goods themselves ask of the application. Installs itself while it lives.
class AppGoods : public GameFlowServices, public GoodsServices {
public:
    // The scheduler is the application's, advanced with the managers each frame.
    AppGoods(Application& application, AppFrame& frame, SchedulerTime& scheduler);
    ~AppGoods() override;
    AppGoods(const AppGoods&) = delete;
    AppGoods& operator=(const AppGoods&) = delete;

    // The start-up step: the goods files of the shop folder, then the packs of the
    // configuration; with clear, the goods and packs read before go first.
    void load(const std::string& shopFolder, bool clear);
    void update() { m_runtime.update(); }
    void loadBonusPacksFromConfig() { m_runtime.loadBonusPacksFromConfig(); }
    CommodityManager& manager() { return m_runtime.manager(); }

    ICommodity* getCommodity(const std::string& name) override;
    // The game flow's timers (the pentagram's refill) run on the application's scheduler.
    SchedulerTime* getScheduler() override { return &m_scheduler; }

    // The game flow's message boxes and screens, through the application's.
    void showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message, const std::string& button1,
                        const std::string& button2) override;
    void setupMessageBox(const std::string& templatePath, DialogDelegate* delegate, unsigned tag,
                         const std::string& message, const std::string& button1, const std::string& button2) override;
    std::optional<int> getMessageBoxResult(Dialog* dialog) override;
    void changeScreen(const std::string& name) override;
    // The goods' own boxes: kept by the application until they have gone.
    void queueMessageBox(std::unique_ptr<ZMessageBox> box, DialogDelegate* delegate, unsigned tag = 0,
                         const std::string& button1 = "", const std::string& button2 = "") override;
    void forgetDialogDelegate(const DialogDelegate* delegate) override;
    void refreshAllCommodities() override;
    std::int64_t getLastUpdateTime() override;

    // The in-game notification log: made by the start-up step after the game flow, read from
    // the documents folder; null before.
    void createNotificationLog();
    NotificationMng* notificationLog() { return m_notifications.get(); }
    bool hasNotificationLog() override { return m_notifications != nullptr; }
    void addUnlockNotification(const std::string& message, const std::string& value, const std::string& icon) override;
    void clearNotifications() override;
    // SocialShareHelper::postCompleted.
    void postCompleted(const std::string& kind, const std::string& id) override;
    void addNotification(const std::string& message, const std::string& icon, const std::string& title,
                         const std::string& name) override;

    // The bonus hub's reward box and daily plan, once the hub exists.
    bool giveBonus(BonusPack* bought, BonusPack* free, const std::string& message,
                   DialogDelegate* delegate = nullptr) override;
    void writeDailyBonusPlan() override;
    // Device::hasVideoAvail: the ad manager's answer.
    bool hasVideoAvail() override;

    // Both service sides play sounds through the sound bank.
    void playSound(const std::string& name) override;

    // The game model's side of the goods: the current game and the pentagram.
    bool currentGame(std::string& type, std::string& name) override;
    std::uint32_t pentagramPower() override;
    std::uint32_t pentagramStep() override;
    std::uint32_t pentagramMaxPower() override;
    void setPentagramPower(std::uint32_t power) override;
    std::uint32_t pentagramType() override;
    std::int64_t pentagramSecondsToNextReload() override;
    void updateGameFlow(const ZTime& dt) override;
    // AutoOffers::getShopDiscount of the running automatic sales.
    int shopDiscount(const Commodity* good) override;
    // The shop's boxes, with their price line.
    ZMessageBox* openMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                const std::string& button1, const std::string& button2) override;
    ZMessageBox* openMessageBoxOver(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                    const std::string& button1, const std::string& button2) override;
    ZMessageBox* openMessageBoxTemplate(const std::string& templatePath, DialogDelegate* delegate, unsigned tag,
                                        const std::string& message, const std::string& button1,
                                        const std::string& button2) override;
    // The shop's unlock-for-mana helper.
    std::unique_ptr<EventListener> createUnlockWidget(GameFlow& flow) override;
    // The fullscreen promotion box over the game (after a puzzle's win box, a completed quest):
    // the next ready promo of the fullscreen operator, nothing when none is.
    void showFullscreenPromotion() override;

private:
    Application& m_application;
    AppFrame& m_frame;
    SchedulerTime& m_scheduler;
    GoodsRuntime m_runtime;
    std::unique_ptr<NotificationMng> m_notifications;
};
