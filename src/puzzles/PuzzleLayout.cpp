/*
 * Runs the landscape puzzle screen from show to hide. Showing reads the target and registers the
 * screen as a command handler; activating offers the win box and picks the left pane; deactivating
 * publishes the target; hiding takes the handler away again. A command is offered first to the
 * message box answers, then to the pane switch, and last to the base screen.
 */
#include "puzzles/PuzzleLayout.h"

#include "core/app/CommandHandlerRegistry.h"
#include "game/Game.h"
#include "progress/ProgressServices.h"
#include "screens/PaneControllerWidget.h"

PuzzleLayout::~PuzzleLayout()
{
    // Repeats the unregistering of onHide(), so that a screen destroyed while shown leaves no
    // pointer to itself behind.
    CommandHandlerRegistry::instance().unregisterHandler(kHandlerName, this);
    ProgressServices::instance().forgetDialogDelegate(this);
}

void PuzzleLayout::onShow()
{
    LayoutGroupsLandscape::onShow();
    readTarget();
    CommandHandlerRegistry::instance().registerHandler(kHandlerName, this);
}

void PuzzleLayout::onActivate()
{
    LayoutGroupsLandscape::onActivate();
    if (shouldShowWinDialog())
        showWinDialog();
    const Game* game = currentGame();
    processCommand("left_pane", {game != nullptr && game->isCompleted() ? "log_panel" : "game"});
}

void PuzzleLayout::onDeactivate()
{
    publishTarget();
    LayoutGroupsLandscape::onDeactivate();
}

void PuzzleLayout::onHide()
{
    unlistenAll();
    CommandHandlerRegistry::instance().unregisterHandler(kHandlerName, this);
    LayoutGroupsLandscape::onHide();
}

bool PuzzleLayout::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    // An answer of false also ends the command here; only an empty optional lets it go on.
    if (const std::optional<bool> answer = processMessageBoxCommand(command, params))
        return *answer;
    if (command == "change_pane") {
        changePane(params);
        return true;
    }
    // The way on of a solved puzzle that no other puzzle follows: back to the puzzles, as the
    // pause button goes.
    if (command == "back")
        return LayoutGroupsLandscape::processCommand("layout", {"back"});
    return LayoutGroupsLandscape::processCommand(command, params);
}

bool PuzzleLayout::processEvent(Event* event)
{
    return LayoutGroupsLandscape::processEvent(event);
}

void PuzzleLayout::dialogShown(Dialog* dialog, unsigned tag)
{
    if (tag == kWinTag)
        setWinIcon(dialog);
}

void PuzzleLayout::dialogClosed(Dialog* dialog, unsigned tag)
{
    if (tag == kWinTag && dialog != nullptr)
        winBoxClosed();
}

void PuzzleLayout::changePane(const std::vector<std::string>& params)
{
    // A screen without its "left" controller has no pane to change.
    auto* panes = dynamic_cast<PaneControllerWidget*>(findChild("left", true));
    if (panes == nullptr)
        return;
    // With "hints" showing, no parameters or {"hints"} becomes "back"; with "game" showing, the
    // same call opens "hints". Other pane names pass unchanged.
    std::string pane = !params.empty() ? params[0] : "hints";
    if (pane == "hints" && panes->getCurrentPane() == "hints")
        pane = "back";
    panes->showPane(pane, params.size() > 1 ? params[1] : std::string());
}
