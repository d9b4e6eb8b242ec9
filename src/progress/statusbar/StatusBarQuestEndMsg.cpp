/*
 * Swaps a progress display for a closing message according to the current game's status. The
 * status is read again on show and at each status event and is not stored, so the two children
 * always change together from one value.
 */
#include "progress/statusbar/StatusBarQuestEndMsg.h"

#include "game/GameFlow.h"
#include "progress/ProgressServices.h"
#include "render/widgets/Label.h"

#include <string>

namespace {

constexpr char kGameStatusChange[] = "game_status_change";

} // namespace

StatusBarQuestEndMsg::~StatusBarQuestEndMsg()
{
    unlistenAll();
}

void StatusBarQuestEndMsg::onShow()
{
    Widget::onShow();
    refresh();
    listen(kGameStatusChange);
}

void StatusBarQuestEndMsg::onHide()
{
    unlistenAll();
    Widget::onHide();
}

bool StatusBarQuestEndMsg::processEvent(Event* event)
{
    if (event != nullptr && event->name == kGameStatusChange)
        refresh();
    return false;
}

void StatusBarQuestEndMsg::refresh()
{
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    // No flow, no game and no status set all give an empty string, which hides the text and shows
    // the progress.
    const std::string status = game != nullptr ? game->getString("game_status", "") : std::string();
    if (auto* text = dynamic_cast<Label*>(findChild("text", true))) {
        text->setText(true, status);
        text->setVisible(!status.empty());
    }
    if (Widget* progress = findChild("progress", true))
        progress->setVisible(status.empty());
}
