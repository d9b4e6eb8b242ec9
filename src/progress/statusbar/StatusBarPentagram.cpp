/*
 * Draws the light from two readings of the game flow. The smoothed percent, polled every frame,
 * moves the bar; the pentagram's own power gives the charges, the countdown and, on a power event,
 * the button and the low-light animations. Showing finds the bar and the two labels and fills
 * them, and hiding resets the shown values. The light type decides whether the charges and the
 * countdown appear at all.
 */
#include "progress/statusbar/StatusBarPentagram.h"

#include "animation/AnimationController.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventNames.h"
#include "core/localization/Localization.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/time/TimeFormat.h"
#include "game/GameFlow.h"
#include "game/LightEconomy.h"
#include "progress/ProgressServices.h"
#include "progress/ProgressText.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/containers/ProgressBarWidget.h"

namespace {

// The type as a number; a text that is not a whole number reads as 0.
std::uint32_t lightTypeNumber(const std::string& text)
{
    // The result is compared only with kUnlimitedType, so the 0 for unreadable text counts as
    // limited light: "3" matches, "abc" does not.
    bool ok = false;
    const unsigned long value = parseUnsigned(text, ok);
    return ok && !text.empty() ? static_cast<std::uint32_t>(value) : 0u;
}

} // namespace

StatusBarPentagram::~StatusBarPentagram()
{
    unlistenAll();
}

std::string StatusBarPentagram::lightTypeText()
{
    // With the economy off, the type alone is enough to show the infinity label and to hide the
    // charges and the countdown; no other code here asks about the economy. Without a config the
    // type falls back to "1".
    if (!isLightEconomyOn())
        return std::to_string(kUnlimitedType);
    const Config* config = Application::currentConfig();
    // Asked every frame: the key is made once.
    static const std::string kLightType = cfg::kInitgameParamsLightType;
    return config != nullptr ? config->getString(kLightType) : std::string("1");
}

void StatusBarPentagram::onShow()
{
    listen(kPentagramPowerChanged);
    Widget::onShow();
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    // Starting from the flow's present value keeps the first update from redrawing the bar unless
    // the percent has moved since.
    m_shownPercent = flow != nullptr ? flow->getShownPowerPercent() : 0.0;
    m_bar = childAs<ProgressBarWidget>(this, "pentagram_progress", false);
    m_more = childAs<Label>(this, "pentagram_more", false);
    m_charges = childAs<Label>(this, "pentagram_stat", false);
    // The children must be found before these two calls, which work through the stored pointers.
    // The bar gets the smoothed percent, the button the real one.
    updateBar(m_shownPercent);
    updateButton(flow != nullptr ? flow->getPentagram().getPowerPercent() : 0);
    // The countdown is written only for seconds above 0, so 0 never equals a value to be shown and
    // the first one is always written.
    m_lastSeconds = 0;
}

void StatusBarPentagram::onHide()
{
    m_shownPercent = 0.0;
    m_lastSeconds = 0;
    Widget::onHide();
    unlistenAll();
}

void StatusBarPentagram::update(const ZTime& dt)
{
    Widget::update(dt);
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    if (flow == nullptr)
        return;
    const double shown = flow->getShownPowerPercent();
    if (shown != m_shownPercent) {
        m_shownPercent = shown;
        updateBar(shown);
    }
    // The power can change while the smoothed percent stands still, so the charges are refreshed
    // apart from the bar. As in updateBar, they are left alone when there is no bar.
    if (m_bar != nullptr)
        updateCharges();
    updateMoreLight();
}

bool StatusBarPentagram::processEvent(Event* event)
{
    if (event == nullptr || event->name != kPentagramPowerChanged)
        return false;
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    if (flow != nullptr)
        updateButton(flow->getPentagram().getPowerPercent());
    return false;
}

void StatusBarPentagram::updateBar(double percent)
{
    if (m_bar == nullptr)
        return;
    updateCharges();
    // The bar takes a fraction: 45 percent is passed as 0.45.
    m_bar->setValue(percent * 0.01);
}

// The whole charges of the power itself, as the light box and the result page count them:
// the smoothed percent glides (and stands still where no screen moves it) and would show
// another number than they do in the same frame.
void StatusBarPentagram::updateCharges()
{
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    if (m_charges == nullptr || flow == nullptr)
        return;
    const Pentagram& pentagram = flow->getPentagram();
    // A part-filled charge is dropped by the division: with a step of 20, a power of 50 and a
    // maximum of 100, the label reads 2/5.
    const std::uint64_t step = pentagram.getStep();
    // No refill step means no charges to count, not a division by zero.
    const std::uint64_t charges = step != 0 ? pentagram.getPower() / step : 0;
    const std::uint64_t total = step != 0 ? pentagram.getMaxPower() / step : 0;
    m_charges->setText(false, std::to_string(charges) + "/" + std::to_string(total));
}

void StatusBarPentagram::updateButton(int percent)
{
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    if (auto* button = dynamic_cast<ZButton*>(findChild("pentagram_btn", true))) {
        const std::string before = button->getState();
        const std::string type = lightTypeText();
        button->setState(type);
        if (auto* infinity = dynamic_cast<Label*>(findChild("label_infinity", true)))
            infinity->setVisible(lightTypeNumber(type) == kUnlimitedType);
        // The state is read back from the button instead of being compared with the type, so the
        // bar is redrawn only when the button really ended in another state.
        if (button->getState() != before && flow != nullptr)
            updateBar(flow->getShownPowerPercent());
    }
    auto* on = dynamic_cast<AnimationController*>(findChild("flash_on", true));
    auto* off = dynamic_cast<AnimationController*>(findChild("flash_off", true));
    if (on == nullptr || off == nullptr)
        return;
    on->setAutoPlay(false);
    off->setAutoPlay(false);
    // The animations switch only when flash_on disagrees with the percent: at 5 or less it starts
    // if it is not playing, at 6 or more it stops if it is playing and flash_off takes over.
    // Further events on the same side of the limit therefore do not restart a running warning.
    if (percent > kLowLightPercent && on->isPlaying()) {
        on->stop(true);
        off->play(false);
    } else if (percent <= kLowLightPercent && !on->isPlaying()) {
        on->play(false);
        off->stop(true);
    }
    if (m_more != nullptr && flow != nullptr)
        m_more->setVisible(percent < static_cast<int>(flow->getPentagramMaxPower()));
}

void StatusBarPentagram::updateMoreLight()
{
    if (m_more == nullptr)
        return;
    // Unlimited light has no charges to count and no refill to wait for. The type can change while
    // the widget is shown, so the charges are made visible again below on each frame with limited
    // light.
    if (lightTypeNumber(lightTypeText()) == kUnlimitedType) {
        m_more->setVisible(false);
        if (m_charges != nullptr)
            m_charges->setVisible(false);
        return;
    }
    if (m_charges != nullptr)
        m_charges->setVisible(true);
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    if (flow == nullptr)
        return;
    Pentagram& pentagram = flow->getPentagram();
    // Decided every frame: a countdown hidden once must come back while the light is short,
    // not only at the next change of the power.
    const bool lightShort = pentagram.getPower() < pentagram.getMaxPower();
    // Full light gives 0 here, and so takes the same hiding path as a reload time that is not
    // positive.
    const std::int64_t seconds = lightShort ? pentagram.getSecondsToNextReload() : 0;
    if (seconds <= 0) {
        m_more->setVisible(false);
        return;
    }
    if (!m_more->isVisible()) {
        m_more->setVisible(true);
        // Forgetting the last value forces the text to be written again, even if the countdown
        // returns with the same number of seconds it was hidden with.
        m_lastSeconds = 0;
    }
    // Translating and formatting happen once for each new second, not on every frame: a countdown
    // standing at 90 is written once, then again at 89.
    if (seconds != m_lastSeconds) {
        m_lastSeconds = seconds;
        m_more->setText(false, ofFormatStringChecked(Localization::translate("MORE_LIGHT").c_str(),
                                                     formatTimeSpan(timeFormat, seconds, m_more->getTextColor(),
                                                                    TimeDigits::Clock, ColonBlink::Dimmed)));
    }
}
