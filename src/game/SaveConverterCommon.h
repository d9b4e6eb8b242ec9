#pragma once

#include "core/app/FactoryObject.h"

#include <set>
#include <string>

class Config;
class Game;
class GameFlow;

// Upgrades every game save to the current save version; a product derives from it for
// conversions of its own. Made by the factory name "<game id>SaveConverter".
class SaveConverterCommon : public im::FactoryObject {
public:
    static constexpr int kCurrentSaveVersion = 2;

    SaveConverterCommon() = default;
    ~SaveConverterCommon() override = default;
    SaveConverterCommon(const SaveConverterCommon&) = delete;
    SaveConverterCommon& operator=(const SaveConverterCommon&) = delete;

    // One step from `version`; true asks for another step.
    virtual bool upgradeStep(int version, const std::string& name, Game& game);
    // Before converting downloaded saves.
    virtual void prepare(Config& config) { }
    // After every game was upgraded.
    virtual void convert(GameFlow& flow, Config& config) { }

    void convertAllGames(GameFlow& flow);
    void upgradeGame(const std::string& name, Game& game);

protected:
    void rebuildFromStart(Game& game);
    void rebuildFromInherited(Game& game, Game& inherited);

    GameFlow* m_flow = nullptr; // set for the length of convertAllGames
    // Games being upgraded: an "inherit_progress" cycle ends at a game already on the way.
    std::set<std::string> m_upgrading;
};

// The calling order of the start-up and of every cloud download: the old-save converter of
// the game identifier, then "<game id>SaveConverter" (a plain SaveConverterCommon when the
// name is not registered) with prepare (after a download only), convertAllGames and convert.
void runSaveConverters(GameFlow& flow, Config& config, const std::string& gameId, bool afterDownload);
