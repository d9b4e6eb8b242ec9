/*
 * Passes requests to the platform service, dropping reports unless the last sign-in answer carried
 * no error.
 */
#include "social/GameCenterManager.h"

void GameCenterManager::authenticateLocalPlayer()
{
    m_signedIn = false;
    // The callback holds a plain pointer to this manager, which must still exist when the answer
    // comes.
    m_service.authenticate([this](const std::string& error) { authenticateHandler(error); });
}

void GameCenterManager::reportScore(std::int64_t score, const std::string& category)
{
    if (m_signedIn)
        m_service.reportScore(score, category);
}

void GameCenterManager::reportAchievement(const std::string& identifier, float percent, bool banner)
{
    if (m_signedIn)
        (void)m_service.reportAchievement(identifier, static_cast<double>(percent), banner);
}

void GameCenterManager::showLeaderboards(const std::string& category)
{
    m_service.showLeaderboard(category.empty() ? std::nullopt : std::optional<std::string>(category));
}

void GameCenterManager::showAchievements()
{
    m_service.showAchievements();
}
