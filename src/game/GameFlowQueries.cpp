// The services GameFlow offers the screens, goods, achievements and offers: ghosts bought
// for mana, hints, offers, element counts, the kids-safe filter, unlock notices, "new"
// marks and the switched-episode message.

#include "game/GameFlow.h"

#include "core/app/Application.h"
#include "core/app/ICommodity.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/localization/Localization.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "game/GameFlowServices.h"
#include "game/LogicEpisode.h"

#include <limits>

namespace {

// Reads the games, packages, goods and settings to answer the screens, and makes the small changes
// that go with them. All element counts end in countElements, which differs only in the list of
// games it is given. Unlocking goes through sendUnlockNotification, and its marks are properties
// of the game, written with the game's save. The switched-episode message takes two steps joined
// by a message queue: setShowLocation names the next game while the old one is still current, and
// showSwitchedMessage compares that name after the switch.
constexpr char kChangeFlagNew[] = "e_change_flag_new";
constexpr char kShowLocationQueue[] = "showLocation";

// Without a settings store every option reads as off.
bool configBool(const char* key)
{
    const Config* store = Application::currentConfig();
    return store != nullptr && store->getBool(key);
}

std::string hintName(int number)
{
    return "hint" + std::to_string(number);
}

std::uint64_t lastUpdateTime()
{
    const std::int64_t now = GameFlowServices::instance().getLastUpdateTime();
    // A negative time cast to unsigned would become a huge number and make every offer look ended,
    // so it is clamped to 0.
    return now > 0 ? static_cast<std::uint64_t>(now) : 0;
}

// An end time not earlier than now (inclusive, unsigned). The keys are made once by the
// callers: every element tile asks each frame, and keys this long are heap allocations.
bool offerActive(const std::string& endKey, const std::string& boughtEndKey)
{
    const Config* store = Application::currentConfig();
    if (store == nullptr)
        return false;
    const std::uint64_t now = lastUpdateTime();
    // Either end time is enough. With ends of 100 and 0 the offer is active at 100 and over at
    // 101.
    return store->getULong(endKey) >= now || store->getULong(boughtEndKey) >= now;
}

std::uint32_t toCount(std::size_t size)
{
    // Caps the size instead of cutting it: a plain cast of 2^32 would give 0.
    return static_cast<std::uint32_t>(std::min<std::size_t>(size, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

// ---- ghosts and hints

bool GameFlow::buyGhostElement(const std::string& name, std::uint64_t price)
{
    GameFlowServices& services = GameFlowServices::instance();
    ICommodity* mana = services.getCommodity("mana");
    Game* game = getCurrentGame();
    // Tested before the price, so even a free ghost needs the mana good to exist.
    if (mana == nullptr || game == nullptr)
        return false;
    if (price != 0) {
        // With the unlimited purchase the balance is not compared, so subtract can be asked for
        // more than the amount held.
        if (mana->getAmount() >= price || configBool(cfg::kManaUnlimitedPurchased)) {
            mana->subtract(price);
        } else {
            // Too little mana: the ghost stays as it is. Where purchases are supported the box
            // offers a yes button and m_gotoBank receives the answer; elsewhere it can only be
            // dismissed.
            Device* device = Device::instance();
            if (device != nullptr && device->hasInAppSupport())
                services.showMessageBox(&m_gotoBank, 0, "ENOUGH_MANA", "MESSAGEBOX_YES", "MESSAGEBOX_CANCEL");
            else
                services.showMessageBox(&m_gotoBank, 0, "SHOP_NO_MANA", "MESSAGEBOX_CANCEL", "");
            return false;
        }
    }
    // Runs before the event, so that listeners find the ghost already cleared.
    game->clearGhost(name, 0);
    if (Game::ElementInfo* element = game->findElement(name))
        dispatchNamedEvent(kEventElementOpened, game, element);
    // Free unlocks are counted as well as paid ones.
    if (Config* store = Application::currentConfig())
        store->setULong(cfg::kGhostElementUnlocksCount, store->getULong(cfg::kGhostElementUnlocksCount) + 1);
    return true;
}

std::uint64_t GameFlow::getHintCount(int number) const
{
    const ICommodity* hint = GameFlowServices::instance().getCommodity(hintName(number));
    return hint != nullptr ? hint->getAmount() : 0;
}

void GameFlow::useHint(int number)
{
    GameFlowServices& services = GameFlowServices::instance();
    if (ICommodity* hint = services.getCommodity(hintName(number))) {
        hint->subtract(1);
        Game* game = getCurrentGame();
        // Uses are counted in main games only. The value is widened before the addition, so that
        // the largest int does not overflow.
        if (game != nullptr && game->getGameType() == "main")
            game->setProperty("HINT_USED", std::to_string(static_cast<long long>(game->getInt("HINT_USED", 0)) + 1));
        dispatchNamedEvent(kEventHintUse, this, hint);
    }
    // Played even when there is no such good.
    services.playSound("hint");
}

LogicReactionInfo GameFlow::pickHintReaction()
{
    Game* game = getCurrentGame();
    return game != nullptr ? game->pickHintReaction() : LogicReactionInfo();
}

LogicReactionInfo GameFlow::findPossibleReactions()
{
    return pickHintReaction();
}

// ---- offers

bool GameFlow::isFinalOfferActive() const
{
    static const std::string kEnd = cfg::kInitgameParamsFinal;
    static const std::string kBoughtEnd = cfg::kInitgameParamsFinalBuy;
    return offerActive(kEnd, kBoughtEnd);
}

bool GameFlow::isNonpairedOfferActive() const
{
    static const std::string kEnd = cfg::kInitgameParamsNonpaired;
    static const std::string kBoughtEnd = cfg::kInitgameParamsNonpairedBuy;
    return offerActive(kEnd, kBoughtEnd);
}

// ---- counts

std::pair<std::uint32_t, std::uint32_t> GameFlow::countElements(const std::vector<std::string>& names,
                                                                const std::string& stopGame, bool includeStart) const
{
    // Sets of names, so an element found in several games counts once. Take games A and B with A
    // as the stop game and start elements included: A has x and y open and shows x, y, z; B has w
    // open and shows z, w. Opened is {x, y} and total {x, y, z, w}, which gives (2, 4).
    std::set<std::string> opened;
    std::set<std::string> total;
    bool stopped = false;
    // Gives the reference below an object that outlives the loop, and lets both branches yield a
    // reference, so no set is copied.
    static const std::set<std::string> kNone;
    for (const std::string& name : names) {
        const Game* game = getGame(name);
        if (game != nullptr) {
            const LogicEpisode* episode = game->getEpisode();
            // The exclusion holds per game: a start element of one game still counts when another
            // game has it as an ordinary element.
            const std::set<std::string>& excluded =
                includeStart || episode == nullptr ? kNone : episode->getStartElements();
            // A locked game adds to the total but not to the opened elements.
            if (game->isUnlocked() && !stopped) {
                for (const auto& [element, record] : game->getOpenedElements()) {
                    if (!excluded.contains(element))
                        opened.insert(element);
                }
            }
            for (const auto& [element, record] : game->getVisibleElements()) {
                if (!excluded.contains(element))
                    total.insert(element);
            }
        }
        // The stop game itself still counts.
        if (!stopGame.empty() && stopGame == name)
            stopped = true;
    }
    return {toCount(opened.size()), toCount(total.size())};
}

std::pair<std::uint32_t, std::uint32_t> GameFlow::countOpenedElements(const std::string& stopGame,
                                                                      bool includeStart) const
{
    // The chain's order matters here, because the stop game cuts off the opened elements of every
    // game listed after it.
    return countElements(m_packages.getChain(m_packages.getMainGameName(), true), stopGame, includeStart);
}

std::pair<std::uint32_t, std::uint32_t> GameFlow::countElementsOfType(const std::string& gameType,
                                                                      bool includeStart) const
{
    // The type is read from the packages' episodes. Without a stop game the order of the names has
    // no effect.
    std::vector<std::string> names;
    for (const std::string& name : m_packages.getGameNames()) {
        const LogicEpisode* episode = m_packages.findEpisode(name);
        if (episode != nullptr && episode->getGameType() == gameType)
            names.push_back(name);
    }
    return countElements(names, "", includeStart);
}

std::pair<std::uint32_t, std::uint32_t> GameFlow::countQuestElements(bool includeStart) const
{
    return countElementsOfType("quest", includeStart);
}

std::pair<std::uint32_t, std::uint32_t> GameFlow::countPuzzleElements(bool includeStart) const
{
    return countElementsOfType("puzzle", includeStart);
}

GameProgress GameFlow::getProgressStats() const
{
    GameProgress progress;
    progress.mainElements = static_cast<std::int32_t>(countOpenedElements("", true).first);
    progress.questElements = static_cast<std::int32_t>(countQuestElements(true).first);
    progress.puzzleElements = static_cast<std::int32_t>(countPuzzleElements(true).first);
    return progress;
}

std::int32_t GameFlow::sumReactionProperty(const std::string& property) const
{
    // Summed in 64 bits, so large values that cancel out do not overflow on the way; only the
    // final result is narrowed. An entry "+" with value 5 and an entry "-" with value 2 give 3,
    // and any other action is ignored.
    std::int64_t sum = 0;
    for (const auto& [name, game] : m_games) {
        for (const Game::ReactionInfo& reaction : game->getAllReactions()) {
            for (const ReactionProperty& entry : reaction.getProperties()) {
                if (entry.name != property)
                    continue;
                bool ok = false;
                const long value = parseLong(entry.value, ok);
                if (entry.action == "+")
                    sum += value;
                else if (entry.action == "-")
                    sum -= value;
            }
        }
    }
    return static_cast<std::int32_t>(sum);
}

bool GameFlow::isReactionRecorded(const std::string& element) const
{
    // One missing reaction settles the answer. An element that is a source of no chain reaction
    // gives true, as does an empty chain.
    for (const LogicReactionInfo& reaction : m_chainReactions) {
        if (!element.empty() && !reaction.getSources().contains(element))
            continue;
        // The set compares with SourcesResultsLess, so a temporary record built from the plain
        // reaction is enough to look it up.
        if (!m_chainReactionsDone.contains(Game::ReactionInfo(reaction)))
            return false;
    }
    return true;
}

// ---- kids-safe filter

void GameFlow::applyKidsSafe()
{
    // The games get the filter first, because the opened elements and the chains are worked out
    // again after it.
    const bool hide = configBool(cfg::kOptionsKidsSafe);
    for (const auto& [name, game] : m_games)
        game->setHideAdultElements(hide);
    // Forgets the current game, so that the next switchToGame, even to the same name, is a real
    // switch that loads the game instead of only running its due actions.
    m_currentGameName.clear();
    m_mainGameCurrent = false;
    m_openedElements.applyKidsSafe();
    rebuildChains();
}

bool GameFlow::isKidsSafeBlocked(const std::string& name) const
{
    if (!configBool(cfg::kOptionsKidsSafe))
        return false;
    const LogicEpisode* episode = m_packages.findEpisode(name);
    // An unknown name is not blocked.
    return episode != nullptr && episode->getBool("adult", false);
}

// ---- unlocking

Game* GameFlow::sendUnlockNotification(const std::string& name, bool silent)
{
    Game* game = getGame(name);
    if (game == nullptr)
        return nullptr;
    // Repeated calls end here, with no save and no notice.
    if (game->isUnlocked())
        return game;
    game->setUnlocked(true);
    // The mark is set for a silent unlock too, so a silent unlock uses up the notice: if the game
    // is locked and unlocked again later, none is sent.
    if (!game->getBool("sendUnlockNotification", false)) {
        // The notice goes out once per game; the mark is kept with the save.
        game->setProperty("sendUnlockNotification", "1");
        game->save();
        const LogicEpisode* episode = game->getEpisode();
        GameFlowServices& services = GameFlowServices::instance();
        if (!silent && episode != nullptr) {
            const std::string message = episode->getString("unlockNotificationMsg", "");
            const std::string value = episode->getString("gameName", "");
            // Needs both the message and the game name; only the icon may be empty.
            if (!message.empty() && !value.empty() && services.hasNotificationLog())
                services.addUnlockNotification(message, value, episode->getString("unlockNotificationIcon", ""));
        }
    }
    m_openedElements.save();
    return game;
}

bool GameFlow::isGameUnlocked(const std::string& name) const
{
    const Game* game = getGame(name);
    return game != nullptr && game->isUnlocked();
}

std::set<std::string> GameFlow::unlockedGameNames() const
{
    std::set<std::string> names;
    for (const auto& [name, game] : m_games) {
        if (game->isUnlocked())
            names.insert(name);
    }
    return names;
}

void GameFlow::clearNewFlag(const std::string& gameType)
{
    if (gameType.empty() || m_games.empty())
        return;
    // Collects the changes, so that listeners get one event for the whole type and none when no
    // game was marked.
    bool changed = false;
    for (const auto& [name, game] : m_games) {
        if (game->getGameType() != gameType || !game->getBool("new", false))
            continue;
        game->setProperty("new", "0");
        game->save();
        changed = true;
    }
    if (changed)
        dispatchNamedEvent(kChangeFlagNew, this, nullptr);
}

void GameFlow::markEntered(const std::string& name)
{
    Game* game = getGame(name);
    // A missing mark reads as "" and passes this test, so that an explicit "0" gets written; only
    // that value tells a later unlock that the game was already entered.
    if (game == nullptr || game->getString("new", "") == "0")
        return;
    // Read before the mark is overwritten. Going from no mark to "0" changes nothing visible, so
    // it sends no event.
    const bool wasNew = game->getBool("new", false);
    game->setProperty("new", "0");
    game->save();
    if (wasNew)
        dispatchNamedEvent(kChangeFlagNew, this, nullptr);
}

// ---- switched-episode message

void GameFlow::setShowLocation()
{
    Application* application = Application::instance();
    if (application == nullptr)
        return;
    MessageQueue& queue = application->getMessageQueue();
    // Cleared before the other checks, so an old location does not survive when there is no next
    // game, and at most one message is waiting afterwards.
    queue.clearMessages(kShowLocationQueue);
    if (getCurrentGame() == nullptr)
        return;
    // Counted from the current game, so this has to run before the switch.
    const std::string next = m_packages.getNextGameName(m_currentGameName);
    if (next.empty())
        return;
    queue.addMessage(kShowLocationQueue, next);
    application->markFirstShowPlanet(next);
}

void GameFlow::showSwitchedMessage()
{
    Application* application = Application::instance();
    // Taken before the checks below, so the message is used up even when it does not match. With
    // "ep2" waiting, the box shows only if ep2 is now the current game.
    const std::string location =
        application != nullptr ? application->getMessageQueue().takeMessage(kShowLocationQueue) : std::string();
    Game* game = getCurrentGame();
    if (game == nullptr || location != m_currentGameName)
        return;
    const Localization* localization = Localization::instance();
    // Without string tables the key itself serves as the text, here and for the episode name.
    const std::string format =
        localization != nullptr ? localization->getText("SWITCHED_TO_EPISODE") : "SWITCHED_TO_EPISODE";
    const std::string nameKey = game->getEpisode() != nullptr ? game->getEpisode()->getString("gameName", "") : "";
    const std::string episodeName = localization != nullptr ? localization->getText(nameKey) : nameKey;
    // The format comes from the string tables: only a checked formatter may read it.
    const std::string text = ofFormatStringChecked(format.c_str(), episodeName);
    GameFlowServices::instance().showMessageBox(nullptr, 0, text, "MESSAGEBOX_CONTINUE", "");
}

// ---- everything at once

void GameFlow::completeAllGames()
{
    for (const std::string& name : m_packages.getGameNames()) {
        // Comes before openAll, which also runs for games that were unlocked already.
        sendUnlockNotification(name, false);
        if (Game* game = getGame(name))
            game->openAll();
    }
    GameFlowServices& services = GameFlowServices::instance();
    if (ICommodity* mana = services.getCommodity("mana"))
        mana->add(1000, false);
    // Needed once more after the loop: the save inside sendUnlockNotification runs before that
    // game's elements are opened.
    m_openedElements.save();
    // Has to come last, since each first unlock in the loop can add a notice.
    services.clearNotifications();
}
