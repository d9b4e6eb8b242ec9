// The reaction half of Game: the table of reactions on offer, combining a pair, ghosts,
// consumables, pair flags, hints and the refusal checks.

#include "game/Game.h"

#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/time/Clock.h"
#include "core/time/Random.h"
#include "game/GameServices.h"
#include "game/LightEconomy.h"
#include "game/LogicEpisode.h"

#include <cmath>
#include <vector>

void Game::resolveReactions()
{
    if (m_reactionsResolved)
        return;
    m_resolvedReactions.clear();
    m_reactionsBySource.clear();
    m_reactionsByCondition.clear();
    if (m_episode != nullptr) {
        const LogicReactionTable::Reactions& reactions = m_episode->getReactionTable().getReactions();
        m_resolvedReactions.reserve(reactions.size());
        for (const LogicReactionInfo& reaction : reactions) {
            const auto index = static_cast<std::uint32_t>(m_resolvedReactions.size());
            ResolvedReaction& resolved = m_resolvedReactions.emplace_back();
            resolved.definition = &reaction;
            for (const std::string& name : reaction.getSources()) {
                resolved.elements.push_back(findElement(name));
                std::vector<std::uint32_t>& bySource = m_reactionsBySource[name];
                if (bySource.empty() || bySource.back() != index) // a pair of one element twice
                    bySource.push_back(index);
            }
            for (const std::string& name : reaction.getResults())
                resolved.elements.push_back(findElement(name));
            for (const ResultQualifier& qualifier : reaction.getResults().getQualifiers()) {
                std::vector<std::uint32_t>& byCondition = m_reactionsByCondition[qualifier.operand];
                if (byCondition.empty() || byCondition.back() != index)
                    byCondition.push_back(index);
            }
        }
    }
    m_reactionsResolved = true;
}

bool Game::offeredNow(const ResolvedReaction& resolved, ReactionResult& results) const
{
    // Offered only when every source and result is a visible element.
    for (const ElementInfo* record : resolved.elements) {
        if (record == nullptr || !isVisible(*record))
            return false;
    }
    const ReactionResult& defined = resolved.definition->getResults();
    if (defined.isEmpty())
        return false;
    results = defined;
    for (const std::string& name : defined) {
        const ResultQualifier qualifier = defined.findQualifier(name);
        if (qualifier.isEmpty())
            continue;
        // Only the first qualifier of a result counts; unknown tests keep it.
        bool keep = true;
        if (qualifier.op == "-+")
            keep = isOpenedVisible(qualifier.operand);
        else if (qualifier.op == "--")
            keep = !isOpenedVisible(qualifier.operand);
        else if (qualifier.op == "-?")
            keep = isDiscovered(qualifier.operand);
        else if (qualifier.op == "-!")
            keep = !isDiscovered(qualifier.operand);
        if (!keep)
            results.remove(name);
    }
    return !results.isEmpty();
}

void Game::buildReactionTable()
{
    m_activeTable.clear();
    if (m_episode == nullptr)
        return;
    resolveReactions();
    ReactionResult results;
    for (ResolvedReaction& resolved : m_resolvedReactions) {
        resolved.offered = offeredNow(resolved, results);
        // Input and table share their order: each entry goes at the end.
        if (resolved.offered)
            m_activeTable.emplace_hint(m_activeTable.end(), resolved.definition->getSources(), results,
                                       resolved.definition->getProperties());
    }
}

void Game::reseatSources(const ReactionSource& sources)
{
    if (sources.size() == 0)
        return;
    if (const auto seated = m_activeTable.find(sources); seated != m_activeTable.end())
        m_activeTable.erase(seated);
    const auto found = m_reactionsBySource.find(sources.names().front());
    if (found == m_reactionsBySource.end())
        return;
    ReactionResult results;
    bool seated = false;
    for (const std::uint32_t index : found->second) {
        ResolvedReaction& resolved = m_resolvedReactions[index];
        if (!resolved.definition->getSources().equals(sources))
            continue;
        resolved.offered = offeredNow(resolved, results);
        if (resolved.offered && !seated) {
            m_activeTable.emplace(sources, results, resolved.definition->getProperties());
            seated = true;
        }
    }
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
    auto it = table.find(sources);
    return it != table.end() ? it->getResults() : kEmpty;
}

void Game::tryReaction(const ReactionSource& sources)
{
    const ReactionTable& table = getReactionTable();
    auto entry = table.find(sources);
    if (entry == table.end() || entry->getResults().isEmpty())
        return;
    // Copied: opening results and the listeners below may rebuild the table.
    const LogicReactionInfo reaction(*entry);
    addLastReaction(reaction);

    ReactionInfo record(reaction, 0);
    auto made = m_allReactions.find(record);
    if (made != m_allReactions.end()) {
        record = *made;
        m_allReactions.erase(made);
    }
    record.addMade();
    m_allReactions.insert(record);
    GameServices::instance().recordMainReaction(*this, record);

    const std::int64_t ghostTime = m_ghostResults ? Clock::nowSeconds() + getGhostDuration() : 0;
    m_newElements.clear();
    for (const std::string& name : reaction.getResults()) {
        openElement(name, ghostTime, true);
        if (ghostTime != 0)
            m_ghostTimers.emplace(ghostTime, name);
    }
    for (const std::string& name : sources)
        consumeElement(name, false);

    dispatchGameEvent(kEventElementReaction, &record);
    saveSoon();
    std::vector<std::string> changed(sources.begin(), sources.end());
    changed.insert(changed.end(), reaction.getResults().begin(), reaction.getResults().end());
    updatePairFlags(changed);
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
    auto it = m_openedElements.find(name);
    if (it == m_openedElements.end())
        return;
    it->second->setGhostTime(ghostTime);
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
        if (m_openedElements.contains(name))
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
    m_openedElements.erase(name);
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
    if (name.empty())
        return;
    ElementInfo* record = findElement(name);
    if (record == nullptr || !record->isConsumable())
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

void Game::updatePairFlags()
{
    for (auto& [name, record] : m_openedElements) {
        record->setFinal(true);
        record->setHasPair(false);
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

void Game::updateElementPairFlags(const std::string& name)
{
    const auto opened = m_openedElements.find(name);
    if (opened == m_openedElements.end())
        return;
    bool final = true;
    bool hasPair = false;
    const auto found = m_reactionsBySource.find(name);
    if (found != m_reactionsBySource.end()) {
        for (const std::uint32_t index : found->second) {
            const ResolvedReaction& resolved = m_resolvedReactions[index];
            if (!resolved.offered)
                continue;
            final = false;
            bool allOpened = true;
            for (const std::string& source : resolved.definition->getSources())
                allOpened = allOpened && m_openedElements.contains(source);
            hasPair = hasPair || allOpened;
            if (hasPair)
                break;
        }
    }
    opened->second->setFinal(final);
    opened->second->setHasPair(hasPair);
}

void Game::updatePairFlags(const std::vector<std::string>& changed)
{
    if (!m_reactionsResolved || m_activeTable.empty()) {
        updatePairFlags();
        return;
    }
    // The elements whose flags may change: the changed ones, the partners in their
    // reactions, and the sources of every reaction whose offer was looked at again. Names
    // are held by the episode's definitions, which outlive this call.
    std::vector<const std::string*> affected;
    auto addSources = [&affected](const ReactionSource& sources) {
        for (const std::string& name : sources)
            affected.push_back(&name);
    };
    for (const std::string& name : changed) {
        affected.push_back(&name);
        const auto conditioned = m_reactionsByCondition.find(name);
        if (conditioned != m_reactionsByCondition.end()) {
            for (const std::uint32_t index : conditioned->second) {
                const ReactionSource& sources = m_resolvedReactions[index].definition->getSources();
                reseatSources(sources);
                addSources(sources);
            }
        }
        const auto bySource = m_reactionsBySource.find(name);
        if (bySource == m_reactionsBySource.end())
            continue;
        for (const std::uint32_t index : bySource->second)
            addSources(m_resolvedReactions[index].definition->getSources());
    }
    std::sort(affected.begin(), affected.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    affected.erase(std::unique(affected.begin(), affected.end(),
                               [](const std::string* a, const std::string* b) { return *a == *b; }),
                   affected.end());
    for (const std::string* name : affected)
        updateElementPairFlags(*name);
}

// ---- hints

LogicReactionInfo Game::pickHint(bool needAvailableSources)
{
    // A copy: the virtual picker called below may rebuild the table.
    const ReactionTable table = getReactionTable();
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
