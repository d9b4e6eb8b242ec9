/*
 * Shows the light on a label and counts it down as a reaction plays. start binds the label and
 * shows the value before the charge; update then turns the elapsed time into a value and, when
 * that value changes, redraws the label and posts an event. Both draw through the static
 * refreshLabel, which keeps its own notes, such as the base colour, as properties on the label.
 */
#include "play/reaction/ReactionPowerCounter.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "core/localization/Localization.h"
#include "core/text/NumberReader.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "game/GameFlow.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetServices.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr std::uint32_t kAlarmColor = 0xFFFF0000u;

std::uint64_t lightStep()
{
    GameFlow* flow = widgetServices().getGameFlow();
    const std::uint64_t step = flow != nullptr ? flow->getPentagram().getStep() : 0;
    // The result is used as a divisor, so a zero step or an absent game flow gives 1.
    return step == 0 ? 1 : step;
}

// Colours are written as signed decimals ("%d"), or in hexadecimal after "0x"; a refused
// text is logged with the label and keeps the fallback.
std::uint32_t readColor(const Label& label, const std::string& key, std::uint32_t fallback)
{
    const std::string text = label.getString(key, "");
    if (text.empty())
        return fallback;
    const NumberSource source{label.getSourceFile(), label.getName() + " " + key};
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return parseHexOr(text, fallback, source);
    // The range spans signed and unsigned 32-bit values, so -65536 and 4294901760 both give
    // 0xFFFF0000.
    return static_cast<std::uint32_t>(readNumberOr<std::int64_t>(text, fallback, source,
                                                                 std::numeric_limits<std::int32_t>::min(),
                                                                 std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

bool unlimitedLight()
{
    const Config* config = Application::currentConfig();
    return config != nullptr && config->getULong("initgame_params_light_type") == 3;
}

void ReactionPowerCounter::start(Label* label, int cost, ZTime duration, std::int64_t power)
{
    if (label == nullptr)
        return;
    // refreshLabel replaces the label's text with the finished number, so the key is saved first;
    // a later start on the same label still finds it.
    if (!label->hasProperty("format"))
        label->setProperty("format", label->getText());
    m_format = label->getString("format", "");
    m_cost = cost;
    m_duration = duration;
    m_shownValue = kUnset;
    m_startValue = static_cast<int>(power + cost);
    refreshLabel(label, m_format, m_startValue);
    m_label = label;
}

void ReactionPowerCounter::update(ZTime elapsed)
{
    if (m_label == nullptr)
        return;
    const double third = m_duration.milliseconds() / 3.0;
    if (elapsed.milliseconds() < 2.0 * third)
        return;
    // With a duration of 3000 ms, a start of 100 and a cost of 10, nothing happens before 2000 ms;
    // 2500 ms gives 95, and from 3000 ms on it stays at 90. A zero duration goes straight to the
    // final value.
    const double fraction = third > 0.0 ? std::min((elapsed.milliseconds() - 2.0 * third) / third, 1.0) : 1.0;
    const int value = static_cast<int>(m_startValue - fraction * m_cost);
    if (value == m_shownValue)
        return;
    m_shownValue = value;
    refreshLabel(m_label, m_format, value);
    dispatchNamedEvent("pentagram_power_changed_d", nullptr, &m_shownValue);
}

void ReactionPowerCounter::refreshLabel(Label* label, const std::string& format, std::int64_t value)
{
    if (label == nullptr || format.empty())
        return;
    const Localization* texts = Localization::instance();
    const std::string pattern = texts != nullptr ? texts->getText(format) : format;
    // Whole division: a value of 95 with a step of 10 shows 9. The alarm test below uses the
    // undivided value.
    const std::string number = std::to_string(value / static_cast<std::int64_t>(lightStep()));
    // The pattern comes from the texts: a stray conversion must not read past the number.
    const std::string text = ofFormatStringChecked(pattern.c_str(), number);
    // The label's own colour is saved once, before setColor first changes it; otherwise the alarm
    // colour could be taken for the base colour on a later call.
    if (!label->getBool("init", false)) {
        label->setProperty("baseColor", std::to_string(static_cast<std::int32_t>(label->getTextColor())));
        label->setProperty("init", "1");
    }
    label->setText(false, text);
    label->update(ZTime::zero);
    const bool alarm = label->getInt("alarm", 5) >= value;
    label->setColor(alarm ? readColor(*label, "alarmColor", kAlarmColor) : readColor(*label, "baseColor", 0xFFFFFFFFu));
    label->setVisible(!unlimitedLight());
}
