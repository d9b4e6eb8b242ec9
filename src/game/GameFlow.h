#pragma once

#include "core/app/IReload.h"
#include "core/app/IUpdatable.h"
#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "game/Game.h"
#include "game/GamePackages.h"
#include "game/GameProgress.h"
#include "game/GameServices.h"
#include "game/GotoBankHandler.h"
#include "game/OpenedElementsManager.h"
#include "game/Pentagram.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct CommandBinding;

// The controller of play: owns the games of the game file (one Game per package), the
// current game, the flow actions that episode scripts run, the light charged for each
// reaction (Pentagram), the record of elements opened in any game and the reactions of
// the main chain. While it lives it answers the hooks a Game asks of it (GameServices).
// load runs on the set-up thread while the main loop waits; everything else runs on the
// main thread.
class GameFlow : public DialogDelegate, public IUpdatable, public IReload, public EventListener {
public:
    using Games = std::map<std::string, std::unique_ptr<Game>>;
    using ChainReactions = std::set<LogicReactionInfo, Game::SourcesResultsLess>;
    using ChainReactionsDone = std::set<Game::ReactionInfo, Game::SourcesResultsLess>;

    static constexpr char kDefaultLayout[] = "Groups";
    static constexpr char kEpisodeNameProperty[] = "initgame_params_episode_name";
    static constexpr char kLooseBoxTemplate[] = "/message_box/message_box_loose.xml";
    static constexpr unsigned kQuestFailedTag = 1;

    GameFlow();
    ~GameFlow() override;
    GameFlow(const GameFlow&) = delete;
    GameFlow& operator=(const GameFlow&) = delete;

    // ---- games, switching, reset, start
    // Reads the game file and creates every game.
    void load();
    Game* getCurrentGame() const;
    const std::string& getCurrentGameName() const { return m_currentGameName; }
    // Null for an empty or unknown name.
    Game* getGame(const std::string& name) const;
    const Games& getGames() const { return m_games; }
    GamePackages& getGamePackages() { return m_packages; }
    const GamePackages& getGamePackages() const { return m_packages; }
    // Makes the game current (loading it from its save) and runs its due actions; the
    // current name only runs the due actions. An unknown name is ignored.
    void switchToGame(const std::string& name);
    // Full reset of the game and, along reset=next links, of the games after it.
    void resetGame(const std::string& name);
    // Recomputes the pending layout and runs every flow action that is due.
    void startCurrentGame();
    // Executes one named action; false for null, an unknown name or a missing argument.
    bool runFlowAction(CommandBinding* command);
    // The game the main-game entry opens.
    std::string getStartGameName() const;
    // Remembers the main episode the entry opens; nothing without a main game.
    void setStartGameName(const std::string& name);
    // Charges the light of the reaction, then lets the current game perform it; returns
    // the light charged.
    std::uint64_t performReaction(const ReactionSource& sources, const ReactionResult& results);
    // The screen the application shows next for the game, and its parameter.
    std::pair<std::string, std::string> getPendingLayout() const { return {m_pendingLayout, m_pendingLayoutParam}; }
    // The pending command counts as done once its screen was shown.
    void completePendingCommand();
    void recordMainReaction(Game& game, const Game::ReactionInfo& record);
    // Rebuilds the reaction sets of the main chain (also after saves were replaced).
    void rebuildChains();

    void update(const ZTime& dt) override;
    // Writes every game's pending save and the unsaved opened-elements records now (focus
    // lost, going away).
    void flushSaves();
    bool processEvent(Event* event) override;
    // Ends the quest-failed box: the game starts over and the episode menu shows.
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    // Unloads and loads again after the saves were replaced.
    void reload() override;

    // ---- light
    Pentagram& getPentagram() { return m_pentagram; }
    std::uint32_t getPentagramType() const { return m_pentagram.getType(); }
    // Power, step and maximum for the screens, in 8 bits (255 at most).
    std::uint8_t getPentagramPower() const;
    std::uint8_t getPentagramStep() const;
    std::uint8_t getPentagramMaxPower() const;
    // The percent the status bar shows, moving toward the real one.
    double getShownPowerPercent() const { return m_percentShown; }
    std::uint64_t getSecondsToFullPower();

    // ---- services of the screens, goods and achievements
    // Turns an opened ghost into an available element for mana; false when it did not.
    bool buyGhostElement(const std::string& name, std::uint64_t price);
    // The amount of the good "hint" + number, 0 without such a good.
    std::uint64_t getHintCount(int number) const;
    void useHint(int number);
    LogicReactionInfo pickHintReaction();
    // A reaction the current game still allows; empty sources and results when none.
    LogicReactionInfo findPossibleReactions();
    bool isFinalOfferActive() const;
    bool isNonpairedOfferActive() const;
    // (opened, total) distinct names over the main chain; games after the stop game add to
    // the total only.
    std::pair<std::uint32_t, std::uint32_t> countOpenedElements(const std::string& stopGame, bool includeStart) const;
    std::pair<std::uint32_t, std::uint32_t> countQuestElements(bool includeStart) const;
    std::pair<std::uint32_t, std::uint32_t> countPuzzleElements(bool includeStart) const;
    GameProgress getProgressStats() const;
    // The elements opened in any main game (adult ones left out under kids-safe).
    const Game::ElementMap& getOpenedElementNames() const { return m_openedElements.getOpenedElements(); }
    OpenedElementsManager& getOpenedElementsManager() { return m_openedElements; }
    std::int32_t sumReactionProperty(const std::string& property) const;
    // Every main-chain reaction with the element as a source ("" = every one) was made.
    bool isReactionRecorded(const std::string& element) const;
    void applyKidsSafe();
    bool isKidsSafeBlocked(const std::string& name) const;
    // Unlocks the game, the first time with its notice; null for an empty or unknown name.
    Game* sendUnlockNotification(const std::string& name, bool silent);
    Game* sendUnlockNotificationByName(const std::string& name) { return sendUnlockNotification(name, false); }
    Game* unlockGame(const std::string& name) { return sendUnlockNotification(name, false); }
    bool isGameUnlocked(const std::string& name) const;
    std::set<std::string> unlockedGameNames() const;
    // Clears the "new" mark of every game of the type.
    void clearNewFlag(const std::string& gameType);
    // The game is entered: it is new no more, and a later unlock (a save with progress counts
    // as one) does not mark it new again.
    void markEntered(const std::string& name);
    void setShowLocation();
    void showSwitchedMessage();
    // Debug: unlocks and opens everything.
    void completeAllGames();
    void setNewGroupOpened(bool opened) { m_newGroupOpened = opened; }
    bool isNewGroupOpened() const { return m_newGroupOpened; }
    bool isMainGameCurrent() const { return m_mainGameCurrent; }

private:
    // Answers the games' hooks from this flow.
    class Hooks : public GameServices {
    public:
        explicit Hooks(GameFlow& flow) : m_flow(flow) { }
        Game* getGame(const std::string& name) override { return m_flow.getGame(name); }
        Game* getCurrentGame() override { return m_flow.getCurrentGame(); }
        void recordMainReaction(Game& game, const Game::ReactionInfo& record) override
        {
            m_flow.recordMainReaction(game, record);
        }
        std::pair<std::uint32_t, std::uint32_t> countOpenedElements(const std::string& stopGame,
                                                                    bool includeStart) override
        {
            return m_flow.countOpenedElements(stopGame, includeStart);
        }
        std::string getStartGameName() override { return m_flow.getStartGameName(); }
        std::int32_t sumReactionProperty(const std::string& property) override
        {
            return m_flow.sumReactionProperty(property);
        }
        std::uint32_t getPentagramType() override { return m_flow.getPentagramType(); }
        std::uint8_t getPentagramPower() override { return m_flow.getPentagramPower(); }
        std::uint8_t getPentagramStep() override { return m_flow.getPentagramStep(); }
        std::int64_t getLastUpdateTime() override;
        void postCompleted(const std::string& kind, const std::string& id) override;
        bool compareByAlphabet(const std::string& a, const std::string& b) override;

    private:
        GameFlow& m_flow;
    };

    void createGame(const std::string& name);
    void runUnlockCommands();
    void unload();
    void advancePercent(const ZTime& dt);
    std::pair<std::uint32_t, std::uint32_t> countElements(const std::vector<std::string>& names,
                                                          const std::string& stopGame, bool includeStart) const;
    std::pair<std::uint32_t, std::uint32_t> countElementsOfType(const std::string& gameType, bool includeStart) const;
    void saveCurrentGame();
    std::uint64_t chargeLight(Game& game, const ReactionResult& results);
    // The writes of a reaction (its light and mana, the games' saves, the opened elements)
    // are held in one group of the device's writer until the saves it asked for are written,
    // so that after a failed write or a restart the files agree.
    static constexpr double kMaxStepHoldSeconds = 2.0;
    void holdStepWrites();
    void releaseStepWritesWhenSaved(const ZTime& dt);
    void releaseStepWrites();

    // Flow actions by name.
    bool actionNextEpisode(CommandBinding& command);
    bool actionInheritProgress(CommandBinding& command);
    bool actionComplete(CommandBinding& command);
    bool actionFailed(CommandBinding& command);
    void setPending(const std::string& layout, const std::string& param, CommandBinding* command);

    Hooks m_hooks;
    GamePackages m_packages;
    // Declared after the packages: a game refers to its package's episode.
    Games m_games;
    std::string m_currentGameName;
    bool m_newGroupOpened = false;
    bool m_mainGameCurrent = false;
    bool m_holdingWrites = false;
    double m_heldSeconds = 0.0;
    std::string m_pendingLayout;
    std::string m_pendingLayoutParam;
    CommandBinding* m_pendingCommand = nullptr; // owned by a condition of the current episode
    OpenedElementsManager m_openedElements;
    Pentagram m_pentagram;
    std::unique_ptr<EventListener> m_unlockWidget;
    GotoBankHandler m_gotoBank;
    double m_percentFrom = 0.0;
    double m_percentShown = 0.0;
    double m_percentTo = 0.0;
    bool m_percentAnimating = false;
    ChainReactions m_chainReactions;
    ChainReactionsDone m_chainReactionsDone;
    // Nested starts (an action that switches games starts the new one); bounded so that a
    // script that switches back and forth cannot recurse without end.
    int m_startDepth = 0;
};
