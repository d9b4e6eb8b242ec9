#pragma once

#include "game/Game.h"
#include "game/GameServices.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Stands in for the game flow and the other services a Game calls. Installs itself for
// its lifetime, answers from plain fields and records what the game reports.
class FakeGameServices : public GameServices {
public:
    FakeGameServices() { GameServices::setInstance(this); }
    ~FakeGameServices() override { GameServices::setInstance(nullptr); }
    FakeGameServices(const FakeGameServices&) = delete;
    FakeGameServices& operator=(const FakeGameServices&) = delete;

    struct Completion {
        std::string kind;
        std::string id;
        bool operator==(const Completion&) const = default;
    };

    std::map<std::string, Game*> games; // not owned
    Game* currentGame = nullptr;
    std::vector<Game::ReactionInfo> mainReactions;
    std::uint32_t openedCount = 0;
    std::uint32_t totalCount = 0;
    std::string startGameName;
    // The stop game of the last countOpenedElements.
    std::string countedUpTo;
    // Answers of sumReactionProperty by property name; 0 for others.
    std::map<std::string, std::int32_t> propertySums;
    std::uint32_t pentagramType = 3;
    std::uint8_t pentagramPower = 0;
    std::uint8_t pentagramStep = 0;
    std::int64_t lastUpdateTime = 1'700'000'000;
    std::vector<Completion> completions;
    // Empty: byte order of the names; otherwise the reverse of it, so tests see the hook.
    bool reverseAlphabet = false;

    Game* getGame(const std::string& name) override
    {
        auto it = games.find(name);
        return it != games.end() ? it->second : nullptr;
    }
    Game* getCurrentGame() override { return currentGame; }
    void recordMainReaction(Game&, const Game::ReactionInfo& record) override { mainReactions.push_back(record); }
    std::pair<std::uint32_t, std::uint32_t> countOpenedElements(const std::string& stopGame, bool) override
    {
        countedUpTo = stopGame;
        return {openedCount, totalCount};
    }
    std::string getStartGameName() override { return startGameName; }
    std::int32_t sumReactionProperty(const std::string& property) override
    {
        auto it = propertySums.find(property);
        return it != propertySums.end() ? it->second : 0;
    }
    std::uint32_t getPentagramType() override { return pentagramType; }
    std::uint8_t getPentagramPower() override { return pentagramPower; }
    std::uint8_t getPentagramStep() override { return pentagramStep; }
    std::int64_t getLastUpdateTime() override { return lastUpdateTime; }
    void postCompleted(const std::string& kind, const std::string& id) override { completions.push_back({kind, id}); }
    bool compareByAlphabet(const std::string& a, const std::string& b) override
    {
        return reverseAlphabet ? b < a : a < b;
    }
};

} // namespace testsupport
