#pragma once

#include "core/time/ZTime.h"

#include <cstdint>
#include <string>

class Label;

// Light type 3 is unlimited light: the power is neither shown nor counted.
bool unlimitedLight();

// Counts the "power" label of the reaction screen down by the reaction's cost during the
// last third of the animation, from the light before the reaction to the light after it.
class ReactionPowerCounter {
public:
    static constexpr int kUnset = 255;

    // Binds the label: its "format" property (its text when it has none) is the text key
    // whose text holds one "%s"; shows `light before + cost`.
    void start(Label* label, int cost, ZTime duration, std::int64_t power);
    // Counts by the time since the screen was shown; posts "pentagram_power_changed_d"
    // with the new shown value whenever it changes.
    void update(ZTime elapsed);
    void unbind() { m_label = nullptr; }

    // The text of value / step through the key's text; the label takes "baseColor" while
    // value is above its "alarm" (5), else "alarmColor"; hidden with the light type 3.
    static void refreshLabel(Label* label, const std::string& format, std::int64_t value);

    bool isBound() const { return m_label != nullptr; }
    int getShownValue() const { return m_shownValue; }
    int getStartValue() const { return m_startValue; }

private:
    Label* m_label = nullptr; // a descendant of the screen, not owned
    std::string m_format;
    int m_cost = 0;
    ZTime m_duration;
    int m_shownValue = kUnset;
    int m_startValue = 0;
};
