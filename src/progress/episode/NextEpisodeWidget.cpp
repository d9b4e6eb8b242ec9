/*
 * Chooses between the hint child and the next-episode child by the current game's completion, and
 * moves the player on. Showing the widget registers it for commands and subscribes it to the
 * event; hiding undoes both, so a hidden widget is reached by neither route. Command and event
 * meet in goToNextEpisode(), and the event route then also refreshes the children and posts the
 * follow-up event.
 */
#include "progress/episode/NextEpisodeWidget.h"

#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/text/OfUtils.h"
#include "game/GameFlow.h"
#include "progress/ProgressServices.h"

namespace {

constexpr char kNextEpisode[] = "e_next_episode";
constexpr char kNextEpisodeAfter[] = "e_next_episode_after";

} // namespace

NextEpisodeWidget::~NextEpisodeWidget()
{
    // The registry keeps a plain pointer: a widget destroyed while shown must not stay
    // reachable under the name.
    CommandHandlerRegistry::instance().unregisterHandler(kHandlerName, this);
    unlistenAll();
}

void NextEpisodeWidget::onShow()
{
    Widget::onShow();
    refresh();
    CommandHandlerRegistry::instance().registerHandler(kHandlerName, this);
    listen(kNextEpisode);
}

void NextEpisodeWidget::onHide()
{
    unlistenAll();
    CommandHandlerRegistry::instance().unregisterHandler(kHandlerName, this);
    Widget::onHide();
}

bool NextEpisodeWidget::processCommand(const std::string& command, const std::vector<std::string>&)
{
    if (command != "next")
        return false;
    goToNextEpisode();
    return true;
}

bool NextEpisodeWidget::processEvent(Event* event)
{
    if (event == nullptr || event->name != kNextEpisode)
        return false;
    goToNextEpisode();
    // The current game may be another one by now, so the choice between the two children is made
    // again.
    refresh();
    if (GameFlow* flow = ProgressServices::instance().getGameFlow())
        flow->showSwitchedMessage();
    dispatchNamedEvent(kNextEpisodeAfter, nullptr);
    return false;
}

void NextEpisodeWidget::refresh()
{
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    // Without a current game both children keep the visibility they had.
    if (game == nullptr)
        return;
    Widget* base = findChild(getString("base", "hints"), true);
    Widget* next = findChild(getString("next", "next_episode"), true);
    // With either child missing the other is left alone too, so the pair is switched together or
    // not at all.
    if (base == nullptr || next == nullptr)
        return;
    const bool completed = game->isCompleted();
    base->setVisible(!completed);
    next->setVisible(completed);
}

void NextEpisodeWidget::goToNextEpisode()
{
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (game == nullptr)
        return;
    // An empty name means that no game follows; only then does the game type decide between the
    // final layout and going back.
    const std::string next = flow->getGamePackages().getNextGameName(flow->getCurrentGameName());
    if (!next.empty())
        (void)CommandHandlerRegistry::instance().dispatch(CommandBinding("play_episode", {next, "crossfade", "1"}, ""));
    else if (game->getGameType() == "main")
        ProgressServices::instance().changeLayout("GameOver", "");
    else
        (void)CommandHandlerRegistry::instance().dispatch(CommandBinding("back", {""}, "cur_layout"));
}
