// The reaction half of Game: combining a pair, the made record, ghosts, consumables, pair
// flags, hints and the refusal checks (the table on offer is in GameOffers.cpp).

#include "game/Game.h"

#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/time/Clock.h"
#include "core/time/Random.h"
#include "game/GameServices.h"
#include "game/LightEconomy.h"
#include "game/LogicEpisode.h"

#include <algorithm>
#include <cmath>
#include <vector>

void Game::tryReaction(const ReactionSource& sources)
{
    const ReactionTable& table = getReactionTable();
    // The episode's reaction of the pair, looked up once: what follows goes by its slots.
    std::uint32_t index = kNoSlot;
    auto entry = findSeat(sources, &index);
    if (entry == table.end() || entry->getResults().isEmpty())
        return;
    // Copied: opening results and the listeners below may rebuild the table.
    const LogicReactionInfo reaction(*entry);
    addLastReaction(reaction);

    // A copy: listeners below may make reactions of their own.
    // The entry of a reaction without result conditions offers it as the episode defines it.
    const bool asDefined = index != kNoSlot && m_resolvedReactions[index].plain;
    ReactionInfo record = recordMadeReaction(reaction, index, asDefined);
    GameServices::instance().recordMainReaction(*this, record);

    // The slots of the sources, then of the results as offered.
    // Taken from the member, which keeps its room between combinations; a listener's own
    // combination below finds it empty.
    std::vector<std::uint32_t> slots = std::move(m_reactionSlots);
    slots.clear();
    if (index != kNoSlot) {
        const ResolvedReaction& resolved = m_resolvedReactions[index];
        slots.assign(resolved.slots.begin(), resolved.slots.begin() + resolved.sourceCount);
        for (std::uint32_t i = resolved.sourceCount; i < resolved.slots.size(); ++i) {
            const std::uint32_t slot = resolved.slots[i];
            // A result the qualifiers took out of the offer stays as it is.
            if (slot != kNoSlot && (resolved.plain || reaction.getResults().contains(m_slots[slot].record->getName())))
                slots.push_back(slot);
        }
    } else {
        for (const std::string& name : sources)
            slots.push_back(slotOf(name));
        for (const std::string& name : reaction.getResults())
            slots.push_back(slotOf(name));
    }
    const std::size_t sourceCount = sources.size();

    const std::int64_t ghostTime = m_ghostResults ? Clock::nowSeconds() + getGhostDuration() : 0;
    m_newElements.clear();
    for (std::size_t i = sourceCount; i < slots.size(); ++i) {
        if (slots[i] == kNoSlot)
            continue;
        openSlot(slots[i], ghostTime, true);
        if (ghostTime != 0)
            m_ghostTimers.emplace(ghostTime, m_slots[slots[i]].record->getName());
    }
    for (std::size_t i = 0; i < sourceCount; ++i) {
        if (slots[i] != kNoSlot)
            consumeSlot(slots[i], false);
    }

    dispatchGameEvent(kEventElementReaction, &record);
    saveSoon();
    m_changedSlots.insert(m_changedSlots.end(), slots.begin(), slots.end());
    m_reactionSlots = std::move(slots);
    updatePairFlags(m_changedSlots);
}

Game::ReactionInfo Game::recordMadeReaction(const LogicReactionInfo& reaction)
{
    return recordMadeReaction(reaction, m_reactionsResolved ? reactionOf(reaction.getSources()) : kNoSlot, false);
}

Game::ReactionInfo Game::recordMadeReaction(const LogicReactionInfo& reaction, std::uint32_t index, bool asDefined)
{
    if (!buildMadeIndex())
        index = kNoSlot;
    if (index != kNoSlot && m_madeByReaction[index].record != severalMade()) {
        MadeSeat& seat = m_madeByReaction[index];
        if (asDefined && seat.record == nullptr) {
            // Made as the episode defines it: only counted here, the record is written when
            // the made record is read.
            if (seat.bareCount++ == 0)
                m_bareMade.push_back(index);
            return ReactionInfo(reaction, seat.bareCount);
        }
        writeBareMade(index);
        if (seat.record == nullptr) {
            // No record of these sources yet: it waits, unordered, until the record is read.
            seat.record = &m_unsettledMade.emplace_back(index, ReactionInfo(reaction, 1)).second;
            return *seat.record;
        }
        const ReactionResult& results = seat.record->getResults();
        if (!results.less(reaction.getResults()) && !reaction.getResults().less(results)) {
            seat.record->addMade();
            return *seat.record;
        }
        // The same sources with other results: a second record, kept by the ordered path.
        seat.record = severalMade();
    }
    settleMadeReactions();
    // The count is not part of the order: a made reaction is counted in its place.
    ReactionInfo made(reaction, 0);
    auto found = m_allReactions.lower_bound(made);
    if (found != m_allReactions.end() && !m_allReactions.key_comp()(made, *found)) {
        auto node = m_allReactions.extract(found++);
        node.value().addMade();
        found = m_allReactions.insert(found, std::move(node));
    } else {
        made.addMade();
        found = m_allReactions.emplace_hint(found, std::move(made));
    }
    return *found;
}

Game::ReactionInfo* Game::severalMade()
{
    static ReactionInfo several;
    return &several;
}

void Game::writeBareMade(std::uint32_t index) const
{
    MadeSeat& seat = m_madeByReaction[index];
    if (seat.bareCount == 0)
        return;
    const LogicReactionInfo& definition = *m_resolvedReactions[index].definition;
    seat.record =
        &m_unsettledMade
             .emplace_back(index, ReactionInfo(LogicReactionInfo(definition.getSources(), definition.getResults(),
                                                                 definition.getProperties()),
                                               seat.bareCount))
             .second;
    seat.bareCount = 0;
}

void Game::settleMadeReactions() const
{
    for (const std::uint32_t index : m_bareMade)
        writeBareMade(index);
    m_bareMade.clear();
    for (auto& [index, record] : m_unsettledMade) {
        const auto settled = m_allReactions.insert(std::move(record)).first;
        // Only the count changes in place, and it is not part of the order.
        if (m_madeByReaction[index].record != severalMade())
            m_madeByReaction[index].record = const_cast<ReactionInfo*>(&*settled);
    }
    m_unsettledMade.clear();
}

void Game::forgetMadeIndex()
{
    settleMadeReactions();
    m_madeByReaction.clear();
}

bool Game::buildMadeIndex()
{
    if (!m_reactionsResolved)
        return false;
    if (!m_madeByReaction.empty() || m_resolvedReactions.empty())
        return !m_madeByReaction.empty();
    m_madeByReaction.assign(m_resolvedReactions.size(), MadeSeat());
    for (const ReactionInfo& record : m_allReactions)
        noteMadeRecord(record);
    return true;
}

void Game::noteMadeRecord(const ReactionInfo& record)
{
    const std::uint32_t index = reactionOf(record.getSources());
    if (index != kNoSlot)
        m_madeByReaction[index].record =
            m_madeByReaction[index].record == nullptr ? const_cast<ReactionInfo*>(&record) : severalMade();
}

bool Game::addMadeReaction(const ReactionInfo& reaction)
{
    settleMadeReactions();
    auto [added, isNew] = m_allReactions.insert(reaction);
    if (isNew && !m_madeByReaction.empty())
        noteMadeRecord(*added);
    return isNew;
}

Game::AllReactions& Game::madeReactions()
{
    // The caller may take records out: the index is made again when next needed.
    forgetMadeIndex();
    return m_allReactions;
}

void Game::addLastReaction(const LogicReactionInfo& reaction)
{
    LogicReactionInfo stamped(reaction);
    stamped.setTime(GameServices::instance().getLastUpdateTime());
    if (m_lastReactions.empty() || !m_lastReactions.back().getSources().equals(stamped.getSources()))
        m_lastReactions.push_back(std::move(stamped));
    while (m_lastReactions.size() > kMaxLastReactions)
        m_lastReactions.pop_front();
}

bool Game::isReactionDone(const ReactionInfoBase& sources) const
{
    // While the index is made it holds every record of the episode's reactions, the
    // unsettled ones too.
    if (!m_madeByReaction.empty()) {
        const std::uint32_t index = reactionOf(sources);
        if (index != kNoSlot)
            return m_madeByReaction[index].record != nullptr || m_madeByReaction[index].bareCount != 0;
    }
    // Ordered by sources first: the first entry not below the sources is the only candidate.
    ReactionInfo probe;
    static_cast<ReactionInfoBase&>(probe.getSources()) = sources;
    auto it = m_allReactions.lower_bound(probe);
    return it != m_allReactions.end() && it->getSources().equals(sources);
}

// ---- ghosts

std::int64_t Game::ghostDurationFor(std::uint64_t n)
{
    if (n <= 10)
        return static_cast<std::int64_t>(60 * n);
    if (n <= 30)
        return 300 * static_cast<std::int64_t>(std::trunc(static_cast<double>(n) / 5.0));
    if (n > 200)
        return 43200;
    return 1800 + 1800 * static_cast<std::int64_t>(std::trunc(static_cast<double>((n - 30) * 23) / 170.0));
}

std::int64_t Game::getGhostDuration() const
{
    return ghostDurationFor(GameServices::instance().countOpenedElements("", true).first);
}

void Game::setGhostMode(bool ghostResults)
{
    m_ghostResults = ghostResults && isLightEconomyOn();
}

void Game::clearGhost(const std::string& name, std::int64_t ghostTime)
{
    const std::uint32_t slot = slotOf(name);
    if (slot == kNoSlot || !m_openedSlots[slot])
        return;
    m_slots[slot].record->setGhostTime(ghostTime);
    if (ghostTime == 0) {
        // A freed element leaves the pending ghosts, so no later release announces it again.
        for (auto timer = m_ghostTimers.begin(); timer != m_ghostTimers.end();) {
            if (timer->second == name)
                timer = m_ghostTimers.erase(timer);
            else
                ++timer;
        }
    }
    save();
}

void Game::updateGhosts(const ZTime& dt)
{
    if (m_ghostTimers.empty() || isLightEconomyOn())
        return;
    // Taken out first: listeners of the events may open elements or make ghosts.
    GhostTimers pending;
    pending.swap(m_ghostTimers);
    for (const auto& [time, name] : pending) {
        ElementInfo* record = findElement(name);
        if (record == nullptr)
            continue;
        record->setGhostTime(0);
        if (m_openedSlots[slotOf(name)])
            dispatchGameEvent(kEventElementOpened, record);
    }
    save();
}

// ---- consumables and pair flags

void Game::removeFromOpenedViews(ElementInfo& record)
{
    const std::string name = record.getName();
    const std::string group = record.getGroup();
    buildOpenedViews();
    const std::uint32_t slot = slotOf(name);
    ++m_groupRemovals;
    if (slot != kNoSlot && m_slots[slot].group != kNoSlot)
        m_groups[m_slots[slot].group].settledAt = 0;
    settleOpened();
    settleMembers();
    m_openedElements.erase(name);
    setOpened(slot, false);
    // Closed, it is the source of no pair; a save written now says so, as one loaded will.
    if (slot != kNoSlot)
        setPairFlags(slot, false, false);
    m_openedVisibleElements.erase(name);
    auto byGroup = m_openedVisibleByGroup.find(group);
    if (byGroup != m_openedVisibleByGroup.end())
        byGroup->second.erase(name);
    if (byGroup == m_openedVisibleByGroup.end() || byGroup->second.empty()) {
        if (byGroup != m_openedVisibleByGroup.end())
            m_openedVisibleByGroup.erase(byGroup);
        m_openedGroups.erase(group);
        m_openedVisibleGroups.erase(group);
    }
}

void Game::consumeElement(const std::string& name, bool useAll)
{
    const std::uint32_t slot = name.empty() ? kNoSlot : slotOf(name);
    if (slot != kNoSlot)
        consumeSlot(slot, useAll);
}

void Game::consumeSlot(std::uint32_t slot, bool useAll)
{
    ElementInfo* record = m_slots[slot].record;
    if (!record->isConsumable())
        return;
    if (useAll) {
        record->setCount(0);
    } else if (record->getCount() != 0) {
        record->setCount(record->getCount() - 1);
        if (record->getCount() > 0)
            return;
    }
    removeFromOpenedViews(*record);
}

void Game::setPairFlags(std::uint32_t slot, bool final, bool hasPair)
{
    const std::uint8_t flags = (final ? kFinalFlag : 0) | (hasPair ? kHasPairFlag : 0);
    if (m_pairFlags[slot] == flags)
        return;
    m_pairFlags[slot] = flags;
    m_slots[slot].record->setFinal(final);
    m_slots[slot].record->setHasPair(hasPair);
}

void Game::forgetPairFlags()
{
    m_pairFlags.assign(m_slots.size(), kUnknownFlags);
}

void Game::updatePairFlags()
{
    // Written below straight into the records.
    forgetPairFlags();
    settleOpened();
    // A closed element is the source of no pair: its flags are what a loaded save gives it.
    for (std::uint32_t slot = 0; slot < m_slots.size(); ++slot) {
        m_slots[slot].record->setFinal(m_openedSlots[slot]);
        m_slots[slot].record->setHasPair(false);
    }
    buildReactionTable();
    for (const LogicReactionInfo& reaction : m_activeTable) {
        bool allOpened = true;
        for (const std::string& name : reaction.getSources()) {
            auto it = m_openedElements.find(name);
            if (it != m_openedElements.end())
                it->second->setFinal(false);
            else
                allOpened = false;
        }
        if (!allOpened)
            continue;
        for (const std::string& name : reaction.getSources())
            m_openedElements.find(name)->second->setHasPair(true);
    }
}

bool Game::sourcesOpened(const SourceUse& use) const
{
    if (use.partner != kManySources)
        return use.partner != kNoSlot && m_openedSlots[use.partner];
    const ResolvedReaction& resolved = m_resolvedReactions[use.reaction];
    for (std::uint32_t i = 0; i < resolved.sourceCount; ++i) {
        if (resolved.slots[i] == kNoSlot || !m_openedSlots[resolved.slots[i]])
            return false;
    }
    return true;
}

void Game::updateElementPairFlags(std::uint32_t slot)
{
    if (!m_openedSlots[slot])
        return;
    bool final = true;
    bool hasPair = false;
    for (std::uint32_t use = m_slots[slot].usesFrom; use < m_slots[slot].usesTo && !hasPair; ++use) {
        if (!m_offered[m_sourceUses[use].reaction])
            continue;
        final = false;
        hasPair = sourcesOpened(m_sourceUses[use]);
    }
    setPairFlags(slot, final, hasPair);
}

void Game::updatePairFlags(std::vector<std::uint32_t>& changed)
{
    if (!m_reactionsResolved || m_activeTable.empty()) {
        changed.clear();
        updatePairFlags();
        return;
    }
    // The elements whose flags are looked at again: the changed ones, the sources of every
    // reaction whose offer was looked at again, and the partners of a changed element that
    // is no longer opened.
    const std::size_t changedCount = changed.size();
    auto addSources = [this, &changed](std::uint32_t reaction) {
        const ResolvedReaction& resolved = m_resolvedReactions[reaction];
        changed.insert(changed.end(), resolved.slots.begin(), resolved.slots.begin() + resolved.sourceCount);
    };
    for (std::size_t i = 0; i < changedCount; ++i) {
        if (changed[i] == kNoSlot)
            continue;
        const SlotState& state = m_slots[changed[i]];
        for (std::uint32_t use = state.conditionsFrom; use < state.conditionsTo; ++use) {
            const std::uint32_t reaction = m_conditionUses[use];
            reseatSources(reaction);
            addSources(reaction);
        }
    }
    for (std::size_t i = 0; i < changedCount; ++i) {
        const std::uint32_t slot = changed[i];
        if (slot == kNoSlot)
            continue;
        const bool opened = m_openedSlots[slot];
        for (std::uint32_t use = m_slots[slot].usesFrom; use < m_slots[slot].usesTo; ++use) {
            const SourceUse& found = m_sourceUses[use];
            if (found.partner == kManySources) {
                addSources(found.reaction);
            } else if (!opened) {
                changed.push_back(found.partner);
            } else if (found.partner != kNoSlot && m_offered[found.reaction] && m_openedSlots[found.partner]) {
                // Both sources opened in a reaction on offer: that alone decides the partner's
                // flags, whatever its other reactions.
                setPairFlags(found.partner, false, true);
            }
        }
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (const std::uint32_t slot : changed) {
        if (slot != kNoSlot)
            updateElementPairFlags(slot);
    }
    changed.clear();
}

// ---- hints

LogicReactionInfo Game::pickHint(bool needAvailableSources)
{
    // Nothing in the loop rebuilds the table; the virtual picker below may, but only after
    // the last use of the candidates. No copy: it cost milliseconds on a large game.
    const ReactionTable& table = getReactionTable();
    std::vector<const LogicReactionInfo*> candidates;
    for (const LogicReactionInfo& reaction : table) {
        if (m_hintedReactions.contains(reaction))
            continue;
        bool sourcesReady = true;
        if (needAvailableSources) {
            for (const std::string& name : reaction.getSources())
                sourcesReady = sourcesReady && isElementAvailable(name);
        }
        if (!sourcesReady)
            continue;
        bool somethingNew = false;
        bool allRequired = true;
        for (const std::string& name : reaction.getResults()) {
            somethingNew = somethingNew || !isOpenedVisible(name);
            const ElementInfo* record = findElement(name);
            allRequired = allRequired && record != nullptr && record->isRequiredForWin();
        }
        if (!somethingNew || (needAvailableSources && !allRequired))
            continue;
        candidates.push_back(&reaction);
    }
    if (candidates.empty()) {
        if (m_hintedReactions.empty())
            return LogicReactionInfo();
        m_hintedReactions.clear();
        return pickHintReaction();
    }
    const LogicReactionInfo& chosen = *candidates[Random::next() % candidates.size()];
    m_hintedReactions.insert(chosen);
    return chosen;
}

LogicReactionInfo Game::pickHintReaction()
{
    return pickHint(true);
}

LogicReactionInfo Game::pickHintResult()
{
    return pickHint(false);
}

LogicReactionInfo Game::previewHint(bool needAvailableSources)
{
    const auto hinted = m_hintedReactions;
    LogicReactionInfo picked = needAvailableSources ? pickHintReaction() : pickHintResult();
    m_hintedReactions = hinted;
    return picked;
}

// ---- refusal checks

bool Game::usesLight() const
{
    if (getGameType() == "main")
        return true;
    return m_episode != nullptr && m_episode->getBool("allowWasteLightLeft", false);
}

bool Game::hasFreeSlot(const ReactionSource& sources, const ReactionResult& results, int limit) const
{
    return true;
}

bool Game::hasEnoughElements(const ReactionSource& sources) const
{
    return true;
}

bool Game::hasEnoughLight() const
{
    GameServices& services = GameServices::instance();
    if (services.getPentagramType() == 3)
        return true;
    const Game* current = services.getCurrentGame();
    if (current == nullptr || !current->usesLight())
        return true;
    const std::uint32_t step = services.getPentagramStep();
    const std::uint32_t need = step >= 2 ? step : 1;
    const std::uint32_t power = services.getPentagramPower();
    return power != 0 && power >= need;
}
