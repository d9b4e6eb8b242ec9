#pragma once

#include "core/device/DialogDelegate.h"
#include "render/widgets/ZButtonDelegate.h"
#include "screens/Layout.h"
#include "shop/fortune/FortuneTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BonusPack;
class Config;

// The wheel of fortune ("Fortune", "MessageBoxFortune"): eight prizes drawn from the table
// in "fortune_wheel_slots" at every opening, spun for mana, for free once per cool-down or
// per "spin_fortune", or once per video. The winner is drawn with weights that shrink with
// every win, so each prize comes up as often as its weight within a cycle; three jackpot
// stars pay the jackpot. Everything lasting lives in the configuration under "fortune_".
class MessageBoxFortune : public Layout, public ZButtonDelegate, public DialogDelegate {
public:
    MessageBoxFortune();
    ~MessageBoxFortune() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;

    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    void onButtonClicked(ZButton* button) override;

    // One step of the spin's animation, in seconds; update takes 30 of 1/1800 s each frame.
    void stepSpin(double dt);

    const std::vector<WheelSlot>& getSlots() const { return m_slots; }
    const std::array<int, 8>& getPositions() const { return m_positions; }
    bool isSpinning() const { return m_spinning; }
    int getWinner() const { return m_winner; }
    int getStars() const { return m_stars; }
    float getCurrentAngle() const { return m_currentAngle; }
    float getArrowAngle() const { return m_arrowAngle; }
    const std::string& getCountdownFormat() const { return m_countdownFormat; }

private:
    void refreshSpinButtons();
    void showStars(int count);
    void chooseSlots();
    void arrangeSlots();
    std::int64_t syncCounters(std::vector<WheelSlot>& slots, bool loadOnly);
    int pickWinner();
    void startSpin();
    void playWinAnimation();
    void finishSpin();
    void payJackpot();
    void resetProgress();
    // Leaving while the wheel turns: the spin was paid for, so it ends now with its prize.
    void settleSpin();
    // A one-item pack of the good, given as free goods.
    void grantReward(const std::string& good, int amount, bool showAmount);

    std::vector<WheelSlot> m_candidates;
    std::vector<WheelSlot> m_slots;
    std::array<int, 8> m_positions{0, 1, 2, 3, 4, 5, 6, 7};
    Widget* m_wheel = nullptr; // a child; not owned
    Widget* m_arrow = nullptr; // a child; not owned
    Widget* m_starsWidget = nullptr;
    float m_previousAngle = 0.0f;
    float m_currentAngle = 0.0f;
    float m_startAngle = 0.0f;
    float m_targetAngle = 0.0f;
    bool m_spinning = false;
    bool m_landed = false;
    int m_winner = -1;
    std::int32_t m_stars = 0;
    std::array<std::int32_t, 3> m_jackpot{0, 0, 0};
    double m_elapsed = 0.0;
    double m_duration = 0.0;
    std::unique_ptr<BonusPack> m_rewardPack;
    std::string m_chestPack;
    std::string m_countdownFormat;
    std::uint64_t m_spinCount = 0;
    std::uint64_t m_spinSize = 0;
    float m_arrowAngle = 0.0f;
    float m_arrowSpeed = 0.0f;
};
