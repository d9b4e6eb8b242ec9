/*
 * Holds the running state of one episode: which elements are opened, how many pieces are held and
 * what may be shown while adult elements are hidden. init gives each element a record and a slot
 * number; opening works on slots, sends events and queues entries that the getters later settle
 * into maps. The views are caches, built on demand and dropped when the filter changes or the
 * state is cleared. reset needs the records made by init, and then either reads the save back or
 * starts afresh.
 */
#include "game/Game.h"

#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/text/KeyValueMap.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"

#include <algorithm>
#include <limits>

Game::Game() = default;

Game::~Game() = default;

// A null episode leaves the game without elements, slots or groups. The opened lists and the views
// hold raw pointers to records owned by m_elements, so they are emptied along with it; one left
// filled would point at destroyed records.
void Game::init(LogicEpisode* episode)
{
    forgetMadeIndex();
    m_episode = episode;
    m_elements.clear();
    m_openedElements.clear();
    m_unsettledOpened.clear();
    m_openedGroups.clear();
    invalidateVisibleViews();
    clearReactionTable();
    m_resolvedReactions.clear();
    m_reactionsResolved = false;
    m_slots.clear();
    m_groups.clear();
    m_slotIndex.clear();
    m_openedSlots.clear();
    if (m_episode == nullptr)
        return;
    for (const auto& [name, definition] : m_episode->getElementList().getElements())
        m_elements.emplace(name, std::make_unique<ElementInfo>(definition));
    m_slots.reserve(m_elements.size());
    m_slotIndex.reserve(m_elements.size());
    std::unordered_map<const ElementGroupInfo*, std::uint32_t> groupIndex;
    // A slot number is the element's position in this walk: 0, 1 and 2 for three elements.
    // m_slotIndex and m_slots must grow in step, because slotOf checks a number from the index
    // against the name found in m_slots at that place.
    for (const auto& [name, record] : m_elements) {
        m_slotIndex.add(name);
        SlotState& slot = m_slots.emplace_back();
        slot.record = record.get();
        const ElementGroupInfo* group = m_episode->getElementList().findGroup(record->getGroup());
        if (group == nullptr)
            continue;
        // The size of m_groups is the number the next new group gets: the first group met takes 0,
        // the second 1, and a later element of the first finds 0 again and adds nothing.
        const auto [entry, added] = groupIndex.try_emplace(group, static_cast<std::uint32_t>(m_groups.size()));
        if (added)
            m_groups.push_back({group});
        slot.group = entry->second;
    }
    m_openedSlots.assign(m_slots.size(), false);
    forgetPairFlags();
}

std::string Game::getGameType() const
{
    return m_episode != nullptr ? m_episode->getGameType() : std::string();
}

bool Game::isMainGame() const
{
    return m_episode != nullptr && m_episode->getGameType() == "main";
}

// ---- views

std::uint32_t Game::slotOf(const std::string& name) const
{
    const std::uint32_t slot = m_slotIndex.find(name, [this](std::uint32_t at) -> const std::string& {
        return m_slots[at].record->getName();
    });
    return slot != NameIndex::kNone ? slot : kNoSlot;
}

void Game::setOpened(std::uint32_t slot, bool opened)
{
    if (slot != kNoSlot)
        m_openedSlots[slot] = opened;
}

Game::ElementInfo* Game::findElement(const std::string& name) const
{
    const std::uint32_t slot = slotOf(name);
    return slot != kNoSlot ? m_slots[slot].record : nullptr;
}

bool Game::isVisible(const ElementInfo& record) const
{
    return !(m_hideAdult && record.isAdult());
}

void Game::invalidateVisibleViews()
{
    // Makes the stored settledAt values out of date, so the next opening in a group takes the long
    // way through openGroupOf. The member pointers kept there, and those in m_unsettledMembers,
    // lead into m_openedVisibleByGroup, which is emptied below, and must not be used again.
    ++m_groupsEpoch;
    m_visibleValid = false;
    m_visibleElements.clear();
    m_visibleGroups.clear();
    m_visibleByGroup.clear();
    m_openedValid = false;
    m_openedVisibleElements.clear();
    m_openedVisibleGroups.clear();
    m_openedVisibleByGroup.clear();
    m_unsettledMembers.clear();
}

void Game::buildVisibleViews() const
{
    if (m_visibleValid)
        return;
    m_visibleElements.clear();
    m_visibleGroups.clear();
    m_visibleByGroup.clear();
    const ElementList::Groups* groups = m_episode != nullptr ? &m_episode->getElementList().getGroups() : nullptr;
    for (const auto& [name, record] : m_elements) {
        if (!isVisible(*record))
            continue;
        m_visibleElements.emplace(name, record.get());
        m_visibleByGroup[record->getGroup()].push_back(record.get());
        // With the filter on, a group is visible through its members: one that holds nothing but
        // adult elements is not reached here and stays out. With it off, the groups are copied
        // whole after the loop.
        if (m_hideAdult && groups != nullptr) {
            auto group = groups->find(record->getGroup());
            if (group != groups->end())
                m_visibleGroups.emplace(group->first, group->second);
        }
    }
    if (!m_hideAdult && groups != nullptr)
        m_visibleGroups.insert(groups->begin(), groups->end());
    m_visibleValid = true;
}

void Game::buildOpenedViews() const
{
    if (m_openedValid)
        return;
    buildVisibleViews();
    m_openedVisibleElements.clear();
    m_openedVisibleGroups.clear();
    m_openedVisibleByGroup.clear();
    m_unsettledMembers.clear(); // the walk below adds them
    // Elements opened since the last settling are still in the queue; without this the walk would
    // miss them and the views would be marked valid without them.
    settleOpened();
    // With nothing hidden the opened views are the opened lists themselves (see getOpenedElements).
    for (const auto& [name, record] : m_openedElements) {
        if (!isVisible(*record))
            continue;
        if (m_hideAdult)
            m_openedVisibleElements.emplace(name, record);
        if (m_visibleGroups.contains(record->getGroup()))
            m_openedVisibleByGroup[record->getGroup()].emplace(name, record);
    }
    for (const auto& [name, group] : m_openedGroups) {
        if (m_hideAdult && m_visibleGroups.contains(name))
            m_openedVisibleGroups.emplace(name, group);
    }
    m_openedValid = true;
}

bool Game::isVisibleGroup(const std::string& group) const
{
    buildVisibleViews();
    return m_visibleGroups.contains(group);
}

bool Game::isOpenedVisible(const std::string& name) const
{
    // The opened view holds exactly the opened elements that are visible.
    const std::uint32_t slot = slotOf(name);
    // Reads the slot's flag instead of the maps, so an element still waiting in m_unsettledOpened
    // already counts as opened.
    return slot != kNoSlot && m_openedSlots[slot] && isVisible(*m_slots[slot].record);
}

const Game::ElementMap& Game::getVisibleElements() const
{
    buildVisibleViews();
    return m_visibleElements;
}

const Game::GroupMap& Game::getVisibleGroups() const
{
    buildVisibleViews();
    return m_visibleGroups;
}

const Game::ElementMap& Game::getOpenedElements() const
{
    buildOpenedViews();
    // buildOpenedViews returns at once while the views are valid, yet openSlot may have queued
    // elements since. The result refers to a live map, so a caller that opens elements during a
    // walk should copy the names first, as inheritProgress does.
    settleOpened();
    return m_hideAdult ? m_openedVisibleElements : m_openedElements;
}

const Game::GroupMap& Game::getOpenedGroups() const
{
    buildOpenedViews();
    return m_hideAdult ? m_openedVisibleGroups : m_openedGroups;
}

const Game::ElementsByGroup& Game::getOpenedElementsByGroup() const
{
    buildOpenedViews();
    settleMembers();
    return m_openedVisibleByGroup;
}

bool Game::isElementOpened(const std::string& name) const
{
    return isOpenedVisible(name);
}

bool Game::isElementAvailable(const std::string& name) const
{
    // findElement cannot give null here, since isOpenedVisible is already false for an unknown
    // name.
    return isOpenedVisible(name) && findElement(name)->getGhostTime() == 0;
}

bool Game::isDiscovered(const std::string& name) const
{
    const ElementInfo* record = findElement(name);
    return record != nullptr && record->isDiscovered();
}

// An opened element decides whether the group is listed at all, but the entries come from its
// visible members, less those without a count when heldOnly is set. A consumable with count 3
// appears three times and one with count 0 not at all; an element that is not consumable appears
// once whatever its count.
void Game::getGroupElements(const std::string& group, bool heldOnly, std::vector<ElementInfo*>& list) const
{
    list.clear();
    buildOpenedViews();
    settleMembers();
    auto opened = m_openedVisibleByGroup.find(group);
    if (opened == m_openedVisibleByGroup.end() || opened->second.empty())
        return;
    auto members = m_visibleByGroup.find(group);
    if (members == m_visibleByGroup.end())
        return;
    for (ElementInfo* record : members->second) {
        if (heldOnly && !record->hasCount())
            continue;
        // A save can carry any count; the list shows at most kMaxListedPieces of one element
        // rather than growing without bound.
        std::int64_t pieces = record->isConsumable() ? std::min(record->getCount(), kMaxListedPieces) : 1;
        for (std::int64_t i = 0; i < pieces; ++i)
            list.push_back(record);
    }
    GameServices& services = GameServices::instance();
    std::stable_sort(list.begin(), list.end(), [&services](const ElementInfo* a, const ElementInfo* b) {
        return services.compareByAlphabet(a->getName(), b->getName());
    });
}

// The opened flags, lists and counts are left alone, so elements that drop out of the views come
// back when the filter is lifted.
void Game::setHideAdultElements(bool hide)
{
    if (hide == m_hideAdult)
        return;
    m_hideAdult = hide;
    invalidateVisibleViews();
    clearReactionTable();
}

// ---- opening elements

void Game::openElement(const std::string& name, std::int64_t ghostTime, bool countAgain)
{
    const std::uint32_t slot = slotOf(name);
    if (slot != kNoSlot)
        openSlot(slot, ghostTime, countAgain);
}

// Records the opening before listeners hear of it, as they may call back into the game. The
// element's event goes out before its group's, and an element hidden by the filter is opened
// without an event of its own.
void Game::openSlot(std::uint32_t slot, std::int64_t ghostTime, bool countAgain)
{
    ElementInfo* record = m_slots[slot].record;
    const std::string& name = record->getName();
    // The opened views must be current before the first-opening checks below.
    buildOpenedViews();
    record->setDiscovered(true);
    const bool visible = isVisible(*record);
    if (!m_openedSlots[slot]) {
        // A first opening leaves at least one piece: count 0 becomes 1, while a count of 5 set
        // earlier stays 5. countAgain plays no part here.
        record->setCount(std::max<std::int64_t>(record->getCount(), 1));
        record->setGhostTime(ghostTime);
        m_unsettledOpened.push_back(slot);
        m_openedSlots[slot] = true;
        // Its record's flags are whatever it had while closed.
        m_pairFlags[slot] = kUnknownFlags;
        if (visible) {
            if (m_hideAdult)
                m_openedVisibleElements.emplace(name, record);
            m_newElements.insert(name);
            dispatchGameEvent(kEventElementOpened, record);
        }
    } else if (countAgain && record->getCount() < std::numeric_limits<std::int64_t>::max()) {
        // Adds a piece to an element already opened, 2 becoming 3. At the largest 64-bit value the
        // count stays, because adding 1 would overflow a signed integer.
        record->setCount(record->getCount() + 1);
    }

    if (m_slots[slot].group != kNoSlot)
        openGroupOf(slot, name);

    if (record->isAsLast())
        m_rememberedElement = name;
}

void Game::settleOpened() const
{
    for (const std::uint32_t slot : m_unsettledOpened)
        m_openedElements.emplace(m_slots[slot].record->getName(), m_slots[slot].record);
    m_unsettledOpened.clear();
}

void Game::settleMembers() const
{
    for (const auto& [members, record] : m_unsettledMembers)
        members->try_emplace(record->getName(), record);
    m_unsettledMembers.clear();
}

void Game::openGroupOf(std::uint32_t slot, const std::string& name)
{
    ElementInfo* record = m_slots[slot].record;
    OpenedGroup& state = m_groups[m_slots[slot].group];
    // The group was dealt with since the views were last dropped, so its entry and event are done
    // and the new member is just queued. members is null when the group is hidden.
    if (state.settledAt == m_groupsEpoch) {
        if (state.members != nullptr && isVisible(*record))
            m_unsettledMembers.emplace_back(state.members, record);
        return;
    }
    // Both counters are noted before the group's event. If a listener changes the filter or
    // removes opened entries, members may no longer lead to a live map; then nothing is stored and
    // the group's next element comes this way again.
    const std::uint32_t epoch = m_groupsEpoch;
    const std::uint64_t removals = m_groupRemovals;
    const ElementGroupInfo* group = state.info;
    auto [opened, openedNow] = m_openedGroups.try_emplace(group->name, *group);
    // A listener of the element's event may have changed the filter; the views rebuild.
    buildOpenedViews();
    ElementMap* members = nullptr;
    // With nothing hidden every group of the episode is visible: no walk over the groups.
    if (!m_hideAdult || isVisibleGroup(group->name)) {
        members = &m_openedVisibleByGroup[group->name];
        if (isVisible(*record))
            members->try_emplace(name, record);
        // With nothing hidden the opened groups are the visible ones.
        auto [entry, added] =
            m_hideAdult ? m_openedVisibleGroups.try_emplace(group->name, *group) : std::pair(opened, openedNow);
        if (added)
            dispatchGameEvent(kEGroupOpened, &entry->second);
    }
    // Not when a listener of the group's event took entries away meanwhile.
    if (epoch == m_groupsEpoch && removals == m_groupRemovals) {
        state.settledAt = epoch;
        state.members = members;
    }
}

// Without force, a game that is still locked is left alone. countAgain is false, so a second call
// adds no pieces. The mark of 1 makes an element count as given, which getProgress can leave out.
void Game::openStartElements(bool force)
{
    if (m_episode == nullptr || !(m_unlocked || m_episode->isUnlockedAtStart() || force))
        return;
    for (const std::string& name : m_episode->getStartElements()) {
        openElement(name, 0, false);
        if (ElementInfo* record = findElement(name))
            record->setInitial(1);
    }
}

void Game::openResetElements(bool force)
{
    if (m_episode == nullptr || !(m_unlocked || m_episode->isUnlockedAtStart() || force))
        return;
    for (const std::string& name : m_episode->getResetElements()) {
        openElement(name, 0, false);
        if (ElementInfo* record = findElement(name))
            record->setInitial(1);
    }
}

// Takes over what the other game shows as opened, so elements its filter hides stay behind and
// names unknown here are ignored. The ghost time reaches just the elements still closed here, but
// those opened earlier are marked as given too.
void Game::inheritProgress(const Game* other)
{
    if (other == nullptr || other == this)
        return;
    // Copied first: opening here sends events whose listeners may touch the other game.
    std::vector<std::pair<std::string, std::int64_t>> opened;
    for (const auto& [name, record] : other->getOpenedElements())
        opened.emplace_back(name, record->getGhostTime());
    for (const auto& [name, ghostTime] : opened) {
        openElement(name, ghostTime, false);
        if (ElementInfo* record = findElement(name))
            record->setInitial(1);
    }
}

void Game::openAll()
{
    // Copied because a listener of the opened events may change the filter, which empties the
    // view. Elements hidden by the filter are not opened.
    std::vector<std::string> names;
    for (const auto& [name, record] : getVisibleElements())
        names.push_back(name);
    for (const std::string& name : names)
        openElement(name, 0, false);
    if (m_episode != nullptr)
        m_episode->getConditions().completeAll();
    setCompletedAndReport(true);
}

// ---- reset

void Game::clearState()
{
    // Counts, discovered flags and initial marks live in the records and are not touched here;
    // reset puts the first two back before it calls this.
    m_openedElements.clear();
    m_unsettledOpened.clear();
    m_openedSlots.assign(m_slots.size(), false);
    forgetPairFlags();
    m_openedGroups.clear();
    invalidateVisibleViews();
    clearReactionTable();
    m_allReactions.clear();
    m_unsettledMade.clear();
    m_madeByReaction.clear();
    m_bareMade.clear();
    m_lastReactions.clear();
    m_ghostTimers.clear();
    m_completed = false;
    m_rememberedElement.clear();
}

bool Game::readSaveFile(std::string& text)
{
    text.clear();
    if (m_episode == nullptr || m_episode->getSaveName().empty())
        return false;
    return m_brokenSave.read(getSavePath(), text) == BrokenFile::Read::Read;
}

// kResetLoad reads the save, converts it and saves again; kResetFull starts afresh and tells
// listeners; kResetReload reads the save without saving afterwards. The state is cleared first in
// each case.
void Game::reset(int type)
{
    // Keeps m_resetting true until the function is left, by an exception too, so no branch has to
    // lower it.
    struct Resetting {
        bool& flag;
        explicit Resetting(bool& value) : flag(value) { flag = true; }
        ~Resetting() { flag = false; }
        Resetting(const Resetting&) = delete;
        Resetting& operator=(const Resetting&) = delete;
    } resetting(m_resetting);
    // What is read back below must hold the last combinations.
    flushSave();
    if (m_episode != nullptr) {
        for (const auto& [name, definition] : m_episode->getElementList().getElements()) {
            if (ElementInfo* record = findElement(name)) {
                record->setCount(definition.getCount());
                record->setDiscovered(definition.isDiscovered());
            }
        }
    }
    clearState();

    if (type == kResetLoad) {
        std::string text;
        const bool saved = readSaveFile(text);
        if (saved)
            loadXml(text);
        convertSave();
        const std::size_t opened = getAllOpenedElements().size();
        const std::size_t start = m_episode != nullptr ? m_episode->getStartElements().size() : 0;
        if (getGameType() == "puzzle") {
            if (opened == 0)
                openStartElements(true);
        } else if (opened < start) {
            // Fewer opened elements than the episode starts with means some are absent: with 4
            // start elements and 2 opened, the start set is opened again, and those already opened
            // keep their counts. The reset elements follow only if a save was read. A puzzle is
            // topped up only when nothing is opened.
            openStartElements(true);
            if (saved)
                openResetElements(true);
        }
        // The save carries the pair flags: they are made before it is written.
        updatePairFlags();
        save();
    } else if (type == kResetFull) {
        clearCounts();
        clearProperties();
        setProperty("HINT_USED", "0");
        openStartElements(true);
        openResetElements(true);
        if (m_episode != nullptr && !m_episode->getInheritProgress().empty()) {
            if (const Game* source = GameServices::instance().getGame(m_episode->getInheritProgress())) {
                std::vector<std::string> names;
                for (const auto& [name, record] : source->getOpenedElements())
                    names.push_back(name);
                // Taken over, they count as found here, so the garden's share found agrees with
                // its count of elements; its own start keeps counting as given.
                for (const std::string& name : names) {
                    ElementInfo* record = findElement(name);
                    if (record == nullptr || isElementOpened(name))
                        continue;
                    openElement(name, 0, false);
                    record->setInitial(0);
                }
            }
        }
        if (m_episode != nullptr)
            m_episode->getConditions().resetState(false);
        m_hintedReactions.clear();
        updatePairFlags();
        save();
        dispatchGameEvent(kEventGameReset, this);
        Application* application = Application::instance();
        Config* config = application != nullptr ? application->getConfig() : nullptr;
        if (config != nullptr && m_episode != nullptr) {
            const std::string key = m_episode->getName() + "_reset_count";
            config->setULong(key, config->getULong(key) + 1);
        }
    } else if (type == kResetReload) {
        // Start elements are opened here without force, so a locked game that has no save stays
        // empty.
        std::string text;
        if (readSaveFile(text))
            loadXml(text);
        else
            openStartElements(false);
        if (m_episode != nullptr)
            m_episode->getConditions().resetState(true);
    }
    // A load has them from before its save; the reset event's listeners may change the state.
    if (type != kResetLoad)
        updatePairFlags();
}

// ---- unlock, completion, progress

bool Game::isUnlocked() const
{
    return m_unlocked || (m_episode != nullptr && m_episode->isUnlockedAtStart());
}

// Unlocking sends the opened event again for the elements in the opened view, from a copy because
// listeners may change that view. The unlock event goes out on locking as well, so a listener has
// to ask isUnlocked.
void Game::setUnlocked(bool unlocked)
{
    if (unlocked == m_unlocked)
        return;
    m_unlocked = unlocked;
    if (unlocked) {
        std::vector<ElementInfo*> opened;
        for (const auto& [name, record] : getOpenedElements())
            opened.push_back(record);
        for (ElementInfo* record : opened)
            dispatchGameEvent(kEventElementOpened, record);
        if (!hasProperty("new"))
            setProperty("new", "1");
    }
    dispatchGameEvent(kEGameUnlocked, nullptr);
    save();
}

bool Game::canBeOpened() const
{
    return m_canOpened || (m_episode != nullptr && m_episode->canOpenedAtStart());
}

void Game::setCanOpened(bool canOpened)
{
    m_canOpened = canOpened;
    save();
}

// Taking completion back just clears the flag and saves. Completing is posted for a main, puzzle
// or quest game that has an openGraphId: main goes out as "episode", the other two under their own
// type.
void Game::setCompletedAndReport(bool completed)
{
    if (!completed) {
        m_completed = false;
        save();
        return;
    }
    const std::string type = getGameType();
    std::string kind;
    if (type == "main")
        kind = "episode";
    else if (type == "puzzle" || type == "quest")
        kind = type;
    const std::string id = m_episode != nullptr ? m_episode->getString("openGraphId", "") : std::string();
    if (!kind.empty() && !id.empty())
        GameServices::instance().postCompleted(kind, id);
    // Set before the events, so a listener that calls getProgress already gets {1, 1}.
    m_completed = true;
    dispatchGameEvent(kEventCheckAchievement, nullptr);
    dispatchGameEvent(kEventGameComplete, this);
    save();
}

// Returns found and total. With ten visible required elements, two of them given and five of the
// other eight found, both flags false yield {5, 8}; either flag true brings the given two in, {7,
// 10} if they are found. total can be 0, so check it before dividing.
std::pair<std::uint32_t, std::uint32_t> Game::getProgress(bool countStart, bool countReset, bool byDiscovered)
{
    if (m_completed)
        return {1, 1};
    if (getSaveVersion() != 2)
        return {0, 1};
    std::uint32_t found = 0;
    std::uint32_t total = 0;
    std::uint32_t questFound = 0;
    std::uint32_t questTotal = 0;
    for (const auto& [name, record] : getVisibleElements()) {
        // Either flag keeps the given elements in, because the mark of 1 does not tell start
        // elements from reset ones.
        if (!countStart && !countReset && record->getInitial() == 1)
            continue;
        const bool isFound = byDiscovered ? record->isDiscovered() : isElementAvailable(name);
        if (record->isRequiredForWin()) {
            ++total;
            if (isFound)
                ++found;
        }
        if (record->isQuest()) {
            ++questTotal;
            if (isFound)
                ++questFound;
        }
    }
    // Replaces the counted total and leaves found alone: {5, 8} with a getSpecTotal of 20 becomes
    // {5, 20}.
    if (m_episode != nullptr && m_episode->getSpecTotal() > 0)
        total = static_cast<std::uint32_t>(m_episode->getSpecTotal());
    // Having the quest elements completes the game whatever else is open. Without the test for 0,
    // a game with no quest elements would pass as 0 == 0.
    if (questTotal != 0 && questTotal == questFound)
        return {1, 1};
    return {found, total};
}

// ---- conditions

bool Game::hasReadyCondition() const
{
    return m_episode != nullptr && m_episode->getConditions().findReady() != nullptr;
}

// Looks at one condition, the one findReady returns: when its commands are all completed the
// answer is null, and no further condition is tried.
CommandBinding* Game::getNextCommand() const
{
    if (m_episode == nullptr)
        return nullptr;
    ILogicCondition* condition = m_episode->getConditions().findReady();
    if (condition == nullptr)
        return nullptr;
    for (CommandBinding& command : condition->getCommands()) {
        if (!command.completed)
            return &command;
    }
    return nullptr;
}

int Game::getSocialScore(const Game* game)
{
    if (game == nullptr || !game->hasProperty("userData"))
        return 0;
    KeyValueMap values(game->getString("userData", ""));
    return values.getInt("score", 0);
}

// ---- shared helpers

void fillElementInfoMap(std::map<std::string, Game::ElementInfo>& out,
                        const std::map<std::string, LogicElementInfo>& definitions)
{
    out.clear();
    for (const auto& [name, definition] : definitions)
        out.emplace(name, Game::ElementInfo(definition));
}

// Copies pointers, not records: both maps lead to the same ElementInfo objects, so the copy must
// not be used after the game that owns them is gone.
void copyElementMap(Game::ElementMap& out, const Game::ElementMap& source)
{
    out = source;
}
