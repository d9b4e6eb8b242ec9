/*
 * Maps command names to member functions and carries out those for screens, episodes, queued
 * messages and flags. process looks up the exact name and passes on the handler's own answer, so
 * false can mean an unknown name as well as a command that ran. Starting an episode passes through
 * three steps that build on each other: playEpisode selects the game, the game flow settles what
 * is due, and gameLayout turns the pending layout into a screen. The game flow may be null and is
 * fetched again in each command, while the message queue carries notes from one screen to a later
 * one.
 */
#include "app/AppCommands.h"

#include "app/AppFrame.h"
#include "app/AppMessageBoxes.h"
#include "app/ResetDelegate.h"
#include "artifacts/ArtifactMng.h"
#include "audio/MusicManager.h"
#include "core/app/Application.h"
#include "core/app/ApplicationServices.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/events/MessageQueue.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "progress/ProgressText.h"
#include "progress/menus/VOTreeMainGame.h"
#include "screens/ZMessageBox.h"

#include <deque>
#include <memory>

namespace {

constexpr char kShowedIntro[] = "showed_intro";
constexpr char kLastViewedProgress[] = "last_viewed_progress";
constexpr char kFirstShowPlanet[] = "firstShowPlanet";
constexpr char kPlanetGoTo[] = "planetGoTo";
constexpr char kMainGameMenu[] = "MainGameMenu";
constexpr char kTreeMainGame[] = "TreeMainGame";
constexpr char kMainMenu[] = "MainMenu";
constexpr char kPlayMenu[] = "PlayMenu";
constexpr char kShopMoney[] = "ShopMoney";
constexpr char kGroups[] = "Groups";
constexpr char kPlanet[] = "Planet";
constexpr char kCrossfade[] = "crossfade";

// Lets handlers read optional parameters without checking the count: an index past the end gives
// an empty text. The reference stays valid because that text is static; a temporary would be gone
// on return.
const std::string& param(const AppCommands::Params& params, std::size_t index)
{
    static const std::string empty;
    return index < params.size() ? params[index] : empty;
}

// Screen names in one parameter, split at "," and ";", trimmed, empty ones dropped.
std::vector<std::string> screenNames(const std::string& text)
{
    std::vector<std::string> names;
    splitString(names, text, ",;", true);
    return names;
}

// An episode that opens with artifacts, while there are artifacts to assemble.
bool needsArtifacts(const Game& game)
{
    const LogicEpisode* episode = game.getEpisode();
    const ArtifactMng* artifacts = ArtifactMng::instance();
    return episode != nullptr && !episode->getNeedArtifacts().empty() && artifacts != nullptr && artifacts->size() > 0;
}

} // namespace

AppCommands::AppCommands(Application& application, AppFrame& frame, AppMessageBoxes& boxes)
    : m_application(application), m_frame(frame), m_boxes(boxes)
{
    // A new command needs its entry here besides its method. The map sorts by key, which gives
    // names() its byte order.
    m_handlers = {
        {"layout", &AppCommands::layout},
        {"back_to_layout", &AppCommands::backToLayout},
        {"layout_pop_to", &AppCommands::layoutPopTo},
        {"preload", &AppCommands::preload},
        {"goto_layout", &AppCommands::gotoLayout},
        {"show_bank", &AppCommands::showBank},
        {"show_game_progress", &AppCommands::showGameProgress},
        {"select_episode", &AppCommands::selectEpisode},
        {"play_episode", &AppCommands::playEpisode},
        {"game_layout", &AppCommands::gameLayout},
        {"reset_episode", &AppCommands::resetEpisode},
        {"pixel_play", &AppCommands::pixelPlay},
        {"main_menu_play", &AppCommands::mainMenuPlay},
        {"msg_box", &AppCommands::msgBox},
        {"msg_box_upgrade", &AppCommands::msgBoxUpgrade},
        {"exit", &AppCommands::exitQuestion},
        {"force_exit", &AppCommands::forceExit},
        {"buy_energy", &AppCommands::buyEnergy},
        {"buy_energy2", &AppCommands::buyEnergy2},
        {"restore_inapps", &AppCommands::restoreInapps},
        {"noadd", &AppCommands::noAdd},
        {"url", &AppCommands::url},
        {"goto_AllZandrelGames", &AppCommands::gotoAllGames},
        {"invite", &AppCommands::invite},
        {"social_connect", &AppCommands::socialConnect},
        {"rate_game", &AppCommands::rateGame},
        {"send_banner_stat", &AppCommands::sendBannerStat},
        {"send_univers_banner_stat", &AppCommands::sendUniverseBannerStat},
        {"add_message", &AppCommands::addMessage},
        {"clear_message", &AppCommands::clearMessage},
        {"intro_showed", &AppCommands::introShowed},
        {"music_set_pl", &AppCommands::musicSetPlayList},
        {"setup_remote_notifications", &AppCommands::setupRemoteNotifications},
        {"show_promo_box", &AppCommands::showPromoBox},
    };
}

bool AppCommands::process(const std::string& command, const Params& params)
{
    auto it = m_handlers.find(command);
    if (it == m_handlers.end())
        return false;
    return (this->*(it->second))(params);
}

std::vector<std::string> AppCommands::names() const
{
    std::vector<std::string> result;
    for (const auto& [name, handler] : m_handlers)
        result.push_back(name);
    return result;
}

GameFlow* AppCommands::flow() const
{
    return m_frame.getGameFlow();
}

Game* AppCommands::startGameIfOpenable() const
{
    // A result that is not null also proves that flow() is not null; pixelPlay and mainMenuPlay
    // rely on this when they use flow() without a check of their own.
    GameFlow* games = flow();
    Game* game = games != nullptr ? games->getGame(games->getStartGameName()) : nullptr;
    return game != nullptr && game->canBeOpened() ? game : nullptr;
}

void AppCommands::dispatch(const std::string& command, const Params& params)
{
    CommandHandlerRegistry::instance().dispatch(CommandBinding(command, params, ""));
}

// ---- screens

bool AppCommands::layout(const Params& params)
{
    if (params.empty())
        return false;
    m_application.changeLayout(params[0], param(params, 1));
    return true;
}

bool AppCommands::backToLayout(const Params& params)
{
    if (params.empty())
        return false;
    m_frame.getSwitcher().backTo(screenNames(params[0]), param(params, 1));
    // The answer is false with or without parameters, so it does not tell whether a switch was
    // asked for.
    return false;
}

bool AppCommands::layoutPopTo(const Params& params)
{
    // A text that is not empty also proves that params[0] exists, so the next line may index it
    // directly.
    if (!param(params, 0).empty())
        m_frame.getSwitcher().popHistoryUntil(screenNames(params[0]));
    return false;
}

bool AppCommands::preload(const Params& params)
{
    if (!params.empty())
        m_frame.getSwitcher().preload(params[0]);
    return false;
}

bool AppCommands::gotoLayout(const Params& params)
{
    if (params.size() >= 2) {
        std::deque<std::string>& history = m_frame.getSwitcher().getHistory();
        // The history is replaced, not extended: {"A", "B", "C"} leaves B, C, whatever was there
        // before, and then opens A. With a single parameter the history stays as it is.
        history.assign(params.begin() + 1, params.end());
    }
    layout(params);
    return false;
}

bool AppCommands::showBank(const Params& params)
{
    Device* device = Device::instance();
    // Without a device, or on one with no shop of its own, the game's ShopMoney screen opens
    // instead, and the first parameter then becomes the second argument of changeLayout.
    if (device != nullptr && device->hasSystemShop())
        device->showSystemShop(param(params, 0));
    else
        m_application.changeLayout(kShopMoney, param(params, 0));
    return false;
}

bool AppCommands::showGameProgress(const Params& params)
{
    GameFlow* games = flow();
    if (Game* game = games != nullptr ? games->getCurrentGame() : nullptr) {
        // Counted as the progress badges count, so that they compare like with like.
        const auto [found, total] = game->getProgress(true, true, false);
        // The division drops the fraction, so 199 of 200 gives 99 and 100 is reached only when
        // everything is found. A game with nothing to find counts as 0 instead of dividing by
        // zero.
        const unsigned percent = total == 0 ? 0u : found * 100u / total;
        game->setProperty(kLastViewedProgress, ofFormatString("%d", static_cast<int>(percent)));
    }
    layout(params);
    return false;
}

// ---- episodes

bool AppCommands::selectEpisode(const Params& params)
{
    if (params.empty())
        return false;
    GameFlow* games = flow();
    if (games == nullptr) {
        // The command still counts as handled, so the caller sees true although no game was
        // selected.
        ofLog(OF_WARNING, "select_episode %s: there is no game flow", params[0].c_str());
        return true;
    }
    // "main_game" stands for whatever game the flow names as its start game; other names are
    // passed on unchanged.
    games->switchToGame(params[0] == "main_game" ? games->getStartGameName() : params[0]);
    return true;
}

bool AppCommands::playEpisode(const Params& params)
{
    if (params.empty())
        return false;
    // A copy, because the event gets a pointer to it while params is const. The selection below
    // reads params again, so a listener that changes the copy does not change which game is
    // chosen.
    std::string name = params[0];
    // Whichever menu starts it, an episode that shows the planet first does so.
    m_application.markFirstShowPlanet(name);
    dispatchNamedEvent(kEventPlayEpisode, &m_application, &name);
    selectEpisode(params);
    GameFlow* games = flow();
    if (Game* game = games != nullptr ? games->getCurrentGame() : nullptr) {
        // Must follow selectEpisode, since it acts on the current game, and comes before
        // gameLayout asks whether that game can be opened.
        game->setUnlocked(true);
        if (game->isCompleted()) {
            // A completed game's due "finish" leads to the main menu; played again on
            // purpose, it is done with and the game's own play screen opens.
            games->update(ZTime::zero);
            // Only a pending MainMenu is dropped. Another pending layout is kept, and gameLayout
            // shows it.
            if (games->getPendingLayout().first == kMainMenu)
                games->completePendingCommand();
        }
    }
    return gameLayout(params);
}

bool AppCommands::gameLayout(const Params& params)
{
    GameFlow* games = flow();
    if (games == nullptr) {
        ofLog(OF_WARNING, "game_layout: there is no game flow; no screen of play is shown");
        return true;
    }
    ChangeWidgetController& switcher = m_frame.getSwitcher();
    // Flow actions that are due run before the screen is chosen.
    games->update(ZTime::zero);
    Game* game = games->getGame(games->getCurrentGameName());
    // A completed game gets past this check even if canBeOpened says no, so finished episodes can
    // be entered again. An unknown game gets past it too and is left to the pending layout.
    if (game != nullptr && !game->isCompleted() && !game->canBeOpened()) {
        switcher.popHistory();
        MessageQueue& messages = m_application.getMessageQueue();
        // Not entered, so its planet waits for the start that does enter it.
        messages.clearMessages(kFirstShowPlanet);
        if (needsArtifacts(*game)) {
            // Every way in meets the box that offers the artifacts, as the tree's own node does.
            messages.clearMessages(VOTreeMainGame::kShowMessage);
            // The clearing just before leaves this as the single message under its key, so
            // repeated refused starts do not pile up.
            messages.addMessage(VOTreeMainGame::kShowMessage, games->getCurrentGameName());
            m_application.changeLayout(kTreeMainGame, "");
        } else {
            m_application.changeLayout(kMainGameMenu, "");
        }
        return true;
    }

    // Played now: the badges of new games count it no more.
    games->markEntered(games->getCurrentGameName());
    // Has to be read before completePendingCommand below, which finishes the command this layout
    // belongs to. The binding holds a copy of the returned pair.
    const auto [screen, xmlFile] = games->getPendingLayout();
    // Set before any changeLayout, so the file name is in place when the screen is asked for.
    m_frame.setPendingLayoutXml(screen, xmlFile);
    bool showPlanet = false;
    MessageQueue& messages = m_application.getMessageQueue();
    // takeMessage runs only if the screen is Groups. For another screen the planet message stays
    // queued for a later start that does lead to Groups.
    if (screen == kGroups && !messages.takeMessage(kFirstShowPlanet).empty()) {
        // The planet is shown in place of Groups, so the real target is queued as text: {"layout":
        // "Groups", "anim": "crossfade_planet"}. Older targets are cleared first, so just this one
        // remains.
        Json target;
        target.add("layout", JsonType::String).setString(screen);
        target.add("anim", JsonType::String).setString("crossfade_planet");
        messages.clearMessages(kPlanetGoTo);
        messages.addMessage(kPlanetGoTo, target.toString());
        showPlanet = true;
    } else {
        m_application.changeLayout(screen, param(params, 1));
    }
    // Completed on both paths: with the planet first, the way on to Groups now lies in the queued
    // message and no longer in the flow.
    games->completePendingCommand();

    Game* current = games->getCurrentGame();
    if (current != nullptr && !params.empty() && current->getGameType() == "quest") {
        // The event carries the name as it was passed in, not the current game's own name.
        std::string name = params[0];
        dispatchNamedEvent(kEventQuestOpen, &m_application, &name);
    }
    // The change to the planet comes last, after the flow's command is completed and the quest
    // event is sent. Its answer is ignored, as the command counts as handled either way.
    if (showPlanet)
        layout({kPlanet, kCrossfade});
    return true;
}

bool AppCommands::resetEpisode(const Params& params)
{
    if (params.empty())
        return false;
    // Gets the whole parameter list, so one confirmation covers several games. The flow is handed
    // over as it is and may be null.
    auto delegate = std::make_unique<ResetDelegate>(m_application, flow(), params);
    // Several games at once say nothing of what one of them takes over.
    const std::string key = params.size() == 1 ? resetConfirmKey(flow(), params[0], "RESET_CONFIRM") : "RESET_CONFIRM";
    ZMessageBox* box = m_boxes.showMessageBox(delegate.get(), 0, key, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    // The box was given only a raw pointer. Ownership passes to m_boxes here, as the delegate
    // would otherwise be destroyed on return while the box still refers to it.
    m_boxes.keepUntilGone(box, std::move(delegate));
    return false;
}

bool AppCommands::pixelPlay(const Params&)
{
    Config* config = m_application.getConfig();
    // Once the intro flag is set, the command just opens the menu through the registry, where
    // other handlers can see it. Before that, the start game is played directly, and if it cannot
    // be opened nothing happens.
    if (config != nullptr && config->getBool(kShowedIntro)) {
        dispatch("layout", {kMainGameMenu});
        return false;
    }
    if (startGameIfOpenable() != nullptr)
        playEpisode({flow()->getStartGameName(), kCrossfade, "1"});
    return false;
}

bool AppCommands::mainMenuPlay(const Params& params)
{
    Config* config = m_application.getConfig();
    if (config != nullptr && config->getBool(kShowedIntro)) {
        dispatch("layout", {kPlayMenu, kCrossfade, "1"});
        return false;
    }
    std::deque<std::string>& history = m_frame.getSwitcher().getHistory();
    // The parameters are screen names here, not an episode. They are added behind the existing
    // history, even if the start game then turns out not to be openable; with the intro already
    // seen the history is not touched.
    history.insert(history.end(), params.begin(), params.end());
    if (startGameIfOpenable() != nullptr) {
        const std::string start = flow()->getStartGameName();
        m_application.markFirstShowPlanet(start);
        playEpisode({start, kCrossfade, "1"});
    }
    return false;
}

// ---- messages, flags, sound and notifications

bool AppCommands::addMessage(const Params& params)
{
    if (!param(params, 0).empty())
        m_application.getMessageQueue().addMessage(params[0], param(params, 1));
    return false;
}

bool AppCommands::clearMessage(const Params& params)
{
    if (!param(params, 0).empty())
        m_application.getMessageQueue().clearMessages(params[0]);
    return false;
}

bool AppCommands::introShowed(const Params&)
{
    if (Config* config = m_application.getConfig())
        config->setUInt(kShowedIntro, 1);
    return false;
}

bool AppCommands::musicSetPlayList(const Params& params)
{
    if (!params.empty())
        m_frame.getMusicManager().setPlayList(params[0]);
    // Unlike its neighbours this answers true, even when no list was named.
    return true;
}

bool AppCommands::setupRemoteNotifications(const Params& params)
{
    if (params.empty())
        return false;
    // Only the exact text "on" asks for enabling; any other text, "ON" included, is passed as
    // false.
    m_application.services().askEnableRemoteNotifications(params[0] == "on", param(params, 1));
    return false;
}

bool AppCommands::showPromoBox(const Params&)
{
    return false;
}
