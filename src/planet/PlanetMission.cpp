/*
 * Holds the state of one planet mission: its target name, completion, show and end stamps, and the
 * reward pack derived from its id and reaction number. Times are compared with the last update
 * time of PlanetServices, not with a clock read here. The reward pack is not saved; load()
 * rebuilds it once the reaction number is known.
 */
#include "planet/PlanetMission.h"

#include "core/text/NumberReader.h"
#include "core/text/XmlReaders.h"
#include "planet/PlanetServices.h"
#include "planet/ProgressBonusRule.h"

#include <tinyxml.h>

#include <algorithm>
#include <limits>

namespace {

// A missing or empty child gives 0 without a report; the item text names the stamp and mission for
// the number reader.
std::int64_t readStamp(const TiXmlElement* parent, const char* child, const std::string& id)
{
    const std::string text = getElementText(parent->FirstChildElement(child), "");
    if (text.empty())
        return 0;
    const std::string item = std::string(child) + " of mission " + id;
    return readNumberOr<std::int64_t>(text, 0, NumberSource{xmlFileName(parent), item}, 0);
}

} // namespace

PlanetMission::PlanetMission(std::string id, int reactionNumber, const Json* info)
    : m_id(std::move(id)), m_reactionNumber(reactionNumber), m_info(info)
{
}

// True only on the call that completes the mission, so a caller can act on it once. The name must
// equal the id exactly, including case.
bool PlanetMission::checkTarget(const std::string& name)
{
    if (m_complete)
        return false;
    m_complete = name == m_id;
    return m_complete;
}

void PlanetMission::markShown()
{
    m_lastShowTime = PlanetServices::instance().getLastUpdateTime();
}

// Never negative: with an end of 160, a time of 100 leaves 60, and 160 or later leaves 0.
std::int64_t PlanetMission::remainingTime() const
{
    const std::int64_t now = PlanetServices::instance().getLastUpdateTime();
    return now < m_endTime ? m_endTime - now : 0;
}

void PlanetMission::buildRewardPack()
{
    m_rewardPackName = ProgressBonusRule::kMissions.makePack(m_id, m_reactionNumber);
}

void PlanetMission::save(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    element->SetAttribute("id", m_id);
    element->SetAttribute("complete", m_complete ? 1 : 0);
    element->SetAttribute("reaction_number", m_reactionNumber);
    // 64-bit stamps: a 32-bit print would wrap in 2038.
    addXmlText(addXmlElement(element, "LastShowTime"), std::to_string(m_lastShowTime));
    addXmlText(addXmlElement(element, "EndTime"), std::to_string(m_endTime));
}

// The id is not read back; it stays the one given to the constructor. Missing values fall back to
// incomplete and 0, overwriting what was there.
void PlanetMission::load(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    m_complete = getAttrBool(element, "complete", false);
    // Sizes the reward: never negative.
    m_reactionNumber = std::max(0, getAttrInt(element, "reaction_number", 0));
    m_lastShowTime = readStamp(element, "LastShowTime", m_id);
    m_endTime = readStamp(element, "EndTime", m_id);
    // Must follow the reaction number, from which the pack is made.
    buildRewardPack();
}
