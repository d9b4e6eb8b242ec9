#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <string>

class Label;
class ProgressBarWidget;

// The light indicator: the bar "pentagram_progress" follows the game flow's smoothed
// percent, "pentagram_stat" shows the power's whole charges out of the maximum (N/M),
// "pentagram_more" counts down to the next refill while the pentagram is not full, the
// button "pentagram_btn" takes the light type as its state, "label_infinity" shows for
// unlimited light and the animations "flash_on" / "flash_off" warn while light is low.
class StatusBarPentagram : public Widget, public EventListener {
public:
    static constexpr int kLowLightPercent = 5;
    static constexpr std::uint32_t kUnlimitedType = 3;

    ~StatusBarPentagram() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    // "pentagram_power_changed"; never consumes it.
    bool processEvent(Event* event) override;

    void updateBar(double percent);
    void updateButton(int percent);
    void updateMoreLight();

    double getShownPercent() const { return m_shownPercent; }
    // The light type as the button's state name: the configured type while the light
    // economy is on, "3" (unlimited) while it is off.
    static std::string lightTypeText();

private:
    void updateCharges();

    ProgressBarWidget* m_bar = nullptr; // direct children, not owned
    Label* m_more = nullptr;
    Label* m_charges = nullptr;
    double m_shownPercent = 0.0;
    std::int64_t m_lastSeconds = 0;
};
