/*
 * Picks a mission target by simulating which elements the player could produce next. findTarget()
 * runs the steps in a fixed order: rebuild() records the visible elements and marks the opened
 * ones, computeDepths() spreads outwards through the reactions level by level, and the records are
 * then filtered by depth, planet layer and the avoid list. The records last for one search, while
 * the reaction graph is kept for the next.
 */
#include "planet/PlanetTargetSearchEngine.h"

#include "core/text/StringUtils.h"
#include "core/time/Random.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "planet/PlanetLogic.h"
#include "planet/PlanetServices.h"

#include <algorithm>
#include <vector>

namespace {

// Far beyond any window a designer sets; it bounds the levels walked.
constexpr long kMaxSearchDepth = 1000;

int depthSetting(const char* key, long defaultValue)
{
    // Clamping comes before the narrowing to int, so a huge setting cannot overflow: 5000 becomes
    // 1000 and -1 becomes 0.
    return static_cast<int>(std::clamp(planetConfigLong(key, defaultValue), 0L, kMaxSearchDepth));
}

} // namespace

PlanetTargetSearchEngine::PlanetTargetSearchEngine()
    : m_minDepth(depthSetting("planet_min_depth", 2)), m_maxDepth(depthSetting("planet_max_depth", 3))
{
}

PlanetTargetSearchEngine::~PlanetTargetSearchEngine() = default;

void PlanetTargetSearchEngine::rebuild(const Game* game)
{
    m_records.clear();
    // computeDepths() takes the episode from this pointer, so rebuild() has to run first.
    m_game = game;
    if (game == nullptr)
        return;
    const Game::ElementMap& opened = game->getOpenedElements();
    auto nextOpened = opened.begin();
    PlanetLogic& planet = PlanetLogic::instance();
    // Both views are in name order: one walk over each, no lookups.
    for (const auto& entry : game->getVisibleElements()) {
        // Skips opened names that are not among the visible ones. This works only while both maps
        // sort their names alike.
        while (nextOpened != opened.end() && nextOpened->first < entry.first)
            ++nextOpened;
        auto record = std::make_unique<TargetRecord>();
        record->name = entry.first;
        record->reached = nextOpened != opened.end() && nextOpened->first == entry.first;
        record->planetElement = planet.find(toLower(entry.first));
        // Names arrive in ascending order, so the end is the right hint and no search is needed.
        m_records.emplace_hint(m_records.end(), entry.first, std::move(record));
    }
}

const PlanetTargetSearchEngine::ReactionGraph& PlanetTargetSearchEngine::graphOf(const LogicEpisode& episode)
{
    const LogicReactionTable::Reactions& reactions = episode.getReactionTable().getReactions();
    // The cached graph serves as long as both the episode's address and its number of reactions
    // are unchanged.
    if (m_graph.episode == &episode && m_graph.reactionCount == reactions.size())
        return m_graph;
    m_graph = ReactionGraph();
    m_graph.episode = &episode;
    m_graph.reactionCount = reactions.size();
    // The map sorts the names and removes duplicates. The zeros are placeholders until the next
    // loop numbers the names, which can only be done once all are known.
    std::map<std::string, std::uint32_t> index;
    for (const LogicReactionInfo& reaction : reactions) {
        for (const std::string& name : reaction.getSources())
            index.emplace(name, 0);
        for (const std::string& name : reaction.getResults())
            index.emplace(name, 0);
    }
    for (auto& [name, position] : index) {
        position = static_cast<std::uint32_t>(m_graph.names.size());
        m_graph.names.push_back(name);
    }
    m_graph.reactions.reserve(reactions.size());
    for (const LogicReactionInfo& reaction : reactions) {
        ReactionGraph::Reaction entry;
        // Each reaction holds half-open ranges into the shared arrays. If the first has two
        // sources and one result, it gets sources [0, 2) and results [0, 1), and the next begins
        // at 2 and 1.
        entry.sourceBegin = static_cast<std::uint32_t>(m_graph.sources.size());
        for (const std::string& name : reaction.getSources())
            m_graph.sources.push_back(index.at(name));
        entry.sourceEnd = static_cast<std::uint32_t>(m_graph.sources.size());
        entry.resultBegin = static_cast<std::uint32_t>(m_graph.results.size());
        for (const std::string& name : reaction.getResults())
            m_graph.results.push_back(index.at(name));
        entry.resultEnd = static_cast<std::uint32_t>(m_graph.results.size());
        m_graph.reactions.push_back(entry);
    }
    return m_graph;
}

// With A and B opened and the reactions A + B = C and A + C = D, level 1 reaches C and level 2
// reaches D. D's depth is 2, which lies within the default window of 2 to 3.
void PlanetTargetSearchEngine::computeDepths()
{
    const LogicEpisode* episode = m_game != nullptr ? m_game->getEpisode() : nullptr;
    if (episode == nullptr)
        return;
    const ReactionGraph& graph = graphOf(*episode);
    // The record of every name the reactions use, null when the game shows no such element;
    // both lists are in name order.
    std::vector<TargetRecord*> recordOf(graph.names.size(), nullptr);
    auto nextRecord = m_records.begin();
    for (std::size_t i = 0; i < graph.names.size(); ++i) {
        while (nextRecord != m_records.end() && nextRecord->first < graph.names[i])
            ++nextRecord;
        if (nextRecord != m_records.end() && nextRecord->first == graph.names[i])
            recordOf[i] = nextRecord->second.get();
    }
    const auto allSourcesReached = [&](const ReactionGraph::Reaction& reaction) {
        for (std::uint32_t i = reaction.sourceBegin; i < reaction.sourceEnd; ++i) {
            const TargetRecord* record = recordOf[graph.sources[i]];
            // A source the game does not show blocks its reaction, just like one not reached yet.
            if (record == nullptr || !record->reached)
                return false;
        }
        return true;
    };

    std::vector<const ReactionGraph::Reaction*> working;
    working.reserve(graph.reactions.size());
    for (const ReactionGraph::Reaction& reaction : graph.reactions)
        working.push_back(&reaction);
    std::vector<const ReactionGraph::Reaction*> batch;
    std::vector<const ReactionGraph::Reaction*> rest;
    for (int level = 1;; ++level) {
        // The whole level is collected before anything is marked: an element reached now
        // enables nothing until the next level.
        batch.clear();
        rest.clear();
        for (const ReactionGraph::Reaction* reaction : working)
            (allSourcesReached(*reaction) ? batch : rest).push_back(reaction);
        // No reaction can fire any more, so further levels would change nothing.
        if (batch.empty())
            break;
        for (const ReactionGraph::Reaction* reaction : batch) {
            for (std::uint32_t i = reaction->resultBegin; i < reaction->resultEnd; ++i) {
                TargetRecord* record = recordOf[graph.results[i]];
                // Only the first arrival counts: the depth is the lowest level that yields the
                // element, and opened elements keep 0.
                if (record != nullptr && !record->reached) {
                    record->reached = true;
                    record->depth = level;
                }
            }
        }
        // Reactions that fired are dropped, so each one fires at most once.
        working.swap(rest);
        // Tested after the level is done, so a maximum of 0 still computes level 1; findTarget()
        // then rejects those elements by their depth.
        if (level >= m_maxDepth)
            break;
    }
}

std::string PlanetTargetSearchEngine::findTarget(const std::vector<std::string>& avoid)
{
    GameFlow* flow = PlanetServices::instance().getGameFlow();
    if (flow == nullptr)
        return {};
    // A search needs a current game, so the main one is started when there is none. If that still
    // gives no game, rebuild() leaves no records and the result is empty.
    if (flow->getCurrentGame() == nullptr)
        flow->switchToGame(flow->getGamePackages().getMainGameName());
    rebuild(flow->getCurrentGame());
    computeDepths();
    std::vector<std::string> candidates;
    for (const auto& entry : m_records) {
        const TargetRecord& record = *entry.second;
        // The reached flag is needed beside the depth, because unreached records also have depth 0
        // and would pass when the minimum is 0.
        if (record.reached && record.depth >= m_minDepth && record.depth <= m_maxDepth &&
            record.planetElement != nullptr && std::find(avoid.begin(), avoid.end(), record.name) == avoid.end())
            candidates.push_back(record.name);
    }
    std::string target;
    if (!candidates.empty()) {
        // Only the first of a uniform shuffle is used: one uniform draw picks it.
        target = candidates[Random::below(static_cast<std::uint32_t>(candidates.size()))];
    }
    // Drops the records and the game pointer, so nothing here refers to the game between searches.
    // The target is a copy of the name and survives this.
    rebuild(nullptr);
    return target;
}
