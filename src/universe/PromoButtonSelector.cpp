/*
 * Collects the direct child buttons of a layout element once, then shows one at a time by a
 * weighted draw. choose() hides the current button, gathers those whose show condition and end
 * time allow it, and makes itself the delegate of the one drawn. A click comes back through
 * onButtonClicked(), which stores a new end time in the settings, and the next choose() reads it
 * under the same key. The clicked button itself stays visible until choose() runs again.
 */
#include "universe/PromoButtonSelector.h"

#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/time/Random.h"
#include "universe/UniverseSettings.h"

#include <algorithm>

namespace {

constexpr char kEndTimePrefix[] = "promo_universe_end_time_";
constexpr char kStatPromoClick[] = "STAT_PROMO_UNIVERSE_BUTTON_CLICK";

} // namespace

std::string PromoButtonSelector::endTimeKey(const std::string& name)
{
    return kEndTimePrefix + name;
}

void PromoButtonSelector::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    ZButton::loadFromXml(basePath, element);
    // A second load must not collect the children again: a button listed twice would count double
    // in the draw.
    if (m_loaded)
        return;
    m_loaded = true;
    for (Widget* child : getChildren()) {
        if (auto* button = dynamic_cast<ZButton*>(child)) {
            m_buttons.push_back(button);
            button->setVisible(false);
        }
    }
}

long PromoButtonSelector::chanceOf(ZButton* button)
{
    if (!button->hasProperty("chance"))
        return 1;
    const std::string& text = button->getProperty("chance");
    const std::optional<long> chance = readNumber<long>(text, 0, kMaxChance);
    if (!chance) {
        ofLog(OF_ERROR, "Promo button \"%s\": chance \"%s\" is no whole number from 0 to %ld; 1 is used.",
              button->getName().c_str(), text.c_str(), kMaxChance);
        return 1;
    }
    return *chance;
}

bool PromoButtonSelector::choose()
{
    // The previous button is replaced only when one was showing, so after a draw that found
    // nothing the last shown button is still remembered.
    if (m_current != nullptr) {
        m_current->setVisible(false);
        m_previous = m_current;
        m_current = nullptr;
    }
    const Config* settings = universe::config();
    const std::int64_t now = universe::lastUpdateTime();
    std::vector<ZButton*> candidates;
    for (ZButton* button : m_buttons) {
        if (!button->evaluateShowIf())
            continue;
        const long endTime = settings != nullptr ? settings->getLong(endTimeKey(button->getName())) : 0;
        if (now < endTime)
            continue;
        // The weight is the number of copies put in: chances of 3 and 1 give four candidates and
        // odds of 3 to 1, and a chance of 0 keeps a button out.
        candidates.insert(candidates.end(), static_cast<std::size_t>(chanceOf(button)), button);
    }
    if (candidates.empty())
        return false;
    // Tells whether the redraw below can end: if the previous button is the sole candidate, it has
    // to be accepted again or the loop would never stop.
    const bool another =
        std::any_of(candidates.begin(), candidates.end(), [this](ZButton* button) { return button != m_previous; });
    ZButton* drawn = nullptr;
    do {
        drawn = candidates[Random::below(static_cast<std::uint32_t>(candidates.size()))];
    } while (drawn == m_previous && another);
    drawn->setVisible(true);
    drawn->setDelegate(this);
    m_current = drawn;
    return true;
}

void PromoButtonSelector::onButtonClicked(ZButton* button)
{
    if (button == nullptr)
        return;
    if (Config* settings = universe::config()) {
        // A timeout set for this button's name wins; zero there falls back to the shared timeout.
        unsigned long period =
            settings->getULong(std::string(cfg::kPromoUniverseButtonTimeout) + "_" + button->getName());
        if (period == 0)
            period = settings->getULong(cfg::kPromoUniverseButtonTimeout);
        settings->setLong(endTimeKey(button->getName()),
                          static_cast<long>(universe::lastUpdateTime()) + static_cast<long>(period));
    }
    std::string name = button->getName();
    dispatchNamedEvent(kEventCommonSendStatCstring, const_cast<char*>(kStatPromoClick),
                       const_cast<char*>(name.c_str()));
    if (m_outer != nullptr)
        m_outer->onButtonClicked(button);
}
