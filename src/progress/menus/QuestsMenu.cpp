/*
 * Handles the commands of the quest list, asking the player before a reset or before entering a
 * completed episode. Such a command stores the game in m_selected and opens a message box;
 * dialogClosed() later uses the box's tag to tell which question was answered and acts on the
 * stored name. A game that is not completed starts at once. The helpers in episodelist send the
 * commands and read optional parameters.
 */
#include "progress/menus/QuestsMenu.h"

#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "progress/ProgressServices.h"

namespace episodelist {

void play(const std::string& game, const std::string& transition)
{
    if (!CommandHandlerRegistry::instance().dispatch(CommandBinding("play_episode", {game, transition, "1"}, "")))
        ofLog(OF_WARNING, "Episode list: nobody handles \"play_episode\"; %s is not started.", game.c_str());
}

void toggleReset()
{
    CommandHandlerRegistry::instance().dispatch(CommandBinding("toggle", {}, "reset"));
}

const std::string& param(const std::vector<std::string>& params, std::size_t index)
{
    // Static because a reference is returned: it must outlive the call when the index lies past
    // the end.
    static const std::string empty;
    return index < params.size() ? params[index] : empty;
}

} // namespace episodelist

void QuestsMenu::onShow()
{
    Layout::onShow();
    if (GameFlow* flow = ProgressServices::instance().getGameFlow())
        flow->clearNewFlag("quest");
}

bool QuestsMenu::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    ProgressServices& services = ProgressServices::instance();
    if (command == "show_reset") {
        episodelist::toggleReset();
        return true;
    }
    if (command == "reset") {
        if (params.empty())
            return false;
        // Kept for dialogClosed(), which receives only the dialog and the tag, not the game.
        m_selected = params[0];
        const std::string& key = episodelist::param(params, 1);
        services.showMessageBox(this, kResetTag, key.empty() ? "MESSAGEBOX_RESET_CONFIRM_QUEST" : key, "MESSAGEBOX_YES",
                                "MESSAGEBOX_NO");
        return true;
    }
    if (command == "play_episode") {
        if (params.empty())
            return false;
        GameFlow* flow = services.getGameFlow();
        Game* game = flow != nullptr ? flow->getGame(params[0]) : nullptr;
        if (game == nullptr)
            return false;
        if (game->isCompleted()) {
            m_selected = params[0];
            services.showMessageBox(this, kCompletedTag,
                                    game->getGameType() == "puzzle" ? "PUZZLE_GAME_CLICKED_COMPLETED_EPISODE"
                                                                    : "QUEST_GAME_CLICKED_COMPLETED_EPISODE",
                                    "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        } else {
            episodelist::play(params[0], episodelist::param(params, 1));
        }
        return false;
    }
    if (command == "refresh")
        onShow();
    return false;
}

void QuestsMenu::dialogClosed(Dialog* dialog, unsigned tag)
{
    ProgressServices& services = ProgressServices::instance();
    const std::optional<int> result = services.getMessageBoxResult(dialog);
    // Only result 1 goes on; a box without a result, or an answer with no game stored, changes
    // nothing.
    if (!result || *result != 1 || m_selected.empty())
        return;
    if (tag == kCompletedTag) {
        episodelist::play(m_selected, "");
    } else if (tag == kResetTag) {
        if (GameFlow* flow = services.getGameFlow())
            flow->resetGame(m_selected);
        // Takes the same path as picking the episode in the list, so a game that still counts as
        // completed would bring up the other question instead of starting. It must follow the
        // reset, since that path checks the completion.
        processCommand("play_episode", {m_selected});
    }
}
