#include "planet/PlanetTargetSearchEngine.h"

#include "core/text/StringUtils.h"
#include "core/time/Random.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "planet/PlanetLogic.h"
#include "planet/PlanetServices.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Far beyond any window a designer sets; it bounds the levels walked.
constexpr long kMaxSearchDepth = 1000;

int depthSetting(const char* key, long defaultValue)
{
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
    m_game = game;
    if (game == nullptr)
        return;
    const Game::ElementMap& opened = game->getOpenedElements();
    PlanetLogic& planet = PlanetLogic::instance();
    for (const auto& entry : game->getVisibleElements()) {
        auto record = std::make_unique<TargetRecord>();
        record->name = entry.first;
        record->reached = opened.count(entry.first) != 0;
        record->planetElement = planet.find(toLower(entry.first));
        m_records.emplace(entry.first, std::move(record));
    }
}

namespace {

// One reaction definition with its names resolved to records once per search: a source
// without a record is null and never reached; results without a record are left out.
struct ResolvedReaction {
    std::size_t sourceBegin = 0;
    std::size_t sourceEnd = 0;
    std::size_t resultBegin = 0;
    std::size_t resultEnd = 0;
};

} // namespace

void PlanetTargetSearchEngine::computeDepths()
{
    const LogicEpisode* episode = m_game != nullptr ? m_game->getEpisode() : nullptr;
    if (episode == nullptr)
        return;
    std::unordered_map<std::string_view, TargetRecord*> byName;
    byName.reserve(m_records.size());
    for (const auto& entry : m_records)
        byName.emplace(entry.first, entry.second.get());
    const auto lookUp = [&](const std::string& name) {
        const auto found = byName.find(name);
        return found != byName.end() ? found->second : nullptr;
    };

    const LogicReactionTable::Reactions& reactions = episode->getReactionTable().getReactions();
    std::vector<TargetRecord*> sources;
    std::vector<TargetRecord*> results;
    std::vector<ResolvedReaction> working;
    working.reserve(reactions.size());
    for (const LogicReactionInfo& reaction : reactions) {
        ResolvedReaction resolved;
        resolved.sourceBegin = sources.size();
        for (const std::string& name : reaction.getSources())
            sources.push_back(lookUp(name));
        resolved.sourceEnd = sources.size();
        resolved.resultBegin = results.size();
        for (const std::string& name : reaction.getResults()) {
            if (TargetRecord* record = lookUp(name))
                results.push_back(record);
        }
        resolved.resultEnd = results.size();
        working.push_back(resolved);
    }

    const auto allSourcesReached = [&](const ResolvedReaction& reaction) {
        return std::all_of(sources.begin() + static_cast<std::ptrdiff_t>(reaction.sourceBegin),
                           sources.begin() + static_cast<std::ptrdiff_t>(reaction.sourceEnd),
                           [](const TargetRecord* record) { return record != nullptr && record->reached; });
    };
    std::vector<ResolvedReaction> batch;
    std::vector<ResolvedReaction> rest;
    for (int level = 1;; ++level) {
        // The whole level is collected before anything is marked: an element reached now
        // enables nothing until the next level.
        batch.clear();
        rest.clear();
        for (const ResolvedReaction& reaction : working)
            (allSourcesReached(reaction) ? batch : rest).push_back(reaction);
        if (batch.empty())
            break;
        for (const ResolvedReaction& reaction : batch) {
            for (std::size_t i = reaction.resultBegin; i < reaction.resultEnd; ++i) {
                if (!results[i]->reached) {
                    results[i]->reached = true;
                    results[i]->depth = level;
                }
            }
        }
        working.swap(rest);
        if (level >= m_maxDepth)
            break;
    }
}

std::string PlanetTargetSearchEngine::findTarget(const std::vector<std::string>& avoid)
{
    GameFlow* flow = PlanetServices::instance().getGameFlow();
    if (flow == nullptr)
        return {};
    if (flow->getCurrentGame() == nullptr)
        flow->switchToGame(flow->getGamePackages().getMainGameName());
    rebuild(flow->getCurrentGame());
    computeDepths();
    std::vector<std::string> candidates;
    for (const auto& entry : m_records) {
        const TargetRecord& record = *entry.second;
        if (record.reached && record.depth >= m_minDepth && record.depth <= m_maxDepth &&
            record.planetElement != nullptr && std::find(avoid.begin(), avoid.end(), record.name) == avoid.end())
            candidates.push_back(record.name);
    }
    std::string target;
    if (!candidates.empty()) {
        // Only the first of a uniform shuffle is used: one uniform draw picks it.
        target = candidates[Random::below(static_cast<std::uint32_t>(candidates.size()))];
    }
    rebuild(nullptr);
    return target;
}
