/*
 * Turns the tree's button commands into a started episode, a confirmation box or a locked-episode
 * call. The name a box asks about waits in m_selected between processCommand, which opens the box
 * under a tag, and dialogClosed, which reads the tag and the answer to play or reset. A confirmed
 * reset sends its game back through processCommand, so the completed and can-be-opened checks run
 * again before play starts it.
 */
#include "progress/menus/TreeMainGame.h"

#include "core/app/Application.h"
#include "core/events/EventBus.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GamePackages.h"
#include "game/LogicEpisode.h"
#include "progress/ProgressServices.h"
#include "progress/ProgressText.h"
#include "progress/menus/QuestsMenu.h"

void TreeMainGame::onShow()
{
    Layout::onShow();
    // The event carries the address of m_selected, not a copy, and goes out once the base class
    // has done its own onShow.
    dispatchNamedEvent(kWillAppearEvent, this, &m_selected);
}

void TreeMainGame::play(const std::string& name, const std::string& transition)
{
    // The planet is marked before the start is requested; without an application only the mark is
    // skipped.
    if (Application* application = Application::instance())
        application->markFirstShowPlanet(name);
    episodelist::play(name, transition);
}

bool TreeMainGame::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    ProgressServices& services = ProgressServices::instance();
    if (command == "show_reset") {
        episodelist::toggleReset();
        return true;
    }
    if (command == "reset") {
        if (!params.empty()) {
            // Stored before the box opens, because dialogClosed is given only the dialog and the
            // tag.
            m_selected = params[0];
            // Every main game at once: nothing is left to take over.
            const std::string key = m_selected == kAllMainGames ? std::string("MESSAGEBOX_RESET_CONFIRM")
                                                                : resetConfirmKey(services.getGameFlow(), m_selected,
                                                                                  "MESSAGEBOX_RESET_CONFIRM");
            services.showMessageBox(this, kResetTag, key, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        }
        return true;
    }
    if (command != "play_episode" || params.empty())
        return false;
    // From here on the command returns false on every path, even after a question was asked or an
    // episode started.
    GameFlow* flow = services.getGameFlow();
    if (flow == nullptr)
        return false;
    Game* game = flow->getGame(params[0]);
    if (game != nullptr && game->isCompleted()) {
        m_selected = params[0];
        services.showMessageBox(this, kCompletedTag, "TREE_MAIN_GAME_CLICKED_COMPLETED_EPISODE", "MESSAGEBOX_YES",
                                "MESSAGEBOX_NO");
        return false;
    }
    // "main_game" stands for whichever game the flow starts with: if that is "main_game_2", the
    // lookup, the check and the start all use "main_game_2".
    const std::string name = params[0] == kAllMainGames ? flow->getStartGameName() : params[0];
    game = flow->getGame(name);
    if (game == nullptr)
        return false;
    if (game->canBeOpened())
        play(name, episodelist::param(params, 1));
    else
        onEpisodeLocked(name);
    return false;
}

void TreeMainGame::dialogClosed(Dialog* dialog, unsigned tag)
{
    ProgressServices& services = ProgressServices::instance();
    const std::optional<int> result = services.getMessageBoxResult(dialog);
    // The mana question is recognised by its dialog id before the tag is looked at, and needs no
    // selected game.
    if (dialog != nullptr && dialog->getDialogId() == kNoManaId) {
        if (result && *result == 1)
            services.changeLayout("ShopMoney", "");
        return;
    }
    if (!result || *result != 1 || m_selected.empty())
        return;
    if (tag == kCompletedTag) {
        // Calls play directly: processCommand would find the game still completed and ask the same
        // question again.
        play(m_selected, "");
        return;
    }
    if (tag != kResetTag)
        return;
    GameFlow* flow = services.getGameFlow();
    if (flow == nullptr)
        return;
    if (m_selected == kAllMainGames) {
        const GamePackages& packages = flow->getGamePackages();
        for (const auto& [name, game] : flow->getGames()) {
            const LogicEpisode* episode = packages.findEpisode(name);
            if (episode != nullptr && episode->getGameType() == "main")
                flow->resetGame(name);
        }
        // The group name is no single game, so the steps below continue with the first main game.
        m_selected = kFirstMainGame;
    }
    flow->resetGame(m_selected);
    flow->switchToGame(m_selected);
    processCommand("play_episode", {m_selected});
}
