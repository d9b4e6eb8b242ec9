/*
 * Passes the error text to the sign-in callback before authenticate returns, and lets scores and
 * achievements go without a log line.
 */
#include "linux/HostGameCenter.h"

namespace host {

void HostGameCenter::authenticate(AuthenticateCallback callback)
{
    m_notice.log();
    if (callback)
        callback(kAbsent);
}

void HostGameCenter::reportScore(std::int64_t, const std::string&)
{
}

bool HostGameCenter::reportAchievement(const std::string&, double, bool)
{
    return false;
}

void HostGameCenter::showLeaderboard(const std::optional<std::string>&)
{
    m_notice.log();
}

void HostGameCenter::showAchievements()
{
    m_notice.log();
}

} // namespace host
