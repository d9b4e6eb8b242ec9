#include "social/GameSocialNetwork.h"

#include "achievements/Achievement.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"

GameSocialNetwork::GameSocialNetwork()
{
    listen(kEventAchievement);
    listen(kEventGamecenterOpen);
    listen(kEventGamecenterLeaderboardOpen);
    listen(kEventGamecenterReportScore);
    listen(kEventGamecenterConnect);
}

std::string GameSocialNetwork::leaderboardCategory(const std::string& name)
{
    if (name == "matchtrix")
        return "500202";
    if (name == "bejoined")
        return "500212";
    return name;
}

bool GameSocialNetwork::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    const std::string& name = event->name;
    if (name == kEventAchievement) {
        const Achievement* achievement = event->paramAs<Achievement>();
        if (achievement != nullptr && achievement->done)
            reportAchievement(achievement->openfeintid, achievement->percentComplete);
    } else if (name == kEventGamecenterOpen) {
        showAchievements();
    } else if (name == kEventGamecenterLeaderboardOpen) {
        if (const Json* json = event->paramAs<Json>())
            showLeaderboard(leaderboardCategory(json->get("name").toString()));
    } else if (name == kEventGamecenterReportScore) {
        if (const Json* json = event->paramAs<Json>())
            reportScore(json->get("score").asInt(), json->get("name").toString());
    } else if (name == kEventGamecenterConnect) {
        if (event->hasParam(EventParamKind::Json))
            showAchievements();
        else
            signIn(event);
    }
    return false;
}
