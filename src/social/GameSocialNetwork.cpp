/*
 * Maps the game's events to the platform operations that derived classes implement. The
 * constructor subscribes, and processEvent picks the operation by event name, reads the parameter
 * in the form that event carries and answers false.
 */
#include "social/GameSocialNetwork.h"

#include "achievements/Achievement.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"

#include <vector>

GameSocialNetwork::GameSocialNetwork()
{
    listen(kEventAchievement);
    listen(kEventGamecenterOpen);
    listen(kEventGamecenterLeaderboardOpen);
    listen(kEventGamecenterReportScore);
    listen(kEventGamecenterConnect);
}

// Names other than the two listed pass through unchanged, so an empty name stays empty and a ready
// category can be given directly.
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
        // Progress short of done is not reported.
        if (achievement != nullptr && achievement->done)
            reportAchievement(achievement->openfeintid, achievement->percentComplete);
    } else if (name == kEventGamecenterOpen) {
        showAchievements();
    } else if (name == kEventGamecenterLeaderboardOpen) {
        // A list names the board by its first entry; a JSON by "name"; none opens the default.
        std::string board;
        // The kind is tested first, so the list can be read without a null check; an empty list
        // leaves the board empty.
        if (event->hasParam(EventParamKind::TextList)) {
            const auto* list = event->paramAs<std::vector<std::string>>();
            if (!list->empty())
                board = list->front();
        } else if (const Json* json = event->paramAs<Json>())
            board = json->get("name").toString();
        showLeaderboard(leaderboardCategory(board));
    } else if (name == kEventGamecenterReportScore) {
        // A score without a board has nowhere to go.
        if (const Json* json = event->paramAs<Json>(); json != nullptr && !json->get("name").toString().empty())
            reportScore(json->get("score").asInt(), json->get("name").toString());
    } else if (name == kEventGamecenterConnect) {
        // The same event has two meanings: with a JSON parameter it opens the achievements,
        // without one it asks for a sign-in.
        if (event->hasParam(EventParamKind::Json))
            showAchievements();
        else
            signIn(event);
    }
    return false;
}
