/*
 * Runs a one-time conversion of saved games, guarded by a config flag. prepare() clears the flag
 * so that the next convert() does its work. convert() sets it only at the end, so a run that
 * returns early is tried again on the next call.
 */
#include "VimbleYorn/VOSaveConverter.h"

#include "core/config/Config.h"
#include "game/GameFlow.h"

namespace {

constexpr int kLoadSave = 0;

void loadAndUnlock(GameFlow& flow, const std::string& name)
{
    if (Game* game = flow.getGame(name)) {
        game->reset(kLoadSave);
        flow.unlockGame(name);
    }
}

} // namespace

void VOSaveConverter::prepare(Config& config)
{
    config.setUInt(kConvertXmasOk, 0);
}

void VOSaveConverter::convert(GameFlow& flow, Config& config)
{
    if (config.getBool(kConvertXmasOk))
        return;
    // Both seasonal games must exist before anything is touched; otherwise the flag stays clear.
    if (flow.getGame("snow") == nullptr || flow.getGame("xmastree") == nullptr)
        return;
    const Game::ElementMap& opened = flow.getOpenedElementNames();
    if (Game* second = flow.getGame("main_game_2")) {
        second->reset(kLoadSave);
        if (second->isCompleted()) {
            // The last argument is true just for a name missing from the opened elements.
            for (const char* name : {"Snow", "Ice"})
                second->openElement(name, 0, !opened.contains(name));
            second->save();
        }
    }
    if (Game* first = flow.getGame("main_game_1")) {
        first->reset(kLoadSave);
        if (first->isCompleted()) {
            loadAndUnlock(flow, "snow");
            loadAndUnlock(flow, "xmastree");
            loadAndUnlock(flow, "firework");
        }
    }
    config.setUInt(kConvertXmasOk, 1);
}
