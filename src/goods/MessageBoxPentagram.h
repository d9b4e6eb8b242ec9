#pragma once

#include "core/device/DialogDelegate.h"
#include "goods/BonusPack.h"
#include "screens/ZMessageBox.h"

#include <string>
#include <vector>

// The values of "message_box_pentagram_config2": charges per glow video, charges bought for
// mana and their price. Members that are missing, not whole numbers or negative keep the
// built-in value (logged).
struct PentagramBoxConfig {
    int glowGain = 1;
    int manaCharges = 4;
    int manaChargesPrice = 200;
};
PentagramBoxConfig readPentagramBoxConfig(const std::string& json);

// The light charge box, opened when the player lacks light: the charges the light holds and
// four ways on (a glow video, charges for mana, the unlimited light, waiting). Closes itself
// once the light is full.
class MessageBoxPentagram : public ZMessageBox, public DialogDelegate {
public:
    static constexpr const char* kTemplate = "message_box/message_box_pentagram.xml";
    static constexpr const char* kDialogId = "message_box_pentagram";

    MessageBoxPentagram();
    ~MessageBoxPentagram() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void onButtonClicked(ZButton* button) override;
    bool processEvent(Event* event) override;

    void refreshTexts();
    void refreshTime();
    void refreshButtons();
    void requestGlowPresence();

    bool isGlowAvailable() const { return m_glowAvailable; }
    bool isGlowRequested() const { return m_glowRequested; }
    // The box has dismissed itself (a button or a full light).
    bool isDismissed() const { return m_dismissed; }
    const PentagramBoxConfig& values() const { return m_values; }

    // The Yes of a spend's question spends the mana (tags kChargesTag and kLight3Tag).
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    static constexpr unsigned kChargesTag = 2;
    static constexpr unsigned kLight3Tag = 3;

private:
    void close() override;
    // Asks before the mana is spent: the charges or the unlimited light, with the price.
    void askToBuy(unsigned tag, std::uint64_t price);
    void postStatistics(const std::vector<std::string>& list);
    // Charges and maximum charges of the light; 0 for a step of 0.
    std::uint32_t charges() const;
    std::uint32_t maxCharges() const;

    bool m_glowAvailable = false;
    PentagramBoxConfig m_values;
    unsigned long m_light3Price = 0;
    bool m_glowRequested = false;
    ZButton* m_glowButton = nullptr; // "button_1"; children, not owned
    ZButton* m_glowBottom = nullptr; // "button_bottom"
    ZButton* m_close = nullptr;
    float m_presenceTimer = 1.0f;
    bool m_dismissed = false;
    bool m_shown = false;
    BonusPack m_light3Pack;
};
