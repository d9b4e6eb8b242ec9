/*
 * Reaches the widget through two casts: the command needs only a CommandHandler, while a busy pane
 * switcher first gets an update of zero time.
 */
#include "play/reaction/ReactionStatusBar.h"

#include "core/app/CommandHandler.h"
#include "screens/PaneControllerWidget.h"

void showReactionStatusBarPane(Widget* bar, const std::string& pane)
{
    auto* handler = dynamic_cast<CommandHandler*>(bar);
    if (handler == nullptr || pane.empty())
        return;
    if (auto* panes = dynamic_cast<PaneControllerWidget*>(bar); panes != nullptr && panes->isBusy())
        panes->update(ZTime::zero);
    handler->processCommand("change", {pane, ""});
}
