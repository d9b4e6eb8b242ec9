// The table of reactions on offer: the episode's reactions resolved to slots once, the
// table built from them, and an entry seated again when a condition of its results changes.

#include "game/Game.h"

#include "game/LogicEpisode.h"

#include <algorithm>
#include <vector>

void Game::resolveReactions()
{
    if (m_reactionsResolved)
        return;
    forgetMadeIndex();
    m_resolvedReactions.clear();
    // Every use of a slot as a source, gathered and then laid out slot by slot. A name the
    // episode lacks is never opened: no index needs it.
    std::vector<std::pair<std::uint32_t, SourceUse>> uses;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> conditions; // slot, reaction
    if (m_episode != nullptr) {
        const LogicReactionTable::Reactions& reactions = m_episode->getReactionTable().getReactions();
        m_resolvedReactions.reserve(reactions.size());
        for (const LogicReactionInfo& reaction : reactions) {
            const auto index = static_cast<std::uint32_t>(m_resolvedReactions.size());
            ResolvedReaction& resolved = m_resolvedReactions.emplace_back();
            resolved.definition = &reaction;
            for (const std::string& name : reaction.getSources())
                resolved.slots.push_back(slotOf(name));
            resolved.sourceCount = static_cast<std::uint32_t>(resolved.slots.size());
            resolved.plain = reaction.getResults().getQualifiers().empty();
            for (std::uint32_t i = 0; i < resolved.sourceCount; ++i) {
                const std::uint32_t slot = resolved.slots[i];
                // A pair of one element twice is one use.
                if (slot == kNoSlot || (i > 0 && resolved.slots[i - 1] == slot))
                    continue;
                std::uint32_t partner = kManySources;
                if (resolved.sourceCount == 1)
                    partner = slot;
                else if (resolved.sourceCount == 2)
                    partner = resolved.slots[1 - i];
                uses.push_back({slot, {index, partner}});
            }
            const ReactionResult& results = reaction.getResults();
            for (const std::string& name : results)
                resolved.slots.push_back(slotOf(name));
            if (!resolved.plain) {
                for (const std::string& name : results)
                    resolved.tests.push_back(resultTestOf(results.findQualifier(name)));
            }
            for (const ResultQualifier& qualifier : reaction.getResults().getQualifiers()) {
                const std::uint32_t slot = slotOf(qualifier.operand);
                if (slot != kNoSlot)
                    conditions.emplace_back(slot, index);
            }
        }
    }
    // By slot, each slot's reactions in episode order.
    std::stable_sort(uses.begin(), uses.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::sort(conditions.begin(), conditions.end());
    conditions.erase(std::unique(conditions.begin(), conditions.end()), conditions.end());
    m_sourceUses.clear();
    m_sourceUses.reserve(uses.size());
    m_conditionUses.clear();
    m_conditionUses.reserve(conditions.size());
    std::size_t use = 0;
    std::size_t condition = 0;
    for (std::uint32_t slot = 0; slot < m_slots.size(); ++slot) {
        SlotState& state = m_slots[slot];
        state.usesFrom = static_cast<std::uint32_t>(m_sourceUses.size());
        for (; use < uses.size() && uses[use].first == slot; ++use)
            m_sourceUses.push_back(uses[use].second);
        state.usesTo = static_cast<std::uint32_t>(m_sourceUses.size());
        state.conditionsFrom = static_cast<std::uint32_t>(m_conditionUses.size());
        for (; condition < conditions.size() && conditions[condition].first == slot; ++condition)
            m_conditionUses.push_back(conditions[condition].second);
        state.conditionsTo = static_cast<std::uint32_t>(m_conditionUses.size());
    }
    m_offered.assign(m_resolvedReactions.size(), false);
    m_reactionsResolved = true;
}

Game::ResultTest Game::resultTestOf(const ResultQualifier& qualifier) const
{
    // Only the first qualifier of a result counts; unknown tests keep it.
    ResultTest test;
    test.operand = slotOf(qualifier.operand);
    if (qualifier.op == "-+")
        test.op = ResultTest::Op::Opened;
    else if (qualifier.op == "--")
        test.op = ResultTest::Op::NotOpened;
    else if (qualifier.op == "-?")
        test.op = ResultTest::Op::Discovered;
    else if (qualifier.op == "-!")
        test.op = ResultTest::Op::NotDiscovered;
    return test;
}

bool Game::passes(const ResultTest& test) const
{
    // An operand the episode lacks is neither opened nor discovered.
    const bool known = test.operand != kNoSlot;
    switch (test.op) {
    case ResultTest::Op::Keep:
        return true;
    case ResultTest::Op::Opened:
        return known && m_openedSlots[test.operand] && isVisible(*m_slots[test.operand].record);
    case ResultTest::Op::NotOpened:
        return !(known && m_openedSlots[test.operand] && isVisible(*m_slots[test.operand].record));
    case ResultTest::Op::Discovered:
        return known && m_slots[test.operand].record->isDiscovered();
    case ResultTest::Op::NotDiscovered:
        return !(known && m_slots[test.operand].record->isDiscovered());
    }
    return true;
}

bool Game::keepsResult(const ResolvedReaction& resolved, std::size_t result) const
{
    return resolved.tests.empty() || passes(resolved.tests[result]);
}

bool Game::allVisible(const ResolvedReaction& resolved) const
{
    for (const std::uint32_t slot : resolved.slots) {
        if (slot == kNoSlot || !isVisible(*m_slots[slot].record))
            return false;
    }
    return true;
}

std::uint64_t Game::offeredMask(const ResolvedReaction& resolved) const
{
    if (!allVisible(resolved))
        return 0;
    std::uint64_t mask = 0;
    const std::size_t count = resolved.slots.size() - resolved.sourceCount;
    for (std::size_t result = 0; result < count; ++result) {
        if (keepsResult(resolved, result))
            mask |= std::uint64_t{1} << result;
    }
    return mask;
}

bool Game::offeredNow(const ResolvedReaction& resolved, ReactionResult& results) const
{
    // Offered only when every source and result is a visible element.
    if (!allVisible(resolved))
        return false;
    const ReactionResult& defined = resolved.definition->getResults();
    if (defined.isEmpty())
        return false;
    results = defined;
    std::size_t result = 0;
    for (const std::string& name : defined) {
        if (!keepsResult(resolved, result++))
            results.remove(name);
    }
    return !results.isEmpty();
}

void Game::clearReactionTable()
{
    m_activeTable.clear();
    for (ResolvedReaction& resolved : m_resolvedReactions)
        resolved.seat = m_activeTable.end();
    m_seated = false;
}

void Game::buildReactionTable()
{
    clearReactionTable();
    if (m_episode == nullptr)
        return;
    resolveReactions();
    m_seated = true;
    ReactionResult results;
    for (std::size_t index = 0; index < m_resolvedReactions.size(); ++index) {
        ResolvedReaction& resolved = m_resolvedReactions[index];
        m_offered[index] = offeredNow(resolved, results);
        resolved.seatedMask = m_offered[index] && resolved.masked() ? offeredMask(resolved) : 0;
        resolved.seat = m_activeTable.end();
        // Input and table share their order (the episode holds one reaction per sources):
        // each entry goes at the end.
        if (m_offered[index])
            resolved.seat = m_activeTable.emplace_hint(m_activeTable.end(), resolved.definition->getSources(), results,
                                                       resolved.definition->getProperties());
    }
}

std::uint32_t Game::reactionOf(const ReactionInfoBase& sources) const
{
    const std::size_t count = sources.size();
    if (count == 0 || count > 2)
        return kNoSlot;
    const std::uint32_t slot = slotOf(sources.names().front());
    const std::uint32_t partner = count == 1 ? slot : slotOf(sources.names().back());
    if (slot == kNoSlot || partner == kNoSlot)
        return kNoSlot;
    // Every reaction of these sources is among the first source's uses, with the other as
    // its partner (a single source and a pair of one element twice have the slot itself).
    for (std::uint32_t use = m_slots[slot].usesFrom; use < m_slots[slot].usesTo; ++use) {
        const SourceUse& found = m_sourceUses[use];
        if (found.partner == partner && m_resolvedReactions[found.reaction].sourceCount == count)
            return found.reaction;
    }
    return kNoSlot;
}

Game::ReactionTable::const_iterator Game::findSeat(const ReactionInfoBase& sources, std::uint32_t* found) const
{
    const std::size_t count = sources.size();
    if (found != nullptr)
        *found = kNoSlot;
    if (!m_reactionsResolved || !m_seated || count == 0 || count > 2)
        return m_activeTable.find(sources);
    const std::uint32_t reaction = reactionOf(sources);
    if (found != nullptr)
        *found = reaction;
    return reaction != kNoSlot ? m_resolvedReactions[reaction].seat : m_activeTable.end();
}

void Game::reseatSources(std::uint32_t reaction)
{
    ResolvedReaction& reseated = m_resolvedReactions[reaction];
    if (reseated.sourceCount == 0)
        return;
    const LogicReactionInfo& definition = *reseated.definition;
    auto& seated = reseated.seat;
    if (reseated.masked()) {
        // Which results are kept tells the offer: an unchanged one reads neither the
        // definition nor the table's entry.
        const std::uint64_t mask = offeredMask(reseated);
        if (mask != 0 && seated != m_activeTable.end() && mask == reseated.seatedMask)
            return;
        reseated.seatedMask = mask;
    }
    ReactionResult results;
    m_offered[reaction] = offeredNow(reseated, results);
    if (!m_offered[reaction]) {
        if (seated != m_activeTable.end())
            m_activeTable.erase(seated);
        seated = m_activeTable.end();
        return;
    }
    if (seated == m_activeTable.end()) {
        seated = m_activeTable.emplace(definition.getSources(), results, definition.getProperties()).first;
        return;
    }
    // Most often the offer is what it was: the entry stays.
    if (seated->getResults().equals(results) && seated->getResults().getQualifiers() == results.getQualifiers() &&
        seated->getProperties() == definition.getProperties())
        return;
    // The table is ordered by sources alone, so the entry keeps its place and takes the new
    // offer: a fresh node there cost an allocation and a rebalance in cold memory per change.
    auto& entry = const_cast<LogicReactionInfo&>(*seated);
    entry.getResults() = results;
    entry.setProperties(definition.getProperties());
}

const Game::ReactionTable& Game::getReactionTable()
{
    if (m_activeTable.empty())
        buildReactionTable();
    return m_activeTable;
}

const ReactionResult& Game::findReactionResult(const ReactionInfoBase& sources)
{
    static const ReactionResult kEmpty;
    const ReactionTable& table = getReactionTable();
    auto it = findSeat(sources);
    return it != table.end() ? it->getResults() : kEmpty;
}
