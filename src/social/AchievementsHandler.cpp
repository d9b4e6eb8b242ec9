/*
 * Translates achievement ids for the platform service and passes everything else to the manager
 * unchanged. The id table is read once at construction.
 */
#include "social/AchievementsHandler.h"

#include "core/text/PlistReader.h"

namespace {

constexpr std::string_view kGroupPrefix = "grp.";

} // namespace

AchievementsHandler::AchievementsHandler(GameCenterManager& manager)
    : m_manager(manager), m_ids(PlistReader().getDictionary(kTableFile))
{
}

std::string AchievementsHandler::gameCenterId(const std::string& id) const
{
    const auto found = m_ids.find(id);
    const std::string& mapped = found != m_ids.end() ? found->second : id;
    // Only a value that already has the prefix is used. An id "first" mapped to "grp.one" gives
    // "grp.one"; mapped to "one", or not mapped, it gives "grp.first".
    if (mapped.starts_with(kGroupPrefix))
        return mapped;
    return std::string(kGroupPrefix) + id;
}

void AchievementsHandler::reportAchievement(const std::string& id, float percent)
{
    m_manager.reportAchievement(gameCenterId(id), percent);
}

void AchievementsHandler::reportScore(std::int64_t score, const std::string& category)
{
    m_manager.reportScore(score, category);
}

void AchievementsHandler::showAchievements()
{
    m_manager.showAchievements();
}

void AchievementsHandler::showLeaderboard(const std::string& category)
{
    m_manager.showLeaderboards(category);
}
