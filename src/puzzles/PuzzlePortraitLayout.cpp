/*
 * Runs the portrait puzzle screen: the target is read at show and published at deactivation, and
 * each activation offers the win box and then sets the status bar to the log or the main pane.
 * Message box commands are answered before the base screen sees them, and the win box's tag
 * decides which dialogs get the icon and the follow-up.
 */
#include "puzzles/PuzzlePortraitLayout.h"

#include "game/Game.h"
#include "progress/ProgressServices.h"
#include "progress/statusbar/StatusBarControl.h"
#include "screens/PaneControllerWidget.h"

PuzzlePortraitLayout::~PuzzlePortraitLayout()
{
    ProgressServices::instance().forgetDialogDelegate(this);
}

void PuzzlePortraitLayout::onShow()
{
    LayoutGroups::onShow();
    readTarget();
}

void PuzzlePortraitLayout::onActivate()
{
    LayoutGroups::onActivate();
    if (shouldShowWinDialog())
        showWinDialog();
    showLogWhenSolved();
}

void PuzzlePortraitLayout::showLogWhenSolved()
{
    // As the landscape screen turns its left side to the log: a solved puzzle tells what
    // happened in the status bar's log, an unsolved one (after an undo) shows its target again.
    auto* control = dynamic_cast<StatusBarControl*>(findChild("status_control", true));
    // A missing status bar gives a null controller too, so the one test below covers both cases.
    const PaneControllerWidget* panes = control != nullptr ? control->getController() : nullptr;
    if (panes == nullptr || panes->findPane("log") == nullptr)
        return;
    const Game* game = currentGame();
    // No current game counts as unsolved and asks for "main".
    const std::string wanted = game != nullptr && game->isCompleted() ? "log" : "main";
    // An activation that finds the wanted pane already open leaves it alone.
    if (panes->getCurrentPane() != wanted)
        control->change(wanted, "");
}

void PuzzlePortraitLayout::onDeactivate()
{
    publishTarget();
    LayoutGroups::onDeactivate();
}

void PuzzlePortraitLayout::onHide()
{
    LayoutGroups::onHide();
}

bool PuzzlePortraitLayout::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (const std::optional<bool> answer = processMessageBoxCommand(command, params))
        return *answer;
    return LayoutGroups::processCommand(command, params);
}

void PuzzlePortraitLayout::dialogShown(Dialog* dialog, unsigned tag)
{
    DialogDelegate::dialogShown(dialog, tag);
    if (tag == kWinTag)
        setWinIcon(dialog);
}

void PuzzlePortraitLayout::dialogClosed(Dialog* dialog, unsigned tag)
{
    LayoutGroups::dialogClosed(dialog, tag);
    if (tag == kWinTag)
        winBoxClosed();
}
