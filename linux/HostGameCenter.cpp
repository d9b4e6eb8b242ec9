#include "linux/HostGameCenter.h"

#include "core/text/OfUtils.h"

namespace host {

namespace {

constexpr char kNoGameCenter[] = "Game Center is not available on this host";

} // namespace

void HostGameCenter::logAbsent()
{
    if (m_logged)
        return;
    m_logged = true;
    ofLog(OF_NOTICE, "%s", kNoGameCenter);
}

void HostGameCenter::authenticate(AuthenticateCallback callback)
{
    logAbsent();
    if (callback)
        callback(kNoGameCenter);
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
    logAbsent();
}

void HostGameCenter::showAchievements()
{
    logAbsent();
}

} // namespace host
