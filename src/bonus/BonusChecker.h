#pragma once

#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BonusHandler;
class BonusPack;
class Dialog;
class Event;
class Json;
class ShopBonusMessageBox;
class Widget;
struct ShareInfo;

// The one place that confirms and pays free bonuses: the pending checks of the shop's free
// bonuses, their states in the configuration, the social invitations and their connection
// reward, the daily bonus series, and every reward box of the game.
class BonusChecker : public EventListener, public DialogDelegate {
public:
    static constexpr const char* kBonusPrefix = "shop_bonus_";
    static constexpr const char* kPlanFile = "daily_bonus_plan.xml";
    static constexpr std::int64_t kDailyWindow = 72000;
    static constexpr int kDays = 5;

    enum State : int { kStateNone = 0, kStateCheck = 1, kStateCompleted = 2 };

    struct PendingBonus {
        std::unique_ptr<Json> description;
        int state = 0; // 0 idle, 1 checking
    };

    // The first call makes the instance; later calls make objects that are not it.
    static BonusChecker* create();
    static BonusChecker* instance();
    static void destroyInstance();

    BonusChecker();
    ~BonusChecker() override;
    BonusChecker(const BonusChecker&) = delete;
    BonusChecker& operator=(const BonusChecker&) = delete;

    // Rebuilds the pending checks from the states "check" and listens to the trigger events.
    void checkPendingBonuses();
    void setBonusState(const std::string& bonusId, int state, bool stamp);
    // Shows a reward box for the packs (either may be null) and applies what asks for it.
    void giveBonus(BonusPack* bought, BonusPack* free, const std::string& textKey, DialogDelegate* delegate,
                   bool videoOffer);
    static void fillRewardBox(ShopBonusMessageBox& box, const BonusPack* bought, const BonusPack* free,
                              const std::string& textKey);

    // Runs `pay` once the device tells that the page of `link` opened; a page that could not
    // be opened drops it, so nothing is paid for it.
    void payWhenOpened(const std::string& link, std::function<void()> pay);

    bool processEvent(Event* event) override;
    void dialogShown(Dialog* dialog, unsigned tag) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    // The daily bonus: the day due now (0 for none), a new plan, the box, and the series
    // moved on after a bonus was taken.
    unsigned checkDailyBonus();
    void writeDailyBonusPlan();
    void showDailyBonus();
    void onDailyBonusReceived();

    // The opened elements of the main games, for the social invitations.
    void setProgressSource(std::function<std::uint32_t()> source) { m_progress = std::move(source); }

    const std::map<std::string, PendingBonus>& pending() const { return m_pending; }
    std::size_t openBoxes() const { return m_boxes.size(); }

    // Run-long flags of the two invitations; tests start a new run with them cleared.
    static void resetInvitations();

private:
    struct BoxEntry {
        DialogDelegate* delegate = nullptr;
        bool closed = false;
    };

    void addPendingCheck(const std::string& bonusId, const std::string& description);
    void pass(const char* forcedClass);
    bool startCheck(const std::string& bonusId, PendingBonus& entry);
    static void onHandlerChecked(const std::string& bonusId, int result, const std::string& text,
                                 BonusHandler* handler);
    void onSocialCheckDone(const ShareInfo& info, int error);
    void onBonusNotConfirmed(const std::string& bonusId);
    void onBonusChecked(const std::string& bonusId, BonusHandler* handler);
    void releaseLayoutListener();
    void sendRewardStat(const BonusPack* bought, const BonusPack* free);
    void purgeClosedBoxes();

    void onLayoutChanged(Widget* layout);
    void showInvitations(Widget* layout);
    bool canOfferFacebook();
    bool canOfferGooglePlus();
    void showConnectBox(bool facebook, std::uint32_t progress);
    void onConnectionSuccess(const std::string& network);

    std::int64_t m_lastAdded = 0;
    std::map<std::string, PendingBonus> m_pending;
    std::vector<std::string> m_toRemove;
    // Boxes the application keeps until they have closed; the hub only tracks them.
    std::map<Dialog*, BoxEntry> m_boxes;
    // The daily box on show; no second one is queued while it is up.
    Dialog* m_dailyBox = nullptr;
    bool m_listening = false;
    bool m_layoutListening = false;
    std::function<std::uint32_t()> m_progress;
    // Links waiting for their pages' fate, with what opening them pays.
    std::vector<std::pair<std::string, std::function<void()>>> m_linkPayments;
    bool m_linkListening = false;
};
