#pragma once

#include "core/time/ZTime.h"
#include "render/widgets/ZButtonDelegate.h"
#include "screens/Layout.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The PIN-code screen ("PinCode") that guards kids-safe mode with a code of four digits,
// each entered by tapping one of ten buttons that show element pictures and shown as an
// element picture in one of four slots. With the mode off the player sets a code and
// confirms it, which turns the mode on; with the mode on the code turns it off. A
// confirmation that does not match goes to the debug codes.
class LayoutPinCode : public Layout, public ZButtonDelegate {
public:
    enum Mode : std::int32_t { kCheck = 0, kSet = 1, kConfirm = 2 };
    using Digits = std::vector<std::int32_t>;
    static constexpr int kPlaces = 4;
    // The pause after a complete entry and before going back.
    static constexpr double kPauseMs = 100.0;
    // The element shown for each digit.
    static constexpr std::array<const char*, 10> kDigitElements = {"Human", "Air",  "Earth", "Fire", "Life",
                                                                   "Metal", "Tree", "Water", "Fish", "Book"};

    void onShow() override;
    void update(const ZTime& dt) override;
    void onButtonClicked(ZButton* button) override;

    void setMode(std::int32_t mode);
    void evaluate();

    // The stored number of the digits (index 0 the last entered): the first digit highest.
    static long codeOf(const Digits& digits);
    // Place i gets (number / 10^i) mod 10, truncating, the remainder keeping the sign.
    static Digits digitsOf(long code);

    std::int32_t getMode() const { return m_mode; }
    std::int32_t getSlotIndex() const { return m_slotIndex; }
    const Digits& getEntered() const { return m_entered; }
    const Digits& getExpected() const { return m_expected; }
    const ZTime& getModeTimer() const { return m_modeTimer; }
    const ZTime& getCloseTimer() const { return m_closeTimer; }

private:
    void prepareButtons();
    // The common ending after the mode changed: the games follow it, then "kids_mode_change".
    void announceKidsSafe();

    Digits m_entered;
    Digits m_expected;
    std::int32_t m_mode = kSet;
    std::int32_t m_slotIndex = kPlaces - 1;
    std::int32_t m_nextMode = kSet;
    ZTime m_modeTimer;
    ZTime m_closeTimer;
    bool m_buttonsPrepared = false;
};
