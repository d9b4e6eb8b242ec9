/*
 * Shows which puzzles are completed and starts, replays or resets them. Each show refreshes the
 * tiles from their games. A replay or reset needs a confirmation, so the command only stores the
 * game's name in m_pending and opens a box; dialogClosed() later finishes the stored action, told
 * apart by the box's tag.
 */
#include "puzzles/PuzzlesMenu.h"

#include "game/Game.h"
#include "game/GameFlow.h"
#include "progress/ProgressServices.h"
#include "progress/menus/QuestsMenu.h"
#include "render/widgets/ZButton.h"

namespace {

GameFlow* menuFlow()
{
    return ProgressServices::instance().getGameFlow();
}

Game* findGame(const std::string& name)
{
    GameFlow* flow = menuFlow();
    return flow != nullptr && !name.empty() ? flow->getGame(name) : nullptr;
}

} // namespace

PuzzlesMenu::~PuzzlesMenu()
{
    ProgressServices::instance().forgetDialogDelegate(this);
}

void PuzzlesMenu::onShow()
{
    Layout::onShow();
    refreshEpisodes();
    if (GameFlow* flow = menuFlow())
        flow->clearNewFlag("puzzle");
}

void PuzzlesMenu::refreshEpisodes()
{
    Widget* tiles = findChild("puzzles", true);
    if (tiles == nullptr)
        return;
    for (Widget* tile : tiles->getChildren()) {
        const std::string name = tile->getString("game", "");
        if (name.empty())
            continue;
        // A tile naming no game keeps its look.
        const Game* game = findGame(name);
        if (game == nullptr)
            continue;
        // Both looks are written each time, so a tile whose puzzle was reset loses its "ready"
        // state at the next refresh.
        const bool completed = game->isCompleted();
        if (Widget* ready = tile->findChild("ready"))
            ready->setVisible(completed);
        if (auto* play = dynamic_cast<ZButton*>(tile->findChild("play")))
            play->setState(completed ? "ready" : "");
    }
}

void PuzzlesMenu::startEpisode(const std::string& name, const std::string& transition)
{
    if (GameFlow* flow = menuFlow())
        flow->switchToGame(name);
    episodelist::play(name, transition);
}

bool PuzzlesMenu::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    ProgressServices& services = ProgressServices::instance();
    if (command == "play_episode") {
        if (params.empty())
            return true;
        // A name of no game starts nothing.
        const Game* game = findGame(params[0]);
        if (game == nullptr)
            return true;
        if (game->isCompleted()) {
            // The closing box brings only its dialog and tag, so the name has to be kept here
            // until then.
            m_pending = params[0];
            services.showMessageBox(this, kReplayTag, "PUZZLE_GAME_CLICKED_COMPLETED_EPISODE", "MESSAGEBOX_YES",
                                    "MESSAGEBOX_NO");
        } else {
            startEpisode(params[0], episodelist::param(params, 1));
        }
        return true;
    }
    if (command == "show_reset") {
        episodelist::toggleReset();
        return true;
    }
    if (command == "reset") {
        // A name of no game gives false here, while "play_episode" answers true for it.
        if (params.empty() || findGame(params[0]) == nullptr)
            return false;
        m_pending = params[0];
        services.showMessageBox(this, kResetTag, "PUZ_MSG_RESET_CONFIRM", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        return true;
    }
    if (command == "refresh")
        onShow();
    return false;
}

void PuzzlesMenu::dialogClosed(Dialog* dialog, unsigned tag)
{
    const std::optional<int> result = ProgressServices::instance().getMessageBoxResult(dialog);
    // Only result 1 goes on. Another result, none at all or an empty stored name changes nothing.
    if (!result || *result != 1 || m_pending.empty())
        return;
    if (tag == kResetTag) {
        if (GameFlow* flow = menuFlow())
            flow->resetGame(m_pending);
        // Going through the command tests the completion anew: a game that the reset left
        // uncompleted starts without a second question.
        processCommand("play_episode", {m_pending});
    } else if (tag == kReplayTag) {
        startEpisode(m_pending, "");
    }
}
