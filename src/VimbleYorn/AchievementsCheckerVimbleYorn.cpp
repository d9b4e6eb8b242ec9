/*
 * Decides which achievements to unlock from two sources: the cells of the event text, and the
 * state of the games and opened elements. The inputs are gathered first, then the rules run one
 * after another without an early exit, so one check can unlock several ids. Nothing is remembered
 * here, so most ids are passed to unlock again at later checks while their condition holds. A
 * missing game flow makes the rules that depend on it fail quietly.
 */
#include "VimbleYorn/AchievementsCheckerVimbleYorn.h"

#include "achievements/AchievementsMng.h"
#include "core/localization/CSVParser.h"
#include "game/GameFlow.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace {

// The order matters: check uses the same indices for its done flags, so done[0] is main_game_1 and
// done[3] is main_game_4.
constexpr std::array<const char*, 4> kMainGames = {"main_game_1", "main_game_2", "main_game_3", "main_game_4"};

// A quest completed while current unlocks its achievement.
constexpr std::array<std::pair<const char*, const char*>, 5> kQuestAchievements = {{
    {"quest_1", "740512"},
    {"quest_2", "605862"},
    {"quest_3", "844452"},
    {"quest_20th", "610000"},
    {"quest_lost", "610001"},
}};

bool isCompleted(const GameFlow* flow, const char* name)
{
    const Game* game = flow != nullptr ? flow->getGame(name) : nullptr;
    return game != nullptr && game->isCompleted();
}

// A missing game counts as 0 hints, which looks like a perfect result. The rules on hints
// therefore also require a completed game.
int hintsUsed(const GameFlow* flow, const char* name)
{
    const Game* game = flow != nullptr ? flow->getGame(name) : nullptr;
    return game != nullptr ? game->getInt("HINT_USED", 0) : 0;
}

bool allOpened(const Game::ElementMap& opened, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (!opened.contains(name))
            return false;
    }
    return true;
}

} // namespace

void AchievementsCheckerVimbleYorn::check(AchievementsMng& manager, const std::string& eventText,
                                          const Game::ElementMap& openedElements, const Game::GroupMap& openedGroups)
{
    GameFlow* flow = manager.gameFlow();
    Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    const std::size_t n = openedElements.size();
    bool complete = false;
    if (game != nullptr) {
        const auto [found, total] = game->getProgress(false, false, false);
        // Stays false without a current game, so the quest rules cannot fire then.
        complete = found == total;
    }
    const std::string current = flow != nullptr ? flow->getCurrentGameName() : std::string();
    std::array<bool, 4> done{};
    int hintsAll = 0;
    for (std::size_t i = 0; i < kMainGames.size(); ++i) {
        done[i] = isCompleted(flow, kMainGames[i]);
        hintsAll += hintsUsed(flow, kMainGames[i]);
    }
    const int hints1 = hintsUsed(flow, kMainGames[0]);
    const bool doneMedieval = isCompleted(flow, "episode_medieval");
    CSVParser parser(',', '"');
    parser.parseText(eventText);
    const std::string cell0 = parser.cell(0, 0);
    const std::string cell1 = parser.cell(1, 0);
    const std::string cell2 = parser.cell(2, 0);
    const bool mainGame = game != nullptr && game->getGameType() == "main";
    // Restricts a rule to games of type "main"; an element of the same name opened in another kind
    // of game does not count.
    const auto mainOpened = [&](const char* name) { return mainGame && openedElements.contains(name); };

    if (cell0 == "Follower")
        manager.unlock("605982", 0);
    if (complete) {
        for (const auto& [quest, id] : kQuestAchievements) {
            if (current == quest) {
                manager.unlock(id, 0);
                // The quest names differ, so at most one can match.
                break;
            }
        }
    }
    if (cell0 == "Reviewer")
        manager.unlock("605992", 60);
    if (cell0 == "Fan Club Member")
        manager.unlock("605962", 0);
    // Two empty cells are equal as well, hence the test for empty text.
    if (!cell0.empty() && cell0 == cell1)
        manager.unlock("605892", 0);
    // The third cell names an element, which must be open and have a count of exactly 3; 2 or 4
    // does not unlock.
    if (const auto result = openedElements.find(cell2);
        result != openedElements.end() && result->second != nullptr && result->second->getCount() == 3)
        manager.unlock("605872", 0);
    if (n >= 6)
        manager.unlock("605732", 0);
    if (openedGroups.size() >= 10)
        manager.unlock("605742", 0);
    if (mainOpened("Life"))
        manager.unlock("605752", 0);
    if (mainOpened("Human"))
        manager.unlock("605762", 0);
    if (mainOpened("Games"))
        manager.unlock("605812", 0);
    if (done[0])
        manager.unlock("605772", 0);
    if (done[0] && hints1 <= 1)
        manager.unlock("605822", 0);
    if (done[1])
        manager.unlock("605782", 0);
    if (done[2])
        manager.unlock("605792", 0);
    if (done[3])
        manager.unlock("605802", 0);
    // The hints of all four main games are added, though only the fourth has to be completed: 1 +
    // 0 + 1 + 0 = 2 still unlocks, 3 does not.
    if (done[3] && hintsAll <= 2)
        manager.unlock("605942", 0);
    // Counts in any game, unlike the next rule, which requires main_game_4 to be current.
    if (allOpened(openedElements, {"White russian", "Tequila", "Rum", "Absinthe", "B52", "Beer", "Vodka"}))
        manager.unlock("605852", 0);
    if (current == "main_game_4" && allOpened(openedElements, {"Chaos", "Death", "Darkness"}))
        manager.unlock("605832", 0);
    // isDone is asked first, so the recorded reaction is not looked up again once the achievement
    // is done.
    if (openedElements.contains("Philosophers stone") && !manager.isDone("605912") && flow != nullptr &&
        flow->isReactionRecorded("Philosophers stone"))
        manager.unlock("605912", 0);
    if (done[0] && done[1] && done[2] && done[3] && !manager.isDone("605842") && flow != nullptr &&
        flow->isReactionRecorded(""))
        manager.unlock("605842", 0);
    if (n >= 11)
        manager.unlock("605902", 0);
    if (doneMedieval)
        manager.unlock("605922", 0);
}
