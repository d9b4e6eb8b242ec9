// The flow actions that episode scripts run, and the light charge of a reaction.

#include "game/GameFlow.h"

#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/app/ICommodity.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/localization/CSVParser.h"
#include "game/GameFlowServices.h"
#include "game/LogicEpisode.h"

namespace {

// Maps the action names of episode scripts to effects on the current game and on the pending
// layout, and prices reactions in light. An action ends in one of two ways: it marks its command
// completed at once, or it passes the command to setPending, and the command stays open until its
// screen was shown. The larger actions have methods of their own, which runFlowAction calls with a
// command already known to be non-null. performReaction is a separate entry: it opens the write
// group, takes the light from the pentagram and only then hands the sources to the current game.
constexpr char kGameStatusChange[] = "game_status_change";
constexpr char kReactionResultQueue[] = "REACTION_RESULT";

// The result points into the command's own params, so it must not be used once the command may be
// gone; null stands for no parameter.
const std::string* firstParam(const CommandBinding& command)
{
    return command.params.empty() ? nullptr : &command.params.front();
}

// {"game": <game>, "results": [{"name": <element>, "new": true}]}
std::string reactionResultText(const std::string& game, const std::string& element)
{
    Json json;
    json.add("game", JsonType::String).setString(game);
    JsonRef results = json.add("results", JsonType::Array);
    JsonRef result = results.add("", JsonType::Object);
    result.add("name", JsonType::String).setString(element);
    result.add("new", JsonType::Bool).setBool(true);
    return json.toString();
}

} // namespace

// The three fields belong together: completePendingCommand works on the command of the layout set
// last, so a later call replaces an earlier one that was not shown yet. The command is not owned
// here.
void GameFlow::setPending(const std::string& layout, const std::string& param, CommandBinding* command)
{
    m_pendingLayout = layout;
    m_pendingLayoutParam = param;
    m_pendingCommand = command;
}

bool GameFlow::runFlowAction(CommandBinding* command)
{
    if (command == nullptr)
        return false;
    const std::string& name = command->command;
    const std::string* param = firstParam(*command);
    Game* current = getCurrentGame();

    if (name == "finish") {
        setPending("MainMenu", "", command);
        return true;
    }
    if (name == "show_teaser") {
        if (param != nullptr)
            setPending("Teaser", *param, command);
        return false;
    }
    if (name == "teaser_shown") {
        // Marked before the save, so that whatever the save keeps of the command already shows it
        // as done. The other actions that save keep the same order.
        command->completed = true;
        saveCurrentGame();
        dispatchNamedEvent(kEventTeaserShown, nullptr, nullptr);
        return true;
    }
    if (name == "open_element") {
        if (param == nullptr)
            return true;
        // The queued result marks the element as new without asking whether it was open before.
        // The command stays open here and goes to setPending below.
        if (Application* application = Application::instance())
            application->getMessageQueue().addMessage(kReactionResultQueue,
                                                      reactionResultText(m_currentGameName, *param));
        if (current != nullptr)
            current->openElement(*param, 0, false);
        setPending("ReactionResult", "", command);
        return true;
    }
    if (name == "show_blitz") {
        command->completed = true;
        return true;
    }
    if (name == "next_episode")
        return actionNextEpisode(*command);
    if (name == "unlock") {
        if (param == nullptr)
            return false;
        sendUnlockNotification(*param, false);
        command->completed = true;
        return true;
    }
    if (name == "inherit_progress")
        return actionInheritProgress(*command);
    if (name == "set_reaction_background") {
        if (param == nullptr)
            return false;
        GameFlowServices::instance().queueImage(*param);
        if (current != nullptr)
            current->setProperty("REACTION_BACKGROUND_FILENAME", *param);
        command->completed = true;
        return true;
    }
    if (name == "complete")
        return actionComplete(*command);
    if (name == "failed")
        return actionFailed(*command);
    if (name == "show_layout") {
        if (param == nullptr)
            return false;
        setPending(*param, "", command);
        return true;
    }
    if (name == "enable_daily_bonus") {
        if (Config* store = Application::currentConfig())
            store->setULong(cfg::kSocialNetDbEnabled, 1);
        command->completed = true;
        return true;
    }
    if (name == "set_status") {
        if (current != nullptr) {
            // A missing parameter is no error here: it sets an empty status.
            current->setProperty("game_status", param != nullptr ? *param : std::string());
            dispatchNamedEvent(kGameStatusChange, this, current);
        }
        command->completed = true;
        return true;
    }
    if (name == "promo_dialog") {
        command->completed = true;
        saveCurrentGame();
        // The parameter is the text itself, for the time of the dispatch.
        std::string text = param != nullptr ? *param : std::string();
        dispatchNamedEvent(kPromoteGame, this, &text);
        return true;
    }
    if (name == "add_element_to_open_list") {
        command->completed = true;
        saveCurrentGame();
        if (param != nullptr && current != nullptr) {
            // An unknown element name adds nothing, but the action still counts as done.
            if (const Game::ElementInfo* element = current->findElement(*param))
                m_openedElements.addElement(current, element);
        }
        return true;
    }
    return false;
}

bool GameFlow::actionNextEpisode(CommandBinding& command)
{
    const std::string* param = firstParam(command);
    if (param == nullptr)
        return false;
    // Copied because param points into the command, which a condition of an episode owns. After
    // the completed mark below, nothing here touches the command again, so the reset and the
    // switch may replace episodes freely.
    const std::string target = *param;
    command.completed = true;
    saveCurrentGame();
    // True only for a game that exists, so the getGame below cannot return null. A locked or
    // unknown target leaves the current game in place, and the command is done all the same.
    if (isGameUnlocked(target)) {
        Game* game = getGame(target);
        game->reset(game->isCompleted() ? Game::kResetFull : Game::kResetReload);
        // Must come before switchToGame, which loads the game from its save: without this write
        // the switch would bring back the state from before the reset.
        game->save();
        switchToGame(target);
    }
    // After a switch this saves the new current game; the call above saved the one being left.
    saveCurrentGame();
    return true;
}

bool GameFlow::actionInheritProgress(CommandBinding& command)
{
    const std::string* param = firstParam(command);
    if (param == nullptr)
        return false;
    CSVParser parser(',', '"');
    parser.parseText(*param);
    // With the parameter "a,b" the widest row has two cells: a is the source and b the target.
    // With a single cell nothing is inherited, yet the command is completed.
    if (parser.widestRow() >= 2) {
        const Game* source = getGame(parser.cell(0, 0));
        if (Game* target = getGame(parser.cell(1, 0))) {
            // The source may be null here, when its name is unknown; only the target is checked.
            target->inheritProgress(source);
            target->save();
        }
    }
    command.completed = true;
    return true;
}

bool GameFlow::actionComplete(CommandBinding& command)
{
    if (ICommodity* mana = GameFlowServices::instance().getCommodity("mana")) {
        const Config* store = Application::currentConfig();
        const std::uint64_t reward = store != nullptr ? store->getULong(cfg::kInitgameParamsNewEpisodeReward) : 0;
        mana->add(reward, false);
    }
    command.completed = true;
    if (Game* current = getCurrentGame()) {
        current->setCompletedAndReport(true);
        // Asked again after setCompletedAndReport, so the promotion depends on what the game
        // itself now answers.
        if (current->getGameType() == "quest" && current->isCompleted())
            GameFlowServices::instance().showFullscreenPromotion();
    }
    return true;
}

bool GameFlow::actionFailed(CommandBinding& command)
{
    // Nothing is reset here. The box reports back to dialogClosed with kQuestFailedTag, and that
    // starts the game over; the command is done as soon as the box is set up.
    GameFlowServices::instance().setupMessageBox(kLooseBoxTemplate, this, kQuestFailedTag, "MESSAGEBOX_QUEST_FAILED",
                                                 "MESSAGEBOX_QUEST_FAILED_OK", "");
    command.completed = true;
    return true;
}

// ---- light charge of a reaction

std::uint64_t GameFlow::chargeLight(Game& game, const ReactionResult& results)
{
    // Only works out the price; performReaction takes it from the pentagram. Zero means a free
    // reaction.
    if (!game.usesLight() || m_pentagram.getType() == Pentagram::kUnlimitedType)
        return 0;
    const Config* store = Application::currentConfig();
    if (store == nullptr)
        return 0;
    // Type 1 pays the regular prices, every other type that gets this far the advanced ones.
    const bool regular = m_pentagram.getType() == 1;
    const std::uint64_t costNew =
        store->getULong(regular ? cfg::kLightpowerIncByRegularNew : cfg::kLightpowerIncByAdvancedNew);
    const std::uint64_t costOld =
        store->getULong(regular ? cfg::kLightpowerIncByRegularOld : cfg::kLightpowerIncByAdvancedOld);
    // Summed at full width: an 8-bit sum would wrap and charge too little.
    std::uint64_t cost = 0;
    // With prices of 5 for a new element and 1 for an old one, a result of one new and one old
    // element costs 6. Empty names cost nothing.
    for (const std::string& name : results) {
        if (name.empty())
            continue;
        cost += game.getAllOpenedElements().contains(name) ? costOld : costNew;
    }
    return cost;
}

std::uint64_t GameFlow::performReaction(const ReactionSource& sources, const ReactionResult& results)
{
    Game* game = getCurrentGame();
    if (game == nullptr)
        return 0;
    // Opened before the first change, so that the light and the saves of this reaction land in the
    // same group. It is not closed here but later, once the saves are written.
    holdStepWrites();
    const std::uint64_t power = m_pentagram.getPower();
    // Decided before the charge: the reaction is judged by the light the player had, not by what
    // is left after paying.
    game->setGhostMode(!game->hasEnoughLight());
    const std::uint64_t cost = chargeLight(*game, results);
    // Stops at zero instead of wrapping the unsigned value: power 10 and cost 4 leave 6, power 3
    // and cost 5 leave max(3, 5) - 5 = 0. The caller still gets the full cost of 5.
    if (cost != 0)
        m_pentagram.setPower(std::max(power, cost) - cost);
    // Has to follow chargeLight: elements opened by the reaction would otherwise be priced as old
    // ones. The results serve the price only; the game gets just the sources.
    game->tryReaction(sources);
    return cost;
}
