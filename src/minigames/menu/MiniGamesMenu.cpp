/*
 * Keeps the menu's score labels and its play or locked signs in step with the games' state, and
 * carries out the commands of its buttons. Showing the screen refreshes it and starts listening
 * for the unlock event, which refreshes it again until the screen is deactivated. A reset takes
 * two steps: requestReset asks the question and keeps the game's name in m_pendingReset, then
 * dialogClosed reads the answer, resets the game through the game flow and sends itself the play
 * command.
 */
#include "minigames/menu/MiniGamesMenu.h"

#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/Event.h"
#include "core/text/StringUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "minigames/matchtrix/MiniGameBestScore.h"
#include "progress/ProgressServices.h"
#include "render/widgets/Label.h"
#include "screens/ZMessageBox.h"

namespace {

constexpr char kGameUnlocked[] = "e_game_unlocked";

} // namespace

MiniGamesMenu::~MiniGamesMenu()
{
    unlistenAll();
    // A message box opened by requestReset has this menu as its delegate; closing it after the
    // menu is gone would call dialogClosed on a destroyed object.
    ProgressServices::instance().forgetDialogDelegate(this);
}

void MiniGamesMenu::onShow()
{
    Layout::onShow();
    refresh();
    listen(kGameUnlocked);
}

void MiniGamesMenu::onDeactivate()
{
    Layout::onDeactivate();
    unlistenAll();
}

void MiniGamesMenu::refresh()
{
    refreshGame("matchtrix", "mt_score_value", "play_matchtrix", "locked_matchtrix");
    if (Widget* reset = findChild("btn_reset_mt", true))
        reset->setVisible(false);
    refreshGame("bejoined", "bej_score_value", "play_bejoined", "locked_bejoined");
}

void MiniGamesMenu::refreshGame(const std::string& name, const char* scoreLabel, const char* play, const char* locked)
{
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    // Without a game flow or a game of this name, the score label keeps its text and the game is
    // treated as locked.
    const Game* game = flow != nullptr ? flow->getGame(name) : nullptr;
    bool unlocked = false;
    if (game != nullptr) {
        setScoreLabel(dynamic_cast<Label*>(findChild(scoreLabel, true)), game);
        unlocked = game->isUnlocked();
    }
    Widget* playSign = findChild(play, true);
    Widget* lockedSign = findChild(locked, true);
    // The signs change only as a pair: when either widget is missing, the other one keeps its
    // visibility.
    if (playSign != nullptr && lockedSign != nullptr) {
        playSign->setVisible(unlocked);
        lockedSign->setVisible(!unlocked);
    }
}

void MiniGamesMenu::setScoreLabel(Label* label, const Game* game)
{
    // The label reads "best score": the saved run's score alone drops after a game over.
    if (label != nullptr && game != nullptr)
        label->setText(true, std::to_string(MiniGameBestScore::of(game)));
}

bool MiniGamesMenu::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    ProgressServices& services = ProgressServices::instance();
    if (command == "layout" || command == "play") {
        // Without a screen name there is nowhere to go.
        if (params.empty())
            return false;
        // Only "layout" hands on a second parameter: {"a", "b"} gives ("a", "b") for "layout" but
        // ("a", "") for "play".
        services.changeLayout(params[0], command == "layout" && params.size() > 1 ? params[1] : "");
        return true;
    }
    if (command == "reset") {
        if (params.empty())
            return false;
        requestReset(params[0]);
        return true;
    }
    return false;
}

void MiniGamesMenu::requestReset(const std::string& widgetName)
{
    const Widget* button = findChild(widgetName, true);
    if (button == nullptr)
        return;
    ProgressServices::instance().showMessageBox(this, kResetTag, button->getString("msg", ""), "MESSAGEBOX_YES",
                                                "MESSAGEBOX_NO");
    // There is one slot, so a later request replaces the name kept by an earlier one.
    m_pendingReset = button->getString("game", "");
}

void MiniGamesMenu::dialogClosed(Dialog* dialog, unsigned)
{
    // Another kind of dialog leaves m_pendingReset as it is.
    if (dynamic_cast<ZMessageBox*>(dialog) == nullptr)
        return;
    CommandHandlerRegistry& handlers = CommandHandlerRegistry::instance();
    // Both commands go out before the answer is looked at, so a refusal sends them too.
    handlers.dispatch(CommandBinding("hide", {}, "reset_anim"));
    handlers.dispatch(CommandBinding("show", {}, "leader_anim"));
    // Taken out and cleared before anything else happens, so that a refused reset leaves no name
    // behind for a later box.
    const std::string game = m_pendingReset;
    m_pendingReset.clear();
    if (ProgressServices::instance().getMessageBoxResult(dialog) == 1 && !game.empty()) {
        // The reset uses the lower-case name while "play" gets it as written: "MatchTrix" resets
        // "matchtrix" and opens "MatchTrix". Without a game flow the reset is skipped, but "play"
        // is still sent.
        if (GameFlow* flow = ProgressServices::instance().getGameFlow())
            flow->resetGame(toLower(game));
        processCommand("play", {game});
    }
}

bool MiniGamesMenu::processEvent(Event* event)
{
    if (event->name == kGameUnlocked)
        refresh();
    return false;
}
