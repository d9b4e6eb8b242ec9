#pragma once

#include "game/LogicReactionInfo.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class PuzzleGame;

// How far a puzzle is from its target: a breadth-first search over stock states, through
// the episode's own list of reactions ("filteredReactions", a reactions CSV beside the
// episode), for the fewest reactions that make the target. A state is known by how often
// each reaction was made to reach it (the game's history included), so two orders of the
// same reactions meet in one state. Owned by its PuzzleGame; main thread only.
class PuzzleDeadEndAnalyzer {
public:
    static constexpr int kDefaultMinimum = 15;
    // A reaction is made at most this often, the game's history included.
    static constexpr int kMaxUses = 3;
    static constexpr std::size_t kMaxExpansions = 2999;
    // "minimumReactions" beyond this is refused (logged) and the default kept.
    static constexpr int kMaxMinimum = 10000;
    static constexpr const char* kDeadEndProgress = "deadEndProgress";

    // Reads "minimumReactions" and the filtered reactions of the game's episode; no search yet.
    explicit PuzzleDeadEndAnalyzer(PuzzleGame& game);
    PuzzleDeadEndAnalyzer(const PuzzleDeadEndAnalyzer&) = delete;
    PuzzleDeadEndAnalyzer& operator=(const PuzzleDeadEndAnalyzer&) = delete;

    // A new search from the game's current stock: sets the remaining count and the hint.
    void run();
    // (found, total) on the scale of "minimumReactions"; a stored dead end holds it.
    std::pair<int, int> getProgress();
    // The first reaction of a shortest route, or null when the target is held or no route
    // was found.
    const LogicReactionInfo* getHintReaction() const;
    // Lets the next searches move the progress again.
    void clearDeadEndProgress();

    int getMinimum() const { return m_minimum; }
    int getRemaining() const { return m_remaining; }
    // In source order, each with two sources.
    const std::vector<LogicReactionInfo>& getFilteredReactions() const { return m_filtered; }
    // States expanded by the last run, and states it made (the start included).
    std::size_t getExpansions() const { return m_expansions; }
    std::size_t getStateCount() const { return m_states.size(); }

    // One point of the search. Names and reaction keys are numbered by the analyzer; both
    // lists are sorted by number and hold no zero counts.
    struct State {
        std::vector<std::pair<std::uint32_t, int>> stock; // element -> units
        std::vector<std::pair<std::uint32_t, int>> uses;  // reaction key -> times made
        std::uint32_t firstReaction = kNone;              // index in the filtered list
        int depth = 0;

        static constexpr std::uint32_t kNone = UINT32_MAX;
        int count(std::uint32_t element) const;
        int usesOf(std::uint32_t key) const;
    };

private:
    struct Filtered {
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        std::uint32_t key = 0;
        std::vector<std::uint32_t> results;
    };
    // Hashes and compares the uses of stored states by index; kProbe stands for m_probe.
    struct UsesHash {
        const PuzzleDeadEndAnalyzer* owner;
        std::size_t operator()(std::uint32_t index) const;
    };
    struct UsesEqual {
        const PuzzleDeadEndAnalyzer* owner;
        bool operator()(std::uint32_t a, std::uint32_t b) const;
    };
    static constexpr std::uint32_t kProbe = UINT32_MAX;

    void loadFiltered(const std::string& episodeFile, const std::string& name);
    std::uint32_t elementId(const std::string& name);
    std::uint32_t keyId(const std::string& key);
    const std::vector<std::pair<std::uint32_t, int>>& usesOf(std::uint32_t index) const;
    bool isApplicable(const State& state, const Filtered& reaction) const;
    void applyReaction(State& state, std::uint32_t reaction) const;
    bool holdsGoal(const State& state) const;
    // Expands the front of the open list; returns the index of its first child that holds
    // the target, or kProbe.
    std::uint32_t expand();

    PuzzleGame& m_game;
    int m_minimum = kDefaultMinimum;
    int m_remaining = kDefaultMinimum;
    std::uint32_t m_hint = State::kNone;
    std::vector<LogicReactionInfo> m_filtered;
    std::vector<Filtered> m_resolved;
    // The filtered reactions by their first source, and by their pair of sources (the
    // smaller number first): only reactions of elements in stock can apply, found either
    // way, whichever looks at fewer.
    std::vector<std::vector<std::uint32_t>> m_byFirst;
    std::unordered_map<std::uint64_t, std::uint32_t> m_byPair;
    std::vector<std::uint32_t> m_candidates;
    std::unordered_map<std::string, std::uint32_t> m_elementIds;
    std::unordered_map<std::string, std::uint32_t> m_keyIds;
    std::uint32_t m_goal = State::kNone;

    // Every state of the current run; the open list holds indices, first in first out.
    std::vector<State> m_states;
    std::deque<std::uint32_t> m_open;
    std::vector<std::pair<std::uint32_t, int>> m_probe;
    std::unordered_set<std::uint32_t, UsesHash, UsesEqual> m_seen;
    std::size_t m_expansions = 0;
};
