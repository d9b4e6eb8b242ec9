/*
 * Runs the set of loaded games: creates one per package name, switches and resets them, runs their
 * scripted commands and drives their saves frame by frame. load fills m_packages first, since
 * every game borrows its episode from there, and unload drops the games before the packages for
 * the same reason. m_currentGameName selects the game most calls work on; switchToGame changes it
 * and startCurrentGame then runs whatever conditions are ready. update repeats that start each
 * frame, after writing the saves that are due. Writes can be held as one device group, which ends
 * once nothing is left to save or a time limit passes.
 */
#include "game/GameFlow.h"

#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "core/text/OfUtils.h"
#include "game/GameFlowServices.h"
#include "game/LogicEpisode.h"

#include <algorithm>
#include <cmath>

namespace {

// The percent animation moves this share of the whole change per second.
constexpr double kPercentSpeed = static_cast<double>(0.35f);
// Distance to the target at which the animation counts as finished. The shown value is not snapped
// then, so it may rest up to 0.1 away from the target.
constexpr double kPercentDone = 0.1;
// Limit for starts nested through actions that switch games: eight may be active at once, and a
// ninth returns before running any action.
constexpr int kMaxStartDepth = 8;

// Clamps before narrowing: 300 becomes 255, where a plain cast would wrap it to 44.
std::uint8_t saturate8(std::uint64_t value)
{
    return static_cast<std::uint8_t>(std::min<std::uint64_t>(value, 255));
}

} // namespace

// ---- hooks the games call

std::int64_t GameFlow::Hooks::getLastUpdateTime()
{
    return GameFlowServices::instance().getLastUpdateTime();
}

void GameFlow::Hooks::postCompleted(const std::string& kind, const std::string& id)
{
    GameFlowServices::instance().postCompleted(kind, id);
}

bool GameFlow::Hooks::compareByAlphabet(const std::string& a, const std::string& b)
{
    return GameFlowServices::instance().compareByAlphabet(a, b);
}

// ---- construction

GameFlow::GameFlow() : m_hooks(*this)
{
    listen(kPentagramPowerChanged);
    listen(kEventApplicationClose);
    // From here on the games reach this flow through GameServices, so the hooks have to be
    // registered before load creates any game.
    GameServices::setInstance(&m_hooks);
}

// Listening stops first so that no event arrives during teardown, and the saves are flushed while
// the games still exist.
GameFlow::~GameFlow()
{
    unlistenAll();
    flushSaves();
    m_pendingCommand = nullptr;
    m_games.clear();
    m_openedElements.stop();
    m_unlockWidget.reset();
    // Another flow may have registered its own hooks since; only this object's registration is
    // withdrawn.
    if (&GameServices::instance() == &m_hooks)
        GameServices::setInstance(nullptr);
}

// ---- loading

void GameFlow::load()
{
    GameFlowServices& services = GameFlowServices::instance();
    // unload keeps the widget, so a reload goes on with the same one.
    if (!m_unlockWidget)
        m_unlockWidget = services.createUnlockWidget(*this);
    m_pentagram.start(services.getScheduler());
    m_openedElements.init();
    m_packages.load(kGameFilePath);
    for (const std::string& name : m_packages.getGameNames())
        createGame(name);
    applyKidsSafe();
    // Runs after the creation loop, when every game is in m_games and a condition can look at any
    // of them.
    runUnlockCommands();
    m_openedElements.save();
    // All three values start equal, so loading shows the current power at once without an
    // animation.
    m_percentFrom = m_percentShown = m_percentTo = m_pentagram.getPowerPercent();
    m_percentAnimating = false;
}

void GameFlow::createGame(const std::string& name)
{
    // A name listed twice keeps its first game, with the state already loaded into it.
    if (m_games.contains(name))
        return;
    LogicEpisode* episode = m_packages.findEpisode(name);
    if (episode == nullptr)
        return;
    std::unique_ptr<Game> created = createByNameOrDefault<Game>(FactoryRegistry::instance(), episode->getGameType());
    created->init(episode);
    // The game is stored before its save is loaded, so getGame already finds it while reset runs.
    Game& game = *m_games.emplace(name, std::move(created)).first->second;
    game.reset(Game::kResetLoad);
    // A game with progress in its save counts as unlocked.
    if (game.getProgress(false, false, false).first != 0)
        game.setUnlocked(true);
}

void GameFlow::runUnlockCommands()
{
    // The loop below borrows m_currentGameName for each game in turn; the real name is put back at
    // the end. m_mainGameCurrent is not touched meanwhile.
    const std::string remembered = m_currentGameName;
    for (const auto& [name, game] : m_games) {
        LogicEpisode* episode = game->getEpisode();
        if (episode == nullptr)
            continue;
        // Conditions check against the current game.
        m_currentGameName = name;
        for (ILogicCondition* condition : episode->getConditions().getConditions()) {
            for (CommandBinding& command : condition->getCommands()) {
                if (command.command != "unlock")
                    continue;
                // The condition is checked again before each unlock command, as the previous one
                // may have changed the state it depends on. When it fails, the rest of its
                // commands are skipped, but the game's next condition is still tried.
                if (!condition->check())
                    break;
                runFlowAction(&command);
            }
        }
    }
    m_currentGameName = remembered;
}

void GameFlow::reload()
{
    // Without games this does nothing, so it cannot stand in for the first load.
    if (m_games.empty())
        return;
    unload();
    load();
}

void GameFlow::unload()
{
    // Nothing a player made is dropped with the games. Whatever replaces save files on disk
    // before a reload (a downloaded copy) flushes these first, so its files come last.
    flushSaves();
    m_pendingCommand = nullptr;
    m_games.clear();
    m_openedElements.stop();
    m_openedElements.clearMain();
    m_chainReactions.clear();
    m_chainReactionsDone.clear();
    m_packages.clear();
    m_currentGameName.clear();
    m_pendingLayout.clear();
    m_pendingLayoutParam.clear();
    m_newGroupOpened = false;
    m_mainGameCurrent = false;
    GameFlowServices::instance().purgeUnusedLayouts();
}

// ---- games

Game* GameFlow::getGame(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    auto it = m_games.find(name);
    return it != m_games.end() ? it->second.get() : nullptr;
}

Game* GameFlow::getCurrentGame() const
{
    return getGame(m_currentGameName);
}

void GameFlow::saveCurrentGame()
{
    if (Game* game = getCurrentGame())
        game->save();
}

void GameFlow::switchToGame(const std::string& name)
{
    // Choosing the current game again only restarts its actions; its state in memory stays and its
    // save is not read again.
    if (name == m_currentGameName) {
        startCurrentGame();
        return;
    }
    Game* game = getGame(name);
    if (game == nullptr) {
        ofLog(OF_WARNING, "GameFlow::switchToGame: there is no game \"%s\"; the current game stays \"%s\".",
              name.c_str(), m_currentGameName.c_str());
        return;
    }
    m_currentGameName = name;
    m_mainGameCurrent = game->getGameType() == "main";
    game->reset(Game::kResetLoad);
    if (m_mainGameCurrent) {
        // The main-game entry opens the main episode played last.
        if (Game* main = getGame(m_packages.getMainGameName())) {
            main->setProperty(kEpisodeNameProperty, name);
            main->save();
        }
    }
    m_openedElements.save();
    startCurrentGame();
}

// Fully resets the game and then, while each episode asks for it, the next one in the package
// order. The chain records are rebuilt after each reset, and once even when the name matches no
// game.
void GameFlow::resetGame(const std::string& name)
{
    // The walk follows reset=next links; a chain that comes back to a game already reset
    // ends there instead of going round for ever.
    std::set<std::string> visited;
    std::string next = name;
    bool resetAny = false;
    while (Game* game = getGame(next)) {
        if (!visited.insert(next).second) {
            ofLog(OF_WARNING, "GameFlow::resetGame: the reset chain from \"%s\" comes back to \"%s\"; it ends there.",
                  name.c_str(), next.c_str());
            break;
        }
        game->reset(Game::kResetFull);
        rebuildChains();
        resetAny = true;
        const LogicEpisode* episode = game->getEpisode();
        if (episode == nullptr || !episode->isResetNext())
            break;
        next = m_packages.getNextGameName(next);
    }
    if (!resetAny)
        rebuildChains();
}

void GameFlow::startCurrentGame()
{
    Game* game = getCurrentGame();
    if (game == nullptr)
        return;
    const LogicEpisode* episode = game->getEpisode();
    m_pendingLayout = episode != nullptr && !episode->getLayoutName().empty() ? episode->getLayoutName()
                                                                              : std::string(kDefaultLayout);
    m_pendingLayoutParam.clear();
    // Cleared on every start, including the one update makes each frame.
    m_pendingCommand = nullptr;

    // An action can call switchToGame, which comes back here before the outer call has returned;
    // the depth counter bounds that recursion.
    if (m_startDepth >= kMaxStartDepth) {
        ofLog(OF_ERROR,
              "GameFlow::startCurrentGame: the actions of \"%s\" keep switching games; stopped after %d nested starts.",
              m_currentGameName.c_str(), kMaxStartDepth);
        return;
    }
    ++m_startDepth;
    // An action may switch games: each round asks the game that is current then.
    while (Game* current = getCurrentGame()) {
        if (!current->hasReadyCondition())
            break;
        CommandBinding* command = current->getNextCommand();
        runFlowAction(command);
        // A command left incomplete would be returned again at once, so the loop ends here and the
        // next frame's start tries it again.
        if (command == nullptr || !command->completed)
            break;
    }
    --m_startDepth;
}

// The name stored on the main game wins, then the one in the config, and neither is checked
// against the loaded games. Otherwise the first chain entry not completed is taken: with a
// completed and b and c open, the answer is b; with all three completed it is c.
std::string GameFlow::getStartGameName() const
{
    std::string result;
    if (const Game* main = getGame(m_packages.getMainGameName()))
        result = main->getString(kEpisodeNameProperty, "");
    if (result.empty()) {
        if (const Config* store = Application::currentConfig())
            result = store->getString(kEpisodeNameProperty);
    }
    if (!result.empty())
        return result;
    const std::vector<std::string> chain = m_packages.getChain(m_packages.getMainGameName(), true);
    if (chain.empty())
        return m_packages.getMainGameName();
    for (const std::string& name : chain) {
        const Game* game = getGame(name);
        // An entry that has no game counts as not completed, so its name can be returned and
        // getGame would then give null for it.
        if (name.empty() || game == nullptr || !game->isCompleted())
            return name;
    }
    return chain.back();
}

void GameFlow::setStartGameName(const std::string& name)
{
    Game* main = getGame(m_packages.getMainGameName());
    if (main == nullptr)
        return;
    main->setProperty(kEpisodeNameProperty, name);
    main->save();
}

// Marks the waiting command as done, so that getNextCommand moves past it at the next start. The
// current game is saved even when no command was waiting.
void GameFlow::completePendingCommand()
{
    if (m_pendingCommand != nullptr)
        m_pendingCommand->completed = true;
    m_pendingCommand = nullptr;
    saveCurrentGame();
}

// ---- reactions of the main chain

void GameFlow::recordMainReaction(Game& game, const Game::ReactionInfo& record)
{
    if (game.getGameType() == "main")
        m_chainReactionsDone.insert(record);
}

void GameFlow::rebuildChains()
{
    m_chainReactions.clear();
    m_chainReactionsDone.clear();
    for (const std::string& name : m_packages.getChain(m_packages.getMainGameName(), true)) {
        Game* game = getGame(name);
        if (game == nullptr)
            continue;
        for (const LogicReactionInfo& reaction : game->getReactionTable())
            m_chainReactions.insert(reaction);
        for (const Game::ReactionInfo& record : game->getAllReactions())
            m_chainReactionsDone.insert(record);
    }
}

// ---- per frame, events, dialogs

void GameFlow::update(const ZTime& dt)
{
    if (m_percentAnimating)
        advancePercent(dt);
    m_openedElements.updatePendingSave(dt);
    for (const auto& [name, game] : m_games)
        game->updatePendingSave(dt);
    // Comes after the pending saves, so a group whose last save was written in this frame is
    // released in the same frame.
    releaseStepWritesWhenSaved(dt);
    if (Game* game = getCurrentGame()) {
        game->updateGhosts(dt);
        startCurrentGame();
    }
}

void GameFlow::flushSaves()
{
    m_openedElements.save();
    // Every game is flushed, not just the current one, because a game left by a switch may still
    // have a save waiting.
    for (const auto& [name, game] : m_games)
        game->flushSave();
    // Last, so that the writes above still belong to the held group.
    releaseStepWrites();
}

void GameFlow::holdStepWrites()
{
    Device* device = Device::instance();
    // The time restarts even when a group is already open, so each new step extends the hold;
    // beginWriteGroup is still called only once per group.
    m_heldSeconds = 0.0;
    if (m_holdingWrites || device == nullptr)
        return;
    device->beginWriteGroup();
    m_holdingWrites = true;
}

void GameFlow::releaseStepWritesWhenSaved(const ZTime& dt)
{
    if (!m_holdingWrites)
        return;
    m_heldSeconds += dt.toSeconds();
    // Bounded: a save that cannot be made (a damaged file not yet kept aside) must not hold
    // every other write back.
    bool saved = !m_openedElements.isDirty();
    for (const auto& [name, game] : m_games)
        saved = saved && !game->hasPendingSave();
    if (saved || m_heldSeconds >= kMaxStepHoldSeconds)
        releaseStepWrites();
}

void GameFlow::releaseStepWrites()
{
    if (!m_holdingWrites)
        return;
    m_holdingWrites = false;
    if (Device* device = Device::instance())
        device->endWriteGroup();
}

void GameFlow::advancePercent(const ZTime& dt)
{
    // The speed scales with the whole change, so any change takes about 2.9 seconds. From 40 to
    // 60, a frame of 0.1 s moves 0.1 * 0.35 * 20 = 0.7.
    const double move = dt.toSeconds() * kPercentSpeed * std::fabs(m_percentFrom - m_percentTo);
    if (m_percentTo <= m_percentFrom) {
        const double candidate = std::min(m_percentShown - move, m_percentFrom);
        m_percentShown = m_percentShown - move < m_percentTo ? m_percentTo : candidate;
    } else {
        const double candidate = std::min(m_percentShown + move, m_percentTo);
        // If the power changes again mid-animation, the shown value may still lie behind the new
        // starting point and jumps to it: shown 15, from 20 to 40, gives 20 and then climbs.
        m_percentShown = m_percentShown + move < m_percentFrom ? m_percentFrom : candidate;
    }
    if (std::fabs(m_percentShown - m_percentTo) <= kPercentDone)
        m_percentAnimating = false;
}

bool GameFlow::processEvent(Event* event)
{
    if (event != nullptr && event->name == kEventApplicationClose)
        flushSaves();
    if (event != nullptr && event->name == kPentagramPowerChanged) {
        // The new change starts at the old target, not at the value shown; advancePercent closes
        // any gap between them.
        m_percentFrom = m_percentTo;
        m_percentTo = m_pentagram.getPowerPercent();
        m_percentAnimating = true;
    }
    return false;
}

void GameFlow::dialogClosed(Dialog* dialog, unsigned tag)
{
    if (tag != kQuestFailedTag || !GameFlowServices::instance().getMessageBoxResult(dialog))
        return;
    // A copy, because actions run by switchToGame may change m_currentGameName. The name is still
    // current there, so that call only starts the game resetGame has just reset.
    const std::string name = m_currentGameName;
    resetGame(name);
    switchToGame(name);
    GameFlowServices::instance().changeScreen("MainGameMenu");
}

// ---- light

std::uint8_t GameFlow::getPentagramPower() const
{
    return saturate8(m_pentagram.getPower());
}

std::uint8_t GameFlow::getPentagramStep() const
{
    return saturate8(m_pentagram.getStep());
}

std::uint8_t GameFlow::getPentagramMaxPower() const
{
    return saturate8(m_pentagram.getMaxPower());
}

std::uint64_t GameFlow::getSecondsToFullPower()
{
    const std::uint64_t max = m_pentagram.getMaxPower();
    const std::uint64_t power = m_pentagram.getPower();
    // The comparison keeps the unsigned subtraction from wrapping when power is at or above the
    // maximum. With 97 of 100 and a reload time of 60 the result is 3 * 60 = 180.
    return power < max ? (max - power) * m_pentagram.getReloadTime() : 0;
}
