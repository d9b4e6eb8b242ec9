/*
 * Works out a whole percent from a found and a total count, taken from one named game or from the
 * services' overall count, and compares it with the loaded threshold.
 */
#include "game/conditions/ProgressPercents.h"

#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "game/Game.h"
#include "game/GameServices.h"

#include <tinyxml.h>

namespace Conditions {

void ProgressPercents::load(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    m_percents = getAttrInt(element, "percents", m_percents);
    if (const char* game = element->Attribute("game"))
        m_game = game;
    LogicCondition::load(element);
}

std::int32_t ProgressPercents::getPercent() const
{
    GameServices& services = GameServices::instance();
    std::uint64_t found = 0;
    std::uint64_t total = 0;
    if (!m_game.empty()) {
        Game* game = services.getGame(m_game);
        if (game == nullptr)
            return 0;
        const auto progress = game->getProgress(false, false, false);
        found = progress.first;
        total = progress.second;
    } else {
        const auto counts = services.countOpenedElements(std::string(), true);
        found = counts.first;
        total = counts.second;
    }
    if (total == 0)
        return 0;
    // Multiplied before dividing, as found / total alone would give 0 below the total. 249 of 250
    // gives 99, so a threshold of 100 is not met by rounding.
    return static_cast<std::int32_t>(found * 100 / total);
}

bool ProgressPercents::check()
{
    // A threshold of 0 or less, as when the attribute is missing, does not hold.
    return m_percents > 0 && getPercent() >= m_percents;
}

std::string ProgressPercents::getProgressText()
{
    return ofFormatString("%02d", static_cast<int>(getPercent()));
}

} // namespace Conditions
