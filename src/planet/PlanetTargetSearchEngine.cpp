#include "planet/PlanetTargetSearchEngine.h"

#include "core/text/StringUtils.h"
#include "core/time/Random.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "planet/PlanetLogic.h"
#include "planet/PlanetServices.h"

#include <algorithm>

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

template <typename Names> bool PlanetTargetSearchEngine::allSourcesReached(const Names& sources) const
{
    return std::all_of(sources.begin(), sources.end(), [this](const std::string& name) {
        const auto found = m_records.find(name);
        return found != m_records.end() && found->second->reached;
    });
}

template <typename Names> void PlanetTargetSearchEngine::markResults(const Names& results, int level)
{
    for (const std::string& name : results) {
        const auto found = m_records.find(name);
        if (found != m_records.end() && !found->second->reached) {
            found->second->reached = true;
            found->second->depth = level;
        }
    }
}

void PlanetTargetSearchEngine::computeDepths()
{
    const LogicEpisode* episode = m_game != nullptr ? m_game->getEpisode() : nullptr;
    if (episode == nullptr)
        return;
    std::vector<const LogicReactionInfo*> working;
    for (const LogicReactionInfo& reaction : episode->getReactionTable().getReactions())
        working.push_back(&reaction);
    std::vector<const LogicReactionInfo*> batch;
    std::vector<const LogicReactionInfo*> rest;
    for (int level = 1;; ++level) {
        // The whole level is collected before anything is marked: an element reached now
        // enables nothing until the next level.
        batch.clear();
        rest.clear();
        for (const LogicReactionInfo* reaction : working)
            (allSourcesReached(reaction->getSources()) ? batch : rest).push_back(reaction);
        if (batch.empty())
            break;
        for (const LogicReactionInfo* reaction : batch)
            markResults(reaction->getResults(), level);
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
