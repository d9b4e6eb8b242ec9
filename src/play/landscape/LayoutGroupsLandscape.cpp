/*
 * Connects the landscape play screen to the running game. Commands arrive through a table built in
 * the constructor and mostly end in calls on the field widget, which is looked up each time the
 * screen is shown; events start hints or refresh the toolbar. A hint asks the game flow for a
 * possible reaction, shows it in one of three ways and then takes the hint's good. The badge runs
 * on its own path, polled from the frame update and cached by both count and picture name.
 */
#include "play/landscape/LayoutGroupsLandscape.h"

#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/events/MessageQueue.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicReactionInfo.h"
#include "goods/CommodityPresenter.h"
#include "play/PlayServices.h"
#include "play/landscape/BaseGroupLandscapeGameWidget.h"
#include "render/widgets/WidgetRef.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "screens/GlowTutorialStart.h"
#include "screens/ScreenServices.h"
#include "shop/ActionNotification.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kHandlerName[] = "layout_groups";

GameFlow* playFlow()
{
    return widgetServices().getGameFlow();
}

// Null when there is no flow or no current game; callers test the result before using it.
Game* playGame()
{
    GameFlow* flow = playFlow();
    return flow != nullptr ? flow->getCurrentGame() : nullptr;
}

void sendCommand(const std::string& command, std::vector<std::string> params, const std::string& handler)
{
    (void)CommandHandlerRegistry::instance().dispatch(CommandBinding(command, std::move(params), handler));
}

// The application is the handler of the empty name.
void applicationCommand(const std::string& command, std::vector<std::string> params)
{
    sendCommand(command, std::move(params), "");
}

// "e_show_scene" and "e_ui_show" after a transition from the planet, else "e_ui_init".
void postPlaySceneEvents(Widget* screen)
{
    MessageQueue& queue = screenServices().messageQueue();
    const char* const play = R"({"cmd":"play"})";
    // The message is cleared once seen, so a later show without a new transition takes the
    // "e_ui_init" branch.
    if (queue.hasMessages("msg_id_transition_from_planet")) {
        queue.clearMessages("msg_id_transition_from_planet");
        dispatchZEvent("e_show_scene", screen, play);
        dispatchZEvent("e_ui_show", screen, play);
    } else {
        dispatchZEvent("e_ui_init", screen, play);
    }
}

// Lets a toolbar leave out some of its buttons: a missing child is skipped.
void showIf(Widget* widget, bool visible)
{
    if (widget != nullptr)
        widget->setVisible(visible);
}

} // namespace

LayoutGroupsLandscape::LayoutGroupsLandscape()
{
    m_commands["grp_layout_changed"] = [](LayoutGroupsLandscape& screen, const auto&) { screen.updateToolbar(); };
    m_commands["close_groups"] = [](LayoutGroupsLandscape& screen, const auto&) {
        if (screen.m_field != nullptr)
            screen.m_field->queueCloseGroups();
    };
    m_commands["close_group"] = [](LayoutGroupsLandscape& screen, const auto& params) {
        // Side 1 needs "right" or "1"; any other first parameter, such as "left" or "0", means
        // side 0. Without parameters nothing is closed.
        if (screen.m_field != nullptr && !params.empty())
            screen.m_field->queueCloseGroup(params[0] == "right" || params[0] == "1" ? 1 : 0);
    };
    // Builds one handler per side. The first parameter is the pane and the optional second one the
    // transition, passed on as an empty string when absent.
    const auto pane = [](int side) {
        return [side](LayoutGroupsLandscape& screen, const std::vector<std::string>& params) {
            if (screen.m_field != nullptr && !params.empty())
                screen.m_field->changePane(side, params[0], params.size() > 1 ? params[1] : std::string());
        };
    };
    m_commands["left_pane"] = pane(0);
    m_commands["right_pane"] = pane(1);
    m_commands["initialize"] = [](LayoutGroupsLandscape& screen, const auto&) { screen.initialize(); };
    m_commands["next_episode"] = [](LayoutGroupsLandscape& screen, const auto&) { screen.nextEpisode(); };
    m_commands["layout"] = [](LayoutGroupsLandscape&, const std::vector<std::string>& params) {
        applicationCommand("layout", params);
    };
    m_commands["location"] = [](LayoutGroupsLandscape&, const auto&) {
        if (GameFlow* flow = playFlow())
            flow->setShowLocation();
    };
}

// Repeats the cleanup of onHide for a screen destroyed without being hidden first, so neither the
// registry nor the event listeners keep a pointer to it.
LayoutGroupsLandscape::~LayoutGroupsLandscape()
{
    CommandHandlerRegistry::instance().unregisterHandler(kHandlerName, this);
    unlistenAll();
}

void LayoutGroupsLandscape::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Layout::loadFromXml(basePath, element);
    startGroupsGlowTutorials(this);
    CommodityPresenter::attach(this);
    ActionNotification::attach(this);
}

void LayoutGroupsLandscape::onShow()
{
    Layout::onShow();
    // Looked up before the handler is registered, because the commands and updateToolbar work
    // through this pointer. It stays null when "game" is missing or is another kind of widget, and
    // the field commands then do nothing.
    m_field = dynamic_cast<BaseGroupLandscapeGameWidget*>(findChild("game", true));
    CommandHandlerRegistry::instance().registerHandler(kHandlerName, this);
    updateToolbar();
    listen(kEventUpdateButtons);
    listen("event_artifact_use_hint");
    listen("event_artifact_need_buy_hint");
    listen("e_next_episode");
    Game* game = playGame();
    if (game != nullptr && !game->hasEnoughLight())
        sendCommand("msg_box", {"no_enough_light"}, "");
    if (GameFlow* flow = playFlow())
        flow->showSwitchedMessage();
    postPlaySceneEvents(this);
    dispatchNamedEvent("e_layout_groups_will_appear", this);
    // The background is written into the game and saved only when the layout names one; otherwise
    // the game keeps the value it had.
    const std::string background = getProperty("reaction_bkg");
    if (!background.empty() && game != nullptr) {
        game->setProperty("reaction_game_background", background);
        game->save();
    }
}

void LayoutGroupsLandscape::onHide()
{
    Layout::onHide();
    CommandHandlerRegistry::instance().unregisterHandler(kHandlerName, this);
    unlistenAll();
}

void LayoutGroupsLandscape::update(const ZTime& dt)
{
    if (m_badgeRefresh)
        refreshBadge();
    Layout::update(dt);
}

void LayoutGroupsLandscape::onUnloadResources()
{
    releaseBadge();
    // Forgetting the count makes the next refresh load the picture again. With 2 still cached, an
    // unchanged count of 2 would return early and the badge would stay without its image.
    m_badgeCount.reset();
    Layout::onUnloadResources();
}

bool LayoutGroupsLandscape::onBack()
{
    // With a group or another pane open, back only closes; the pause button is pressed only when
    // everything was closed at the start. The key is reported as handled either way.
    if (m_field == nullptr || m_field->areAllGroupsClosed()) {
        if (auto* pause = dynamic_cast<ZButton*>(findChild("pause", true)))
            pause->press();
    }
    if (m_field != nullptr)
        m_field->queueCloseGroups();
    return true;
}

bool LayoutGroupsLandscape::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    auto found = m_commands.find(command);
    if (found == m_commands.end())
        return false;
    found->second(*this, params);
    return true;
}

bool LayoutGroupsLandscape::processEvent(Event* event)
{
    if (event->name == "event_artifact_use_hint") {
        // Only a text names a hint; any other parameter is ignored.
        const std::string* hint = event->paramAs<std::string>();
        if (hint != nullptr) {
            if (*hint == "hint1")
                useHint(1);
            else if (*hint == "hint2")
                useHint(2);
            else if (*hint == "hint3")
                useHint(3);
        }
    } else if (event->name == "event_artifact_need_buy_hint") {
        sendCommand("layout", {"Shop", ""}, "");
    } else if (event->name == kEventUpdateButtons) {
        updateToolbar();
    }
    return true;
}

// Shows "pause" while all groups are closed and "back" while one is open, never both. A completed
// game swaps the listed hint buttons for "next_episode"; without a current game it counts as not
// completed. Needs the field, so calls before the first show change nothing.
void LayoutGroupsLandscape::updateToolbar()
{
    Widget* toolbar = findChild("toolbar", true);
    Game* game = playGame();
    if (m_field == nullptr || toolbar == nullptr)
        return;
    const bool closed = m_field->areAllGroupsClosed();
    const bool completed = game != nullptr && game->isCompleted();
    showIf(toolbar->findChild("pause", true), closed);
    showIf(toolbar->findChild("back", true), !closed);
    showIf(toolbar->findChild("next_episode", true), completed);
    showIf(toolbar->findChild("hint", true), !completed);
    showIf(toolbar->findChild("hint1", true), !completed);
    showIf(toolbar->findChild("hint2", true), !completed);
}

// Hints

void LayoutGroupsLandscape::findHintReaction(LogicReactionInfo& info, int)
{
    // Without a flow the info stays as the caller passed it; useHint passes an empty one and so
    // ends in a refusal.
    if (GameFlow* flow = playFlow())
        info = flow->findPossibleReactions();
}

void LayoutGroupsLandscape::showHintElement(const std::string& element, const LogicReactionInfo&)
{
    screenServices().messageQueue().addMessage("HINT_ELEMENT", element);
}

// Looks both sources up among the visible elements to learn their groups, then hands the pair to
// the field. False means nothing was started and the callback will not run, so the caller can
// still refuse the hint.
bool LayoutGroupsLandscape::playPossibleReaction(const LogicReactionInfo& info, std::function<void()> combined)
{
    Game* game = playGame();
    if (game == nullptr || m_field == nullptr || info.getSources().isEmpty())
        return false;
    // Copied into a vector so the first two sources can be reached by index; left and right refer
    // into this copy. Sources {fire, water} give that pair, {fire} alone gives fire and fire.
    const std::vector<std::string> sources(info.getSources().begin(), info.getSources().end());
    // A reaction of one element with itself may list it once: it stands for both.
    const std::string& left = sources.front();
    const std::string& right = sources.size() > 1 ? sources[1] : sources.front();
    const Game::ElementMap& visible = game->getVisibleElements();
    auto first = visible.find(left);
    auto second = visible.find(right);
    if (first == visible.end() || second == visible.end() || first->second == nullptr || second->second == nullptr)
        return false;
    m_field->playHintPair(left, first->second->getGroup(), right, second->second->getGroup(), std::move(combined));
    return true;
}

void LayoutGroupsLandscape::refuseHint()
{
    Game* game = playGame();
    screenServices().playSound("no");
    const bool puzzle = game != nullptr && game->getGameType() == "puzzle";
    // The box has no delegate, so its closing is not reported back to this screen.
    PlayServices::instance().showMessageBox(nullptr, 0, puzzle ? "HINT_PUZZLE_DEADEND" : "HINT_NO_ELEMENTS_CANT_DO",
                                            "DISMISS", "");
}

void LayoutGroupsLandscape::spendHint(int hint)
{
    // The event name is formed only for hints 1 to 3, for example "use_hint_2"; the flow is told
    // about any number.
    if (hint >= 1 && hint <= 3)
        dispatchNamedEvent("use_hint_" + std::to_string(hint), this);
    if (GameFlow* flow = playFlow())
        flow->useHint(hint);
}

// A hint's good is spent once the hint did its work: none when no pair is left, and hint 3's
// only when its pair made the reaction (not on a refusal, nor when the screen was left first).
void LayoutGroupsLandscape::useHint(int hint)
{
    LogicReactionInfo info;
    findHintReaction(info, hint);
    Game* game = playGame();
    // A reaction lacking sources or results is refused before anything is spent. This check also
    // makes the later front() calls on both lists valid.
    if (info.getSources().isEmpty() || info.getResults().isEmpty()) {
        refuseHint();
        return;
    }
    if (hint == 3) {
        // The reaction finishes later, perhaps after this screen is gone. The reference then
        // yields null and the callback does nothing, where a captured raw pointer would dangle.
        WidgetRefTo<LayoutGroupsLandscape> self(this);
        if (!playPossibleReaction(info, [self] {
                if (LayoutGroupsLandscape* screen = self.get())
                    screen->spendHint(3);
            }))
            refuseHint();
        // Returns here because the spending belongs to the callback; falling through to the end
        // would take the good before the pair has reacted.
        return;
    }
    if (hint == 2) {
        const std::vector<std::string> sources(info.getSources().begin(), info.getSources().end());
        const std::string& left = sources.front();
        const std::string& right = sources.size() > 1 ? sources[1] : sources.front();
        // Gives the group of a visible element, and an empty name when there is no game or the
        // element is not visible. One empty name is enough to refuse hint 2, since both groups
        // must be opened.
        const auto groupOf = [game](const std::string& element) {
            if (game == nullptr)
                return std::string();
            const Game::ElementMap& visible = game->getVisibleElements();
            const auto found = visible.find(element);
            return found != visible.end() && found->second != nullptr ? found->second->getGroup() : std::string();
        };
        const std::string leftGroup = groupOf(left);
        const std::string rightGroup = groupOf(right);
        if (m_field == nullptr || leftGroup.empty() || rightGroup.empty()) {
            refuseHint();
            return;
        }
        // Only the groups open: finding the pair in them and combining it is left to the player.
        m_field->openGroupPair(leftGroup, rightGroup, true);
    } else if (hint == 1) {
        std::vector<std::string> results(info.getResults().begin(), info.getResults().end());
        // Sorting makes the choice independent of the order in the reaction. The first result not
        // yet opened wins: for {steam, mud} the order is mud, steam; with mud already opened steam
        // is shown, and with both opened it falls back to mud.
        std::sort(results.begin(), results.end());
        std::string shown = results.front();
        if (game != nullptr) {
            const Game::ElementMap& opened = game->getOpenedElements();
            auto unopened = std::find_if(results.begin(), results.end(),
                                         [&opened](const std::string& name) { return !opened.contains(name); });
            if (unopened != results.end())
                shown = *unopened;
        }
        // The element is put in the message queue before the panes change, so it is already
        // waiting when the "hint1" pane comes up on side 1. Side 0 goes back to the field.
        showHintElement(shown, info);
        if (m_field != nullptr) {
            m_field->changePane(1, "hint1", "crossfade2");
            m_field->changePane(0, "game", "crossfade2");
        }
    }
    // Reached after hints 1 and 2 have shown their result; refusals and hint 3 have returned
    // earlier.
    spendHint(hint);
}

// Plays a possible reaction on command without costing a hint: the callback is null, so nothing is
// spent. When no reaction exists the box appears without the "no" sound of refuseHint.
void LayoutGroupsLandscape::initialize()
{
    GameFlow* flow = playFlow();
    const LogicReactionInfo info = flow != nullptr ? flow->findPossibleReactions() : LogicReactionInfo();
    if (info.getSources().isEmpty() || info.getResults().isEmpty()) {
        PlayServices::instance().showMessageBox(nullptr, 0, "HINT_NO_ELEMENTS_CANT_DO", "DISMISS", "");
        return;
    }
    (void)playPossibleReaction(info, nullptr);
}

// The end of an episode

void LayoutGroupsLandscape::nextEpisode()
{
    GameFlow* flow = playFlow();
    if (flow == nullptr)
        return;
    const std::string next = flow->getGamePackages().getNextGameName(flow->getCurrentGameName());
    Game* game = flow->getCurrentGame();
    const std::string type = game != nullptr ? game->getGameType() : std::string();
    if (!next.empty()) {
        // The planet is marked before the command is sent, so the mark is already in place when
        // the next episode starts.
        if (Application* application = Application::instance())
            application->markFirstShowPlanet(next);
        applicationCommand("play_episode", {next, "crossfade"});
        // Static because the event carries only a pointer to it; the string outlives this call.
        static std::string empty;
        dispatchNamedEvent("event_step_next_episode", this, &empty);
    } else if (flow->isMainGameCurrent()) {
        applicationCommand("layout", {"GameOver", "crossfade"});
    } else {
        // Quests, puzzles and any other kind go back to where the episode was started from;
        // a layout command naming no layout would leave the player on a finished episode.
        applicationCommand("layout", {"back", "crossfade"});
    }
}

// The notification badge

void LayoutGroupsLandscape::refreshBadge()
{
    // The count is polled each frame, while the cached value keeps the costly part for real
    // changes.
    const std::int32_t count = PlayServices::instance().newNotificationCount();
    // Only a new count touches the badge: finding it by name and laying the screen out again
    // cost every frame otherwise.
    if (m_badgeCount == count)
        return;
    m_badgeCount = count;
    // Zero and negative counts give no picture, and everything from 3 up shares the last one, so a
    // count of 7 uses "interface/new3.png".
    const char* picture = count <= 0   ? ""
                          : count == 1 ? "interface/new1.png"
                          : count == 2 ? "interface/new2.png"
                                       : "interface/new3.png";
    setBadge(picture);
}

// Keeps m_badgeImage equal to the name of the one image this screen holds, empty for none, so that
// every getImage here is matched by one release.
void LayoutGroupsLandscape::setBadge(const std::string& picture)
{
    // Different counts can share a picture: going from 3 to 4 changes the count but stops here,
    // without a second getImage or a new layout.
    if (!picture.empty() && picture == m_badgeImage)
        return;
    Widget* log = findChild("log", true);
    auto* badge = log != nullptr ? dynamic_cast<ZImage*>(log->findChild("badge", true)) : nullptr;
    if (badge != nullptr) {
        // With no image held there is nothing to release, and only the texture is cleared.
        // Otherwise the old image is let go before its name is overwritten, as the name is needed
        // for the release.
        if (picture.empty() && m_badgeImage.empty()) {
            badge->setTexture(nullptr);
        } else {
            releaseBadge();
            m_badgeImage = picture;
            badge->setTexture(picture.empty() ? nullptr : screenServices().getImage(picture));
        }
    }
    setLayoutDirty();
}

// May be called repeatedly: the cleared name makes a second call do nothing, which prevents a
// double release.
void LayoutGroupsLandscape::releaseBadge()
{
    if (!m_badgeImage.empty())
        screenServices().releaseImage(m_badgeImage);
    m_badgeImage.clear();
}
