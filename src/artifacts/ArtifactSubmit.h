#pragma once

#include "core/app/CommandHandler.h"
#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <string>

class Label;

// The attempts of the artifact assembly screen ("ArtifactSubmit"): 100 a day in the game
// types with the light economy, refilled 24 hours after the last refill or sold at once for
// mana; unlimited in the others. Shows "attempts" (its "value": 57/100) while one is left and
// "timer" (its "value": the time to the refill) otherwise. The state lives in two properties
// of the artifact manager.
class ArtifactSubmit : public Widget, public DialogDelegate, public CommandHandler, public EventListener {
public:
    static constexpr std::int32_t kAttempts = 100;
    static constexpr std::int64_t kRefillSeconds = 86400;
    static constexpr std::int32_t kDefaultPrice = 100;
    static constexpr char kAttemptsKey[] = "submitAttempts";
    static constexpr char kLastTimeKey[] = "submitLastTime";
    static constexpr char kChangedEvent[] = "event_artifact_attempt_change";
    static constexpr unsigned kBuyTag = 1;
    static constexpr unsigned kNoManaTag = 2;

    ArtifactSubmit();
    ~ArtifactSubmit() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    bool processEvent(Event* event) override { return false; }

    // The attempts left; always 100 when attempts are not limited.
    std::int32_t getAttempts() const;
    // One attempt less (limited and one left only); saved.
    void spendAttempt();
    void saveAttempts();
    void loadAttempts();
    void refill();
    void updateView();
    void checkRefill();
    void askBuyAttempts();
    void buyAttempts();

    bool isLimited() const { return m_limited; }
    std::int64_t getLastRefillTime() const { return m_lastRefill; }
    std::int32_t getPrice() const { return m_price; }
    // The game types with the light economy limit the attempts.
    static bool limitedFor(int gameType);

private:
    void showAttempts();
    void showTimer();
    Label* valueLabel(const char* part);

    std::int64_t m_lastRefill = 0;
    std::int32_t m_attempts = kAttempts;
    std::int32_t m_price = kDefaultPrice;
    bool m_limited = false;
};
