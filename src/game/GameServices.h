#pragma once

#include "game/Game.h"

#include <cstdint>
#include <string>
#include <utility>

// What a Game asks of the play controller (GameFlow), the application and the screens'
// services: other games, the reactions record of the main chain, element counts over the
// main chain, the pentagram, the update time, the social layer and the alphabet order.
// The game flow installs the real answers; every default here is the answer while none
// is installed.
class GameServices {
public:
    virtual ~GameServices() = default;

    // The installed services, or the defaults; never null.
    static GameServices& instance();
    // Not owned; null goes back to the defaults.
    static void setInstance(GameServices* services);

    // GameFlow::getGame: null for an empty or unknown name.
    virtual Game* getGame(const std::string& name) { return nullptr; }
    // GameFlow::getCurrentGame.
    virtual Game* getCurrentGame() { return nullptr; }
    // GameFlow::recordMainReaction: every reaction a game records.
    virtual void recordMainReaction(Game& game, const Game::ReactionInfo& record) { }
    // GameFlow::countOpenedElements: (opened, total) over the main chain up to the stop
    // game; the Start elements count with includeStart.
    virtual std::pair<std::uint32_t, std::uint32_t> countOpenedElements(const std::string& stopGame, bool includeStart)
    {
        return {0, 0};
    }
    // GameFlow::getStartGameName: the game the main chain starts from.
    virtual std::string getStartGameName() { return ""; }
    // GameFlow::sumReactionProperty: over the reactions made in every game, the values of
    // the property with action "+" added and with "-" subtracted.
    virtual std::int32_t sumReactionProperty(const std::string& property) { return 0; }
    // GameFlow::getPentagramType, getPentagramPower, getPentagramStep; type 3 is unlimited.
    virtual std::uint32_t getPentagramType() { return 3; }
    virtual std::uint8_t getPentagramPower() { return 0; }
    virtual std::uint8_t getPentagramStep() { return 0; }
    // Application::getLastUpdateTime: wall-clock seconds of the last frame.
    virtual std::int64_t getLastUpdateTime();
    // SocialShareHelper::postCompleted: kind "episode", "puzzle" or "quest" and the id.
    virtual void postCompleted(const std::string& kind, const std::string& id) { }
    // compareByAlphabet: a is listed before b in the current language's alphabet (byte
    // order of the names while no Localization exists).
    virtual bool compareByAlphabet(const std::string& a, const std::string& b);
};
