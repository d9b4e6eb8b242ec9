/*
 * Searches breadth first for the shortest chain of filtered reactions that yields the target
 * element. The constructor loads the reactions and turns names into numeric ids. run() starts from
 * the opened elements and the reactions already made, calls expand() until a goal state or a limit
 * is reached, and leaves the outcome in m_remaining and m_hint for getProgress() and
 * getHintReaction(). The open list and the seen set hold indexes into m_states, because that
 * vector moves its states as it grows.
 */
#include "game/puzzle/PuzzleDeadEndAnalyzer.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "game/LogicEpisode.h"
#include "game/LogicReactionTable.h"
#include "game/puzzle/PuzzleGame.h"

#include <algorithm>
#include <limits>

namespace {

// A resolved path that climbs above the data root ("..", "../x", "/../x").
bool leavesDataRoot(const std::string& path)
{
    // Whole segments are compared, so "../x" gives true and "..b/x" false. An empty last segment
    // begins at path.size(), the last position compare() accepts.
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        end = end == std::string::npos ? path.size() : end;
        if (path.compare(begin, end - begin, "..") == 0)
            return true;
        begin = end + 1;
    }
    return false;
}

using Counts = std::vector<std::pair<std::uint32_t, int>>;

// Gives the entry of id or the place where it belongs; the list must be sorted by id.
Counts::iterator findCount(Counts& counts, std::uint32_t id)
{
    return std::lower_bound(counts.begin(), counts.end(), id,
                            [](const std::pair<std::uint32_t, int>& entry, std::uint32_t key) {
                                return entry.first < key;
                            });
}

int countIn(const Counts& counts, std::uint32_t id)
{
    const auto it = std::lower_bound(counts.begin(), counts.end(), id,
                                     [](const std::pair<std::uint32_t, int>& entry, std::uint32_t key) {
                                         return entry.first < key;
                                     });
    return it != counts.end() && it->first == id ? it->second : 0;
}

// Adds delta to the entry (made when missing); an entry that reaches 0 goes.
void addCount(Counts& counts, std::uint32_t id, int delta)
{
    auto it = findCount(counts, id);
    // Inserting at the found place keeps the order. A negative delta would be stored as it is, so
    // units are taken out only after isApplicable() has found enough of them.
    if (it == counts.end() || it->first != id) {
        if (delta != 0)
            counts.insert(it, {id, delta});
        return;
    }
    it->second += delta;
    if (it->second <= 0)
        counts.erase(it);
}

// Puts the smaller id in the high half, so the order of the two does not matter: (5, 2) and (2, 5)
// both give 2 << 32 | 5.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b)
{
    return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
}

} // namespace

int PuzzleDeadEndAnalyzer::State::count(std::uint32_t element) const
{
    return countIn(stock, element);
}

int PuzzleDeadEndAnalyzer::State::usesOf(std::uint32_t key) const
{
    return countIn(uses, key);
}

// Hashes the entries in list order. The list is sorted by id, so states with the same uses hash
// alike however they were reached.
std::size_t PuzzleDeadEndAnalyzer::UsesHash::operator()(std::uint32_t index) const
{
    std::size_t hash = 0xcbf29ce484222325ull;
    for (const auto& [key, count] : owner->usesOf(index)) {
        hash ^= (static_cast<std::size_t>(key) << 8) ^ static_cast<std::size_t>(count);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Two states are the same when their reactions were used equally often; stock and depth are not
// compared. Making A then B and making B then A thus count as one state.
bool PuzzleDeadEndAnalyzer::UsesEqual::operator()(std::uint32_t a, std::uint32_t b) const
{
    return owner->usesOf(a) == owner->usesOf(b);
}

// The functors of m_seen keep a pointer to this analyzer and look up states through it, so the
// object has to stay at its address.
PuzzleDeadEndAnalyzer::PuzzleDeadEndAnalyzer(PuzzleGame& game)
    : m_game(game), m_seen(0, UsesHash{this}, UsesEqual{this})
{
    if (const LogicEpisode* episode = game.getEpisode()) {
        const std::string minimum = game.getEpisodeParameter("minimumReactions");
        if (!minimum.empty())
            m_minimum = readNumberOr<int>(minimum, kDefaultMinimum,
                                          NumberSource{episode->getFile(), "minimumReactions"}, 0, kMaxMinimum);
        m_remaining = m_minimum;
        const std::string filtered = game.getEpisodeParameter("filteredReactions");
        if (!filtered.empty())
            loadFiltered(episode->getFile(), filtered);
    }
    const std::string target = game.getTargetElement();
    // Without a target nothing is ever the goal.
    if (!target.empty())
        m_goal = elementId(target);
}

void PuzzleDeadEndAnalyzer::loadFiltered(const std::string& episodeFile, const std::string& name)
{
    const std::string path = resolvePath(episodeFile, name);
    if (leavesDataRoot(path)) {
        ofLog(OF_ERROR, "Episode file %s: filteredReactions %s leads out of the data folder; it is not read.",
              episodeFile.c_str(), name.c_str());
        return;
    }
    LogicReactionTable table;
    table.setCsvFormat(true);
    table.load(path);
    int skipped = 0;
    for (const LogicReactionInfo& reaction : table.getReactions()) {
        const std::vector<std::string>& sources = reaction.getSources().names();
        // The search combines two sources; a row without both names has nothing to offer.
        if (sources.size() < 2 || sources[0].empty() || sources[1].empty()) {
            ++skipped;
            continue;
        }
        Filtered resolved;
        resolved.first = elementId(sources[0]);
        resolved.second = elementId(sources[1]);
        resolved.key = keyId(reaction.getSources().toString());
        for (const std::string& result : reaction.getResults())
            resolved.results.push_back(elementId(result));
        // A row is listed under its first source only, so going through the lists of all elements
        // in stock meets it once at most.
        if (m_byFirst.size() <= resolved.first)
            m_byFirst.resize(resolved.first + 1);
        m_byFirst[resolved.first].push_back(static_cast<std::uint32_t>(m_resolved.size()));
        m_byPair.emplace(pairKey(resolved.first, resolved.second), static_cast<std::uint32_t>(m_resolved.size()));
        // m_resolved and m_filtered grow together and leave out the same rows, so one index fits
        // both; getHintReaction() depends on it.
        m_resolved.push_back(std::move(resolved));
        m_filtered.push_back(reaction);
    }
    if (skipped > 0)
        ofLog(OF_WARNING, "Reactions file %s: skipped %d reactions without two sources for the puzzle's search.",
              path.c_str(), skipped);
}

// A new name gets the next number, a known one keeps its own. run() does not clear the ids, since
// the resolved reactions hold them. Reaction keys are numbered apart, in keyId().
std::uint32_t PuzzleDeadEndAnalyzer::elementId(const std::string& name)
{
    return m_elementIds.try_emplace(name, static_cast<std::uint32_t>(m_elementIds.size())).first->second;
}

std::uint32_t PuzzleDeadEndAnalyzer::keyId(const std::string& key)
{
    return m_keyIds.try_emplace(key, static_cast<std::uint32_t>(m_keyIds.size())).first->second;
}

// kProbe stands for the trial list in m_probe, which lets m_seen be asked about a state before it
// is stored.
const std::vector<std::pair<std::uint32_t, int>>& PuzzleDeadEndAnalyzer::usesOf(std::uint32_t index) const
{
    return index == kProbe ? m_probe : m_states[index].uses;
}

// An element reacting with itself needs two units; otherwise one of each source is enough.
// Reactions already made in play count towards kMaxUses too, since run() puts them in the start
// state.
bool PuzzleDeadEndAnalyzer::isApplicable(const State& state, const Filtered& reaction) const
{
    if (state.usesOf(reaction.key) >= kMaxUses)
        return false;
    if (reaction.first == reaction.second)
        return state.count(reaction.first) >= 2;
    return state.count(reaction.first) > 0 && state.count(reaction.second) > 0;
}

void PuzzleDeadEndAnalyzer::applyReaction(State& state, std::uint32_t reaction) const
{
    const Filtered& resolved = m_resolved[reaction];
    if (resolved.first == resolved.second) {
        addCount(state.stock, resolved.first, -2);
    } else {
        addCount(state.stock, resolved.first, -1);
        addCount(state.stock, resolved.second, -1);
    }
    for (const std::uint32_t result : resolved.results)
        addCount(state.stock, result, 1);
    addCount(state.uses, resolved.key, 1);
    // Set by the first step of a route and passed on by copying, so a goal state knows which
    // reaction to hint.
    if (state.firstReaction == State::kNone)
        state.firstReaction = reaction;
}

bool PuzzleDeadEndAnalyzer::holdsGoal(const State& state) const
{
    return m_goal != State::kNone && state.count(m_goal) >= 1;
}

void PuzzleDeadEndAnalyzer::run()
{
    m_seen.clear();
    m_open.clear();
    m_states.clear();
    m_expansions = 0;
    const Game::ElementMap& opened = m_game.getOpenedElements();
    if (opened.empty())
        return;

    State start;
    for (const auto& [name, record] : opened) {
        const std::int64_t units = std::min<std::int64_t>(record->getCount(), std::numeric_limits<int>::max());
        if (units > 0)
            addCount(start.stock, elementId(name), static_cast<int>(units));
    }
    for (const LogicReactionInfo& made : m_game.getLastReactions())
        addCount(start.uses, keyId(made.getSources().toString()), 1);
    // Stored before its index enters m_seen, because hashing the index reads the state.
    m_states.push_back(std::move(start));
    m_open.push_back(0);
    m_seen.insert(0);

    // The open list is first in, first out and each expansion appends its children one
    // level deeper: the first state found holding the target is on a shortest route. Every
    // state of the list but the children of the last expansion was checked already, so
    // the first of those children that holds the target is the first in the list.
    std::uint32_t found = holdsGoal(m_states[0]) ? 0 : kProbe;
    while (found == kProbe && m_expansions < kMaxExpansions && !m_open.empty()) {
        found = expand();
        ++m_expansions;
    }
    if (found != kProbe) {
        const State& goal = m_states[found];
        m_remaining = goal.depth;
        m_hint = goal.depth < 1 ? State::kNone : goal.firstReaction;
        return;
    }
    // No route, or none within the step limit: the estimate freezes until an undo.
    const int stored = m_game.getInt(kDeadEndProgress, -1);
    // A frozen value of 1 or more replaces the present estimate. The -1 written by
    // clearDeadEndProgress() counts as none, so the present estimate is stored instead.
    if (stored >= 1)
        m_remaining = stored;
    else
        m_game.setProperty(kDeadEndProgress, std::to_string(static_cast<unsigned long>(std::max(m_remaining, 0))));
    m_hint = State::kNone;
}

std::uint32_t PuzzleDeadEndAnalyzer::expand()
{
    const std::uint32_t parent = m_open.front();
    m_open.pop_front();
    std::uint32_t firstGoal = kProbe;
    // The reactions that may apply, in the filtered list's order.
    m_candidates.clear();
    const Counts& stock = m_states[parent].stock;
    std::size_t listed = 0;
    for (const auto& [element, units] : stock)
        listed += element < m_byFirst.size() ? m_byFirst[element].size() : 0;
    // Takes the way with fewer steps: 4 kinds in stock make 4 * 5 / 2 = 10 pairs, so with 25
    // listed rows the pairs are looked up, and with 8 the rows are collected. j starts at i to
    // include an element paired with itself.
    if (stock.size() * (stock.size() + 1) / 2 < listed) {
        for (std::size_t i = 0; i < stock.size(); ++i) {
            for (std::size_t j = i; j < stock.size(); ++j) {
                const auto found = m_byPair.find(pairKey(stock[i].first, stock[j].first));
                if (found != m_byPair.end())
                    m_candidates.push_back(found->second);
            }
        }
    } else {
        for (const auto& [element, units] : stock) {
            if (element < m_byFirst.size())
                m_candidates.insert(m_candidates.end(), m_byFirst[element].begin(), m_byFirst[element].end());
        }
    }
    // Both ways collect in the order of the stock ids; sorting restores the list's order, which
    // decides between equally short routes.
    std::sort(m_candidates.begin(), m_candidates.end());
    for (const std::uint32_t reaction : m_candidates) {
        const Filtered& resolved = m_resolved[reaction];
        if (!isApplicable(m_states[parent], resolved))
            continue;
        // Only the child's uses are built for the test, so a repeated state is dropped before the
        // full copy.
        m_probe = m_states[parent].uses;
        addCount(m_probe, resolved.key, 1);
        if (m_seen.contains(kProbe))
            continue;
        // Copied first: the list may grow and move its states.
        State child = m_states[parent];
        applyReaction(child, reaction);
        child.depth = m_states[parent].depth + 1;
        const auto index = static_cast<std::uint32_t>(m_states.size());
        if (firstGoal == kProbe && holdsGoal(child))
            firstGoal = index;
        m_states.push_back(std::move(child));
        m_open.push_back(index);
        m_seen.insert(index);
    }
    return firstGoal;
}

// A stored value above 0 replaces the search result. The cap at the minimum keeps the done part
// from going negative: with a minimum of 10, 4 remaining gives {6, 10} and 12 remaining gives {0,
// 10}.
std::pair<int, int> PuzzleDeadEndAnalyzer::getProgress()
{
    const int stored = m_game.getInt(kDeadEndProgress, -1);
    if (stored > 0)
        m_remaining = stored;
    if (m_remaining > m_minimum)
        m_remaining = m_minimum;
    return {m_minimum - m_remaining, m_minimum};
}

const LogicReactionInfo* PuzzleDeadEndAnalyzer::getHintReaction() const
{
    return m_hint != State::kNone ? &m_filtered[m_hint] : nullptr;
}

void PuzzleDeadEndAnalyzer::clearDeadEndProgress()
{
    m_game.setProperty(kDeadEndProgress, "-1");
}
