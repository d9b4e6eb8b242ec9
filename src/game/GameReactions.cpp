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
    if (m_episode != nullptr) {
        const LogicReactionTable::Reactions& reactions = m_episode->getReactionTable().getReactions();
        m_resolvedReactions.reserve(reactions.size());
        for (const LogicReactionInfo& reaction : reactions) {
            ResolvedReaction& resolved = m_resolvedReactions.emplace_back();
            resolved.definition = &reaction;
            for (const std::string& name : reaction.getSources())
                resolved.elements.push_back(findElement(name));
            for (const std::string& name : reaction.getResults())
                resolved.elements.push_back(findElement(name));
        }
    }
    m_reactionsResolved = true;
}

void Game::buildReactionTable()
{
    m_activeTable.clear();
    if (m_episode == nullptr)
        return;
    resolveReactions();
    for (const ResolvedReaction& resolved : m_resolvedReactions) {
        // Offered only when every source and result is a visible element.
        bool allVisible = true;
        for (const ElementInfo* record : resolved.elements)
            allVisible = allVisible && record != nullptr && isVisible(*record);
        if (!allVisible || resolved.definition->getResults().isEmpty())
            continue;
        const LogicReactionInfo& reaction = *resolved.definition;
        const ReactionSource& sources = reaction.getSources();
        const ReactionResult& results = reaction.getResults();

        if (results.getQualifiers().empty()) {
            // Input and table share their order: each entry goes at the end.
            m_activeTable.emplace_hint(m_activeTable.end(), reaction.getSources(), results, reaction.getProperties());
            continue;
        }
        ReactionResult filtered(results);
        for (const std::string& name : results) {
            const ResultQualifier qualifier = results.findQualifier(name);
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
                filtered.remove(name);
        }
        if (filtered.isEmpty())
            continue;
        m_activeTable.emplace_hint(m_activeTable.end(), sources, filtered, reaction.getProperties());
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
    save();
    updatePairFlags();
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
