#pragma once

#include "core/app/FactoryObject.h"
#include "core/app/IUpdatable.h"
#include "core/device/BrokenFile.h"
#include "core/events/EventBus.h"
#include "core/events/SimpleMessageQueue.h"
#include "core/text/StringStringProperty.h"
#include "game/ElementGroupInfo.h"
#include "game/LogicElementInfo.h"
#include "game/LogicReactionInfo.h"
#include "game/NameIndex.h"
#include "game/NewElementMng.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class LogicEpisode;
struct CommandBinding;

// Events the game sends; their sender is the Game.
inline constexpr char kEGroupOpened[] = "e_group_opened";   // parameter: the group's ElementGroupInfo
inline constexpr char kEGameUnlocked[] = "e_game_unlocked"; // no parameter

// The state of one episode in play: the elements the player holds, the open groups, what
// is visible under the adult filter, unlock and completion, progress, the reactions on
// offer and those made, ghosts and hints. One per game package, made by the game flow.
// Main thread only.
class Game : public im::FactoryObject,
             public SimpleMessageQueue,
             public IUpdatable,
             public StringStringProperty,
             public NewElementMng {
public:
    // The play record of one element: its definition plus ghost time, pair flags and
    // whether it was given rather than found.
    class ElementInfo : public LogicElementInfo {
    public:
        ElementInfo() = default;
        explicit ElementInfo(const LogicElementInfo& definition) : LogicElementInfo(definition) { }

        // Count operations of derived games: never below 0; held means at least one piece.
        void decrementCount()
        {
            if (m_count > 0)
                --m_count;
        }
        void setHeld(bool held) { m_count = held ? std::max<std::int64_t>(m_count, 1) : 0; }

        // Wall-clock seconds until which the element is a ghost; 0 = available.
        std::int64_t getGhostTime() const { return m_ghostTime; }
        void setGhostTime(std::int64_t seconds) { m_ghostTime = seconds; }
        bool isGhost() const { return m_ghostTime != 0; }
        // No reaction on offer has the element as a source.
        bool isFinal() const { return m_final; }
        void setFinal(bool final) { m_final = final; }
        // A reaction on offer uses the element and all its sources are opened.
        bool hasPair() const { return m_hasPair; }
        void setHasPair(bool hasPair) { m_hasPair = hasPair; }
        // 1 when the element was given (start, reset, conversion, inherited).
        std::int32_t getInitial() const { return m_initial; }
        void setInitial(std::int32_t initial) { m_initial = initial; }

        // The save file's "Element": play state attributes, Final and HasPair, then the
        // definition. load reads the same form back.
        bool save(TiXmlElement* element) override;
        bool load(const TiXmlElement* element) override;

    private:
        std::int64_t m_ghostTime = 0;
        bool m_final = false;
        bool m_hasPair = false;
        std::int32_t m_initial = 0;
    };

    // A reaction made in the game, with the number of times it was made.
    class ReactionInfo : public LogicReactionInfo {
    public:
        ReactionInfo() = default;
        explicit ReactionInfo(const LogicReactionInfo& reaction, std::uint64_t count = 0)
            : LogicReactionInfo(reaction), m_count(count)
        {
        }

        std::uint64_t getCount() const { return m_count; }
        void setCount(std::uint64_t count) { m_count = count; }
        void addMade() { ++m_count; }
        void removeMade()
        {
            if (m_count > 0)
                --m_count;
        }
        bool isMade() const { return m_count != 0; }
        void setMade(bool made) { m_count = made ? std::max<std::uint64_t>(m_count, 1) : 0; }

    private:
        std::uint64_t m_count = 0;
    };

    // Orders reactions by sources, then results (both lexicographic over sorted names).
    struct SourcesResultsLess {
        bool operator()(const LogicReactionInfo& a, const LogicReactionInfo& b) const
        {
            if (a.getSources().less(b.getSources()))
                return true;
            if (b.getSources().less(a.getSources()))
                return false;
            return a.getResults().less(b.getResults());
        }
    };

    // Views over the records the game owns.
    using ElementMap = std::map<std::string, ElementInfo*>;
    using GroupMap = std::map<std::string, ElementGroupInfo>;
    using ElementsByGroup = std::map<std::string, ElementMap>;
    using ReactionTable = std::set<LogicReactionInfo, LogicReactionInfo::SourcesLess>;
    using AllReactions = std::set<ReactionInfo, SourcesResultsLess>;
    using LastReactions = std::deque<LogicReactionInfo>;
    using GhostTimers = std::multimap<std::int64_t, std::string>;

    static constexpr std::size_t kMaxLastReactions = 100;
    // A save can carry any count: a listing shows at most this many pieces of one element.
    static constexpr std::int64_t kMaxListedPieces = 1000;

    // Reset types.
    static constexpr int kResetLoad = 0;
    static constexpr int kResetFull = 1;
    static constexpr int kResetReload = 2;

    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- definition and set-up
    // Takes the definition (not owned; it must outlive the game and stay unchanged, so a
    // reloaded episode needs init again) and makes one record per element it defines.
    virtual void init(LogicEpisode* episode);
    LogicEpisode* getEpisode() const { return m_episode; }
    // The episode's GameType; empty without an episode.
    virtual std::string getGameType() const;
    bool isMainGame() const;

    // 0 loads the save, 1 is a full reset to the Start and Reset elements, 2 reloads the
    // save without conversion; any other type only clears the state.
    virtual void reset(int type);
    // True while reset runs: what it opens is given back, not found.
    bool isResetting() const { return m_resetting; }

    // ---- element records and views
    ElementInfo* findElement(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<ElementInfo>>& getAllElements() const { return m_elements; }
    // Opened, visible and not a ghost.
    bool isElementAvailable(const std::string& name) const;
    bool isDiscovered(const std::string& name) const;
    // Opened and visible.
    bool isElementOpened(const std::string& name) const;

    // Every element, without Adult ones while the adult filter is on.
    const ElementMap& getVisibleElements() const;
    const GroupMap& getVisibleGroups() const;
    // The opened visible elements.
    const ElementMap& getOpenedElements() const;
    // Every opened element, visible or not (ghosts included).
    const ElementMap& getAllOpenedElements() const
    {
        settleOpened();
        return m_openedElements;
    }
    // The opened groups that are visible.
    const GroupMap& getOpenedGroups() const;
    // Groups of every opened element, visible or not.
    const GroupMap& getAllOpenedGroups() const { return m_openedGroups; }
    const ElementsByGroup& getOpenedElementsByGroup() const;
    // The visible elements of an opened visible group, sorted alphabetically: a
    // consumable once per piece held, others once (only when held with heldOnly).
    virtual void getGroupElements(const std::string& group, bool heldOnly, std::vector<ElementInfo*>& list) const;

    bool hidesAdultElements() const { return m_hideAdult; }
    void setHideAdultElements(bool hide);

    // ---- opening elements
    // Opens an element the episode defines (see the .cpp for the rules). countAgain adds a
    // piece to an element that is already opened.
    void openElement(const std::string& name, std::int64_t ghostTime, bool countAgain);
    void openStartElements(bool force);
    void openResetElements(bool force);
    // Takes over the opened visible elements of another game as given elements.
    void inheritProgress(const Game* other);
    // Opens every visible element, completes every condition and the game.
    void openAll();
    const std::string& getRememberedElement() const { return m_rememberedElement; }
    void setRememberedElement(const std::string& name) { m_rememberedElement = name; }

    // ---- unlock, completion, progress
    // The game's own flag, else the package default.
    bool isUnlocked() const;
    bool isOwnUnlocked() const { return m_unlocked; }
    void setUnlocked(bool unlocked);
    bool canBeOpened() const;
    bool isOwnCanOpened() const { return m_canOpened; }
    void setCanOpened(bool canOpened);
    bool isCompleted() const { return m_completed; }
    void setCompleted(bool completed) { m_completed = completed; }
    void setCompletedAndReport(bool completed);
    // (found, total); see the .cpp.
    virtual std::pair<std::uint32_t, std::uint32_t> getProgress(bool countStart, bool countReset, bool byDiscovered);

    // ---- scripted conditions of the episode
    bool hasReadyCondition() const;
    // The first command not completed of the first ready condition; null when none.
    CommandBinding* getNextCommand() const;

    // The "score" of the game's "userData" property; 0 for no game or no such value.
    static int getSocialScore(const Game* game);

    // ---- reactions in play
    // The reactions on offer now, built first when empty.
    const ReactionTable& getReactionTable();
    // The results on offer for the sources, or the shared empty result. The reference
    // stays valid until the table is next rebuilt.
    const ReactionResult& findReactionResult(const ReactionInfoBase& sources);
    // Performs the reaction of the pair, or nothing when none is on offer.
    virtual void tryReaction(const ReactionSource& sources);
    virtual void addLastReaction(const LogicReactionInfo& reaction);
    const LastReactions& getLastReactions() const { return m_lastReactions; }
    LastReactions& getLastReactions() { return m_lastReactions; }
    const std::set<std::string>& getNewElementsOfLastReaction() const { return m_newElements; }
    const AllReactions& getAllReactions() const
    {
        settleMadeReactions();
        return m_allReactions;
    }
    // Adds a made reaction as a save holds it; false when an equal one is there.
    bool addMadeReaction(const ReactionInfo& reaction);
    bool isReactionDone(const ReactionInfoBase& sources) const;

    // ---- ghosts and consumables
    // Seconds a ghost result lasts, from the number of elements opened over the main chain.
    std::int64_t getGhostDuration() const;
    static std::int64_t ghostDurationFor(std::uint64_t openedCount);
    // Ghost results are given only with the light economy on.
    void setGhostMode(bool ghostResults);
    bool isGhostMode() const { return m_ghostResults; }
    // Sets an opened element's ghost time (0 frees it) and saves.
    void clearGhost(const std::string& name, std::int64_t ghostTime);
    void addGhostTimer(std::int64_t ghostTime, const std::string& name) { m_ghostTimers.emplace(ghostTime, name); }
    const GhostTimers& getGhostTimers() const { return m_ghostTimers; }
    // Per frame: with the light economy off, frees every pending ghost and saves once.
    virtual void updateGhosts(const ZTime& dt);
    void update(const ZTime& dt) final { updateGhosts(dt); }
    // Takes one piece of a consumable (or all); at 0 it leaves the opened views.
    void consumeElement(const std::string& name, bool useAll);
    // Recomputes Final and HasPair of every opened element and rebuilds the table.
    void updatePairFlags();

    // ---- hints
    virtual LogicReactionInfo pickHintReaction();
    virtual LogicReactionInfo pickHintResult();
    // What pickHintReaction (or pickHintResult) would answer, leaving the record of given
    // hints as it was: for texts that only mention a combination.
    LogicReactionInfo previewHint(bool needAvailableSources);

    // ---- refusal checks of the play screens
    virtual bool usesLight() const;
    virtual bool hasFreeSlot(const ReactionSource& sources, const ReactionResult& results, int limit) const;
    virtual bool hasEnoughElements(const ReactionSource& sources) const;
    virtual bool hasEnoughLight() const;

    // ---- save file
    // Writes the game's save file in the documents folder.
    virtual void save();
    // Asks for a save within kSaveDelay: after a burst of combinations the whole save text
    // is made once. GameFlow writes it when due, when the game loses focus and when it goes.
    void saveSoon();
    bool hasPendingSave() const { return m_saveDue; }
    // Writes the save asked for by saveSoon now, if any.
    void flushSave();
    // Counts the delay of a pending save down and writes it when due.
    void updatePendingSave(const ZTime& dt);
    static constexpr double kSaveDelaySeconds = 0.5;
    // Fills the element as the save's "Save" root, everything but the "version" attribute.
    bool saveXml(TiXmlNode* node) override;
    // The whole save file's text, "version" included: the same bytes as the tree saveXml
    // fills, printed with a tab indent, but its long lists are written straight to text.
    std::string saveText();
    // Reads the save file's text into the game.
    virtual void loadXml(const std::string& text);
    using StringStringProperty::loadXml;
    // Brings a loaded save up to the episode's version.
    virtual void convertSave();
    std::string getSavePath() const;
    // The save version, probing the save file once while it is unknown (-1).
    int getSaveVersion();
    void setSaveVersion(int version) { m_saveVersion = version; }
    void clearSaveVersion() { m_saveVersion = -1; }
    int getEpisodeVersion() const { return m_episodeVersion; }
    void setEpisodeVersion(int version) { m_episodeVersion = version; }

protected:
    // Clears every state that a reset starts from.
    void clearState();
    // Counts one more making of the reaction in the all-reactions record (a new record
    // starts at 1) and returns a copy of the record.
    ReactionInfo recordMadeReaction(const LogicReactionInfo& reaction);
    // The same for the episode's reaction `index` (kNoSlot: none by slots); asDefined when the
    // reaction's results are exactly those the episode defines for it.
    ReactionInfo recordMadeReaction(const LogicReactionInfo& reaction, std::uint32_t index, bool asDefined);
    // The record to change in place; the per-reaction index of it is made again afterwards.
    AllReactions& madeReactions();
    void clearNewElementsOfLastReaction() { m_newElements.clear(); }
    // Takes an element out of the opened views, its group too when it was the last one.
    void removeFromOpenedViews(ElementInfo& record);
    void invalidateVisibleViews();
    template <EventParam T> void dispatchGameEvent(const char* name, T* param)
    {
        dispatchNamedEvent(name, static_cast<void*>(this), param);
    }
    void dispatchGameEvent(const char* name, std::nullptr_t) { dispatchNamedEvent(name, static_cast<void*>(this)); }

private:
    void buildVisibleViews() const;
    void buildOpenedViews() const;
    bool isVisible(const ElementInfo& record) const;
    bool isVisibleGroup(const std::string& group) const;
    bool isOpenedVisible(const std::string& name) const;
    void buildReactionTable();
    // The save's text; false when there is none or it cannot be read (then it is kept
    // aside before the next save).
    bool readSaveFile(std::string& text);
    // The parts of the save root around its lists: attributes, and the children after them.
    void saveRootAttributes(TiXmlElement* root);
    void saveRootTail(TiXmlElement* root);
    LogicReactionInfo pickHint(bool needAvailableSources);
    void resolveReactions();

    LogicEpisode* m_episode = nullptr;
    bool m_hideAdult = false;
    std::map<std::string, std::unique_ptr<ElementInfo>> m_elements;

    // Every opened element by name. An element opened by a combination waits among the
    // unsettled slots (m_openedSlots already has it) until the map is read.
    mutable ElementMap m_openedElements;
    mutable std::vector<std::uint32_t> m_unsettledOpened;
    void settleOpened() const;
    GroupMap m_openedGroups;

    // Caches, rebuilt on request after they were invalidated.
    mutable bool m_visibleValid = false;
    mutable ElementMap m_visibleElements;
    mutable GroupMap m_visibleGroups;
    mutable std::map<std::string, std::vector<ElementInfo*>> m_visibleByGroup;
    mutable bool m_openedValid = false;
    // Filled only while elements are hidden; else the opened lists serve as the views.
    mutable ElementMap m_openedVisibleElements;
    mutable GroupMap m_openedVisibleGroups;

    mutable ElementsByGroup m_openedVisibleByGroup;

    bool m_unlocked = false;
    bool m_completed = false;
    bool m_resetting = false;
    bool m_canOpened = false;
    std::string m_rememberedElement;
    std::int32_t m_saveVersion = -1;
    std::int32_t m_episodeVersion = 0;
    // The save file when it did not load whole: kept aside before anything is saved over it.
    BrokenFile m_brokenSave;

    // Each element the episode defines has a slot, its place in m_elements; what a
    // combination reads is indexed by slot and kept compact, so that its cost does not grow
    // with the episode.
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;
    // What a combination reads of a slot, together: one cache line serves a slot's look-ups.
    struct SlotState {
        ElementInfo* record = nullptr;
        std::uint32_t group = kNoSlot; // index in m_groups; kNoSlot for an unknown group
        // The slot's uses as a source, m_sourceUses[usesFrom, usesTo), and the reactions whose
        // result's condition names it, m_conditionUses[conditionsFrom, conditionsTo).
        std::uint32_t usesFrom = 0;
        std::uint32_t usesTo = 0;
        std::uint32_t conditionsFrom = 0;
        std::uint32_t conditionsTo = 0;
    };
    std::vector<SlotState> m_slots;
    NameIndex m_slotIndex;           // the slot's name is m_slots[slot]->getName()
    std::vector<bool> m_openedSlots; // opened: in m_openedElements or unsettled
    std::uint32_t slotOf(const std::string& name) const;
    void setOpened(std::uint32_t slot, bool opened);
    void openSlot(std::uint32_t slot, std::int64_t ghostTime, bool countAgain);
    void consumeSlot(std::uint32_t slot, bool useAll);

    // The opened groups' entries for one group of the episode. Once made they stay until an
    // element of the group leaves them or the views are cleared (a new epoch); meanwhile an
    // element of the group only joins its members.
    struct OpenedGroup {
        const ElementGroupInfo* info = nullptr;
        std::uint32_t settledAt = 0;
        ElementMap* members = nullptr; // in m_openedVisibleByGroup; null while the group is hidden
    };
    std::vector<OpenedGroup> m_groups;
    std::uint32_t m_groupsEpoch = 1;
    std::uint64_t m_groupRemovals = 0;
    void openGroupOf(std::uint32_t slot, const std::string& name);
    // Members that joined a settled group wait here until the groups' members are read.
    mutable std::vector<std::pair<ElementMap*, ElementInfo*>> m_unsettledMembers;
    void settleMembers() const;

    // The first qualifier of a result, by slot: a combination tests it without a name look-up.
    struct ResultTest {
        enum class Op : std::uint8_t { Keep, Opened, NotOpened, Discovered, NotDiscovered };
        Op op = Op::Keep;
        std::uint32_t operand = kNoSlot;
    };
    ResultTest resultTestOf(const ResultQualifier& qualifier) const;
    bool passes(const ResultTest& test) const;
    // The episode's reactions with the slots of their sources and results, made once:
    // the table on offer is rebuilt after every reaction and must not look names up.
    struct ResolvedReaction {
        const LogicReactionInfo* definition = nullptr;
        std::vector<std::uint32_t> slots; // sources, then results; kNoSlot for a name the episode lacks
        std::uint32_t sourceCount = 0;
        bool plain = false;            // no result has a condition: it is offered as defined
        std::vector<ResultTest> tests; // per result; empty when plain
        // Its offer fits a mask of kept results.
        bool masked() const { return slots.size() - sourceCount <= 64; }
        // Its entry in the table on offer (end() when none): a combination finds its entry
        // without walking the table.
        ReactionTable::const_iterator seat;
        std::uint64_t seatedMask = 0; // offeredMask when last seated (masked reactions only)
    };
    std::vector<ResolvedReaction> m_resolvedReactions;
    // In the table on offer (or shadowed by an earlier reaction of the same sources).
    std::vector<bool> m_offered;
    bool m_reactionsResolved = false;
    // A reaction naming a slot as a source, with its other source (the slot itself for a
    // pair of one element twice or a single source; kManySources for more than two).
    struct SourceUse {
        std::uint32_t reaction;
        std::uint32_t partner;
    };
    static constexpr std::uint32_t kManySources = UINT32_MAX - 1;
    std::vector<SourceUse> m_sourceUses;
    std::vector<std::uint32_t> m_conditionUses;
    bool m_seated = false; // the reactions' seats are those of the table built
    // The table's entry for the sources, or end(); the table must be built.
    // `found`, when given, gets the reaction looked up (kNoSlot when none or not by slots).
    ReactionTable::const_iterator findSeat(const ReactionInfoBase& sources, std::uint32_t* found = nullptr) const;
    // The first of the episode's reactions of one or two sources, or kNoSlot (also for more
    // sources); the reactions must be resolved.
    std::uint32_t reactionOf(const ReactionInfoBase& sources) const;
    void clearReactionTable();
    // Whether the reaction is offered now; its results as offered go to `results`.
    bool offeredNow(const ResolvedReaction& resolved, ReactionResult& results) const;
    bool allVisible(const ResolvedReaction& resolved) const;
    bool keepsResult(const ResolvedReaction& resolved, std::size_t result) const;
    // Bit i: the reaction is offered with its result i; 0 when it is not offered.
    std::uint64_t offeredMask(const ResolvedReaction& resolved) const;
    // Puts the reaction into the table on offer, or takes it out, as it is offered now.
    void reseatSources(std::uint32_t reaction);
    // Final and HasPair again after only the elements of these slots changed (opened, found or
    // used up): looks again only at the reactions that name one of them. Empties `changed`.
    void updatePairFlags(std::vector<std::uint32_t>& changed);
    void updateElementPairFlags(std::uint32_t slot);
    bool sourcesOpened(const SourceUse& use) const;
    // Per slot, Final and HasPair as last written through setPairFlags, or kUnknownFlags: a
    // combination writes only the records whose flags change.
    static constexpr std::uint8_t kFinalFlag = 1;
    static constexpr std::uint8_t kHasPairFlag = 2;
    static constexpr std::uint8_t kUnknownFlags = 0xff;
    std::vector<std::uint8_t> m_pairFlags;
    void setPairFlags(std::uint32_t slot, bool final, bool hasPair);
    // After the records' flags were written some other way.
    void forgetPairFlags();
    std::vector<std::uint32_t> m_changedSlots;  // kept between combinations: no allocation each
    std::vector<std::uint32_t> m_reactionSlots; // the same for a combination's sources and results
    bool m_saveDue = false;
    double m_saveDueIn = 0.0;

    ReactionTable m_activeTable;
    // Made reactions, in order. A combination does not walk it: a first making waits among
    // the unsettled ones and a repeat counts up in place through its reaction's entry in
    // m_madeByReaction; the order is settled when the record is read.
    mutable AllReactions m_allReactions;
    // Per resolved reaction, its record once made, or severalMade() when more than one record
    // has its sources (other results). Empty until first needed, and again after the record
    // was changed from outside.
    // A reaction made only as the episode defines it is a bare count until the record is read.
    struct MadeSeat {
        ReactionInfo* record = nullptr;
        std::uint64_t bareCount = 0;
    };
    mutable std::vector<MadeSeat> m_madeByReaction;
    mutable std::vector<std::uint32_t> m_bareMade; // reactions with a bare count, in first-made order
    static ReactionInfo* severalMade();
    mutable std::deque<std::pair<std::uint32_t, ReactionInfo>> m_unsettledMade;
    void settleMadeReactions() const;
    // A record waiting as a bare count of the episode's reaction, or one written out.
    // Writes the reaction's bare count out as an unsettled record.
    void writeBareMade(std::uint32_t index) const;
    void forgetMadeIndex();
    bool buildMadeIndex();
    void noteMadeRecord(const ReactionInfo& record);
    LastReactions m_lastReactions;
    std::set<LogicReactionInfo, LogicReactionInfo::SourcesLess> m_hintedReactions;
    GhostTimers m_ghostTimers;
    std::set<std::string> m_newElements;
    bool m_ghostResults = false;
};

// Fills `out` (emptied first) with one play record per definition.
void fillElementInfoMap(std::map<std::string, Game::ElementInfo>& out,
                        const std::map<std::string, LogicElementInfo>& definitions);
// Replaces `out` with a copy of `source`.
void copyElementMap(Game::ElementMap& out, const Game::ElementMap& source);

template <> struct EventParamTraits<Game> {
    static constexpr EventParamKind kind = EventParamKind::Game;
};
template <> struct EventParamTraits<Game::ElementInfo> {
    static constexpr EventParamKind kind = EventParamKind::Element;
};
template <> struct EventParamTraits<Game::ReactionInfo> {
    static constexpr EventParamKind kind = EventParamKind::Reaction;
};
