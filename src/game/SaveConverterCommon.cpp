/*
 * Brings each game save up to the current save version, one step at a time, after the product's
 * old-save converter has had its turn. A save of version 0 is rebuilt from its start elements,
 * joined by the opened elements of the game it inherits from if there is one, and becomes version
 * 1; the next step turns version 1 into 2. The names of games being upgraded are kept in
 * m_upgrading, so inheritance between games cannot recurse for ever.
 */
#include "game/SaveConverterCommon.h"

#include "core/app/FactoryRegistry.h"
#include "core/config/Config.h"
#include "core/text/OfUtils.h"
#include "game/GameFlow.h"
#include "game/SaveConverter.h"

#include <memory>

namespace {

constexpr int kLoadSave = 0;

} // namespace

void SaveConverterCommon::convertAllGames(GameFlow& flow)
{
    m_flow = &flow;
    // The games map is ordered by name.
    for (const auto& [name, game] : flow.getGames())
        if (game)
            upgradeGame(name, *game);
    m_flow = nullptr;
}

void SaveConverterCommon::upgradeGame(const std::string& name, Game& game)
{
    if (!m_upgrading.insert(name).second)
        return;
    game.clearSaveVersion();
    const int from = game.getSaveVersion();
    while (upgradeStep(game.getSaveVersion(), name, game)) {
    }
    if (from < kCurrentSaveVersion)
        ofLog(OF_NOTICE, "Save conversion: the save of %s went from version %d to %d.", name.c_str(), from,
              game.getSaveVersion());
    m_upgrading.erase(name);
}

bool SaveConverterCommon::upgradeStep(int version, const std::string& name, Game& game)
{
    if (version >= kCurrentSaveVersion)
        return false;
    if (version == 1) {
        game.reset(kLoadSave);
        game.setSaveVersion(kCurrentSaveVersion);
        game.save();
        return false;
    }
    const std::string inheritedName = game.getEpisode() != nullptr ? game.getEpisode()->getInheritProgress() : "";
    // Outside convertAllGames m_flow is null, so the game is rebuilt from its start elements
    // alone.
    Game* inherited = m_flow != nullptr ? m_flow->getGame(inheritedName) : nullptr;
    if (inherited != nullptr && m_upgrading.contains(inheritedName)) {
        ofLog(OF_ERROR, "Save conversion: \"inherit_progress\" of %s leads back to %s; it is rebuilt from its start.",
              name.c_str(), inheritedName.c_str());
        inherited = nullptr;
    }
    if (inherited != nullptr) {
        // Upgraded first, so that the elements taken over come from a save that has been through
        // its own steps.
        upgradeGame(inheritedName, *inherited);
        rebuildFromInherited(game, *inherited);
    } else {
        rebuildFromStart(game);
    }
    return true;
}

void SaveConverterCommon::rebuildFromStart(Game& game)
{
    game.reset(kLoadSave);
    if (const LogicEpisode* episode = game.getEpisode()) {
        for (const std::string& name : episode->getStartElements()) {
            // Start elements the game does not know are skipped; findElement would give null for
            // setInitial below.
            if (game.findElement(name) == nullptr)
                continue;
            game.openElement(name, 0, false);
            game.findElement(name)->setInitial(1);
        }
    }
    game.setSaveVersion(1);
    game.save();
}

void SaveConverterCommon::rebuildFromInherited(Game& game, Game& inherited)
{
    // Opens and saves the start elements first; the inherited ones are added to them and the
    // result is saved again.
    rebuildFromStart(game);
    inherited.reset(kLoadSave);
    for (const auto& entry : inherited.getOpenedElements()) {
        const std::string& name = entry.first;
        if (game.findElement(name) == nullptr)
            continue;
        game.openElement(name, 0, false);
        game.findElement(name)->setInitial(1);
    }
    game.setSaveVersion(1);
    game.save();
}

void runSaveConverters(GameFlow& flow, Config& config, const std::string& gameId, bool afterDownload)
{
    // The result of run is not used: with no old save pending, or a refused one, the per-game
    // upgrade below still runs.
    if (gameId == "VimbleYorn") {
        SaveConverterVO16xTo2x converter(flow);
        SaveConverter::run(converter, config);
    } else if (gameId == "VimbleSkarn") {
        SaveConverterVS14xTo2x converter(flow);
        SaveConverter::run(converter, config);
    }
    std::unique_ptr<SaveConverterCommon> common =
        createByNameOrDefault<SaveConverterCommon>(FactoryRegistry::instance(), gameId + "SaveConverter");
    if (afterDownload)
        common->prepare(config);
    common->convertAllGames(flow);
    common->convert(flow, config);
}
