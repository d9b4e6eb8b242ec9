#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Game;
class LogicEpisode;
class PlanetElement;

// One element of the current game during a target search.
struct TargetRecord {
    std::string name;
    // Opened, or producible within the levels computed so far.
    bool reached = false;
    // 0 for opened elements, else the level at which it became producible.
    int depth = 0;
    PlanetElement* planetElement = nullptr; // not owned; null without a planet layer
};

// Finds the target of a new planet mission: an element with a planet layer that lies
// between minDepth and maxDepth levels of reactions from what the player has opened.
class PlanetTargetSearchEngine {
public:
    // Reads "planet_min_depth" (2) and "planet_max_depth" (3) once.
    PlanetTargetSearchEngine();
    virtual ~PlanetTargetSearchEngine();

    // A random candidate not in `avoid`; empty when there is none.
    std::string findTarget(const std::vector<std::string>& avoid);
    // The records of the game's visible elements; null only empties them.
    void rebuild(const Game* game);
    // Breadth-first over the episode's reaction definitions, level by level.
    void computeDepths();

    const std::map<std::string, std::unique_ptr<TargetRecord>>& getRecords() const { return m_records; }
    int getMinDepth() const { return m_minDepth; }
    int getMaxDepth() const { return m_maxDepth; }

private:
    // The reaction definitions of an episode as indices into the names they use, built once:
    // an episode's table is read once and then only read.
    struct ReactionGraph {
        struct Reaction {
            std::uint32_t sourceBegin = 0;
            std::uint32_t sourceEnd = 0;
            std::uint32_t resultBegin = 0;
            std::uint32_t resultEnd = 0;
        };
        const LogicEpisode* episode = nullptr;
        std::size_t reactionCount = 0;
        std::vector<std::string> names; // ascending, distinct
        std::vector<std::uint32_t> sources;
        std::vector<std::uint32_t> results;
        std::vector<Reaction> reactions;
    };

    const ReactionGraph& graphOf(const LogicEpisode& episode);

    std::map<std::string, std::unique_ptr<TargetRecord>> m_records;
    ReactionGraph m_graph;
    const Game* m_game = nullptr;
    int m_minDepth = 2;
    int m_maxDepth = 3;
};
