// The puzzles' dead-end search, which runs on the main thread after every reaction and
// undo: one search from the start of each of our puzzle episodes; and a search through a
// generated list of 300 reactions that uses up its 2,999 expansions, against the same
// search finding the states it has seen by walking every list of states (the yardstick).
// Files are served from memory.

#include "game/LogicEpisode.h"
#include "game/puzzle/PuzzleGame.h"

#include "core/device/Device.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::FakeDevice;

// Installed and filled on the first call only; later calls return the same device, so the
// generated files are added beside the bundled ones.
FakeDevice& device()
{
    static FakeDevice* s_device = [] {
        FakeDevice* created = &FakeDevice::install();
        created->addFilesFrom(testsupport::resourcesDir() / "data", "data");
        return created;
    }();
    return *s_device;
}

// The game is initialised with a raw pointer to the episode. Declaring the episode first destroys
// it last, and as both live on the heap, moving a LoadedPuzzle into a vector leaves that pointer
// valid.
struct LoadedPuzzle {
    std::unique_ptr<LogicEpisode> episode;
    std::unique_ptr<PuzzleGame> game;
};

LoadedPuzzle loadPuzzle(const std::string& name, const std::string& path)
{
    LoadedPuzzle loaded;
    loaded.episode = std::make_unique<LogicEpisode>(name);
    loaded.episode->load(path);
    loaded.game = std::make_unique<PuzzleGame>();
    loaded.game->init(loaded.episode.get());
    loaded.game->reset(Game::kResetLoad);
    return loaded;
}

void BM_PuzzleSearchOurPuzzles(benchmark::State& state)
{
    // Called ahead of the loop because the episodes are loaded through the installed device.
    device();
    std::vector<LoadedPuzzle> puzzles;
    // The real folder supplies only the names; the text is then read from the device's copy in
    // memory.
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::resourcesDir() / "data/episodes")) {
        if (entry.path().extension() != ".xml")
            continue;
        const std::string name = entry.path().stem().string();
        std::string text;
        if (!device().readResourceFile("data/episodes/" + name + ".xml", text))
            continue;
        // A plain text search, so an episode counts as a puzzle only if the tag is written exactly
        // like this, without spaces or attributes.
        if (text.find("<GameType>puzzle</GameType>") != std::string::npos)
            puzzles.push_back(loadPuzzle(name, "data/episodes/" + name + ".xml"));
    }
    // Without this the loop would time an empty pass and report it as a result.
    if (puzzles.empty()) {
        state.SkipWithError("no puzzle episode in the resources");
        return;
    }
    std::size_t expansions = 0;
    std::size_t filtered = 0;
    for (auto _ : state) {
        // Reset in each iteration so that the counter shows one pass over the puzzles, not a sum
        // that grows with the iteration count.
        expansions = 0;
        for (LoadedPuzzle& puzzle : puzzles) {
            puzzle.game->getAnalyzer()->run();
            expansions += puzzle.game->getAnalyzer()->getExpansions();
        }
    }
    for (const LoadedPuzzle& puzzle : puzzles)
        filtered += puzzle.game->getAnalyzer()->getFilteredReactions().size();
    state.counters["puzzles"] = static_cast<double>(puzzles.size());
    state.counters["reactions"] = static_cast<double>(filtered);
    state.counters["expansions"] = static_cast<double>(expansions);
}
BENCHMARK(BM_PuzzleSearchOurPuzzles)->Unit(benchmark::kMicrosecond);

// ---- the generated list

constexpr int kGeneratedElements = 60;
// Must stay below the 1,830 unordered pairs that 60 substances allow (60 * 61 / 2, a substance
// with itself included), or the drawing loop could not end.
constexpr std::size_t kGeneratedReactions = 300;
constexpr int kGeneratedStart = 8;

// 300 distinct pairs of 60 substances drawn by a fixed linear congruential sequence, each
// giving two substances, and a target no reaction makes: the search runs to its limit. The
// start holds one unit each of eight substances.
void installGenerated(FakeDevice& files)
{
    // "Goal" is listed as an element but draw() can only return S0 to S59, so no reaction yields
    // it. The others are grouped by tens: S37 is in G3.
    std::string elements = "<Elements>\n<Element group=\"Goal\">Goal</Element>\n";
    for (int i = 0; i < kGeneratedElements; ++i)
        elements += "<Element group=\"G" + std::to_string(i / 10) + "\">S" + std::to_string(i) + "</Element>\n";
    elements += "</Elements>\n";
    // The fixed seed gives the same list in every run, which keeps timings comparable. From 7 the
    // first step gives 1282168116; shifted right by 16 that is 19564, and modulo 60 it is 4, so
    // the first draw is S4.
    std::uint64_t x = 7;
    auto draw = [&x] {
        x = (x * 1103515245 + 12345) % 2147483648;
        // The low bits of the sequence repeat soon: the draw takes higher ones.
        return "S" + std::to_string((x >> 16) % kGeneratedElements);
    };
    std::map<std::string, std::string> reactions;
    while (reactions.size() < kGeneratedReactions) {
        std::string a = draw();
        std::string b = draw();
        // Sorting makes the key independent of the draw order: S4 with S10 and S10 with S4 both
        // become "S10,S4", by text order. Equal names are allowed and make a reaction that needs
        // two units of one substance.
        if (b < a)
            std::swap(a, b);
        if (reactions.contains(a + "," + b))
            continue;
        // Drawn into separate variables because the order of two calls inside one expression is
        // not fixed by the language, and the list must not depend on the compiler.
        std::string first = draw();
        std::string second = draw();
        reactions.emplace(a + "," + b, first + "," + second);
    }
    std::string csv;
    for (const auto& [sources, results] : reactions)
        csv += sources + "," + results + "\n";
    std::string start;
    for (int i = 0; i < kGeneratedStart; ++i)
        start += "<Element>S" + std::to_string(i) + "</Element>";
    files.setFile("data/generated/elements.xml", elements);
    files.setFile("data/generated/reactions.csv", csv);
    files.setFile("data/generated/episode.xml",
                  "<Episode><Elements>elements.xml</Elements><Reactions type=\"csv\">reactions.csv</Reactions>"
                  "<GameType>puzzle</GameType><Save>generated_save.xml</Save><Start>" +
                      start +
                      "</Start><Parameters><Param name=\"targetElement\">Goal</Param>"
                      "<Param name=\"filteredReactions\">reactions.csv</Param></Parameters></Episode>");
}

// Built once, on first use, so both benchmarks of the generated list search the same game.
LoadedPuzzle& generatedPuzzle()
{
    static LoadedPuzzle s_puzzle = [] {
        installGenerated(device());
        return loadPuzzle("generated", "data/generated/episode.xml");
    }();
    return s_puzzle;
}

// The yardstick: the search with each state's stock and uses as maps of names, a state
// seen before found by comparing with every state of the open and the closed list.
class LinearScanSearch {
public:
    // Neither map keeps a zero count: an entry that falls to zero is erased. Comparing two maps
    // relies on this, since a key with 0 and a missing key would count as different.
    struct Node {
        std::map<std::string, int> stock;
        std::map<std::string, int> uses;
        int depth = 0;
    };

    // The reactions are held by reference and must outlive the search; the target's name is
    // copied.
    LinearScanSearch(const std::vector<LogicReactionInfo>& reactions, std::string target)
        : m_reactions(reactions), m_target(std::move(target))
    {
    }

    // Expansions made; `depth` is the found route's length, -1 for none.
    std::size_t run(const PuzzleGame& game, int& depth)
    {
        m_open.clear();
        m_closed.clear();
        auto start = std::make_unique<Node>();
        // The search starts from the game's present state: its current stock, and the reactions
        // already made counted as uses against the limit.
        for (const auto& [name, record] : game.getOpenedElements())
            start->stock[name] = static_cast<int>(record->getCount());
        for (const LogicReactionInfo& made : game.getLastReactions())
            ++start->uses[made.getSources().toString()];
        m_open.push_back(std::move(start));
        std::size_t expansions = 0;
        depth = -1;
        // The counter is lowered before it is tested, so expansions run for w = 3000 down to 2,
        // which makes 2,999. The open list is scanned before that test, so a start that already
        // holds the target returns 0 expansions and depth 0, and the children of the last
        // expansion are still looked at.
        for (int w = 3001;;) {
            // The open list is ordered by depth, so the first state found with the target has the
            // shortest route.
            for (const auto& node : m_open) {
                if (node->stock.contains(m_target)) {
                    depth = node->depth;
                    return expansions;
                }
            }
            if (--w < 2)
                break;
            expand();
            ++expansions;
            if (m_open.empty())
                break;
        }
        return expansions;
    }

private:
    // Looks a name up without the insertion that operator[] would make, which would leave a zero
    // entry in the map.
    static int countOf(const std::map<std::string, int>& counts, const std::string& name)
    {
        const auto found = counts.find(name);
        return found != counts.end() ? found->second : 0;
    }

    bool seen(const std::map<std::string, int>& uses) const
    {
        for (const auto* list : {&m_open, &m_closed}) {
            for (const auto& node : *list) {
                // Uses alone are enough: the stock follows from the start and from how often each
                // reaction was made, in whatever order. This needs each source pair to belong to
                // one reaction, as in the generated list.
                if (node->uses == uses)
                    return true;
            }
        }
        return false;
    }

    void expand()
    {
        // Taking from the front while children join at the back makes the search breadth-first.
        std::unique_ptr<Node> parent = std::move(m_open.front());
        m_open.pop_front();
        for (const LogicReactionInfo& reaction : m_reactions) {
            const std::string key = reaction.getSources().toString();
            const std::vector<std::string>& sources = reaction.getSources().names();
            if (countOf(parent->uses, key) >= PuzzleDeadEndAnalyzer::kMaxUses)
                continue;
            // A reaction of a substance with itself needs two units: S3 with S3 cannot run on a
            // single S3.
            const bool applicable = sources[0] == sources[1] ? countOf(parent->stock, sources[0]) >= 2
                                                             : countOf(parent->stock, sources[0]) > 0 &&
                                                                   countOf(parent->stock, sources[1]) > 0;
            if (!applicable)
                continue;
            // The use is added to the parent only for the comparison and then taken back, which
            // saves copying a node for a state already known. The parent is in neither list at
            // this point, so it cannot match itself.
            ++parent->uses[key];
            const bool known = seen(parent->uses);
            if (--parent->uses[key] == 0)
                parent->uses.erase(key);
            if (known)
                continue;
            auto child = std::make_unique<Node>(*parent);
            for (const std::string& name : sources) {
                // Sources are taken before results are added. For two equal sources the loop
                // lowers the same entry twice, 2 to 1 to 0, and erases it the second time; a
                // result equal to a source then starts again from nothing.
                if (--child->stock[name] == 0)
                    child->stock.erase(name);
            }
            for (const std::string& name : reaction.getResults())
                ++child->stock[name];
            ++child->uses[key];
            child->depth = parent->depth + 1;
            m_open.push_back(std::move(child));
        }
        // Closed only after all its reactions are tried; in the list any earlier, its temporarily
        // raised uses would match themselves and every child would be dropped.
        m_closed.push_front(std::move(parent));
    }

    const std::vector<LogicReactionInfo>& m_reactions;
    std::string m_target;
    std::deque<std::unique_ptr<Node>> m_open;
    std::deque<std::unique_ptr<Node>> m_closed;
};

void BM_PuzzleSearchGenerated(benchmark::State& state)
{
    PuzzleGame& game = *generatedPuzzle().game;
    PuzzleDeadEndAnalyzer& analyzer = *game.getAnalyzer();
    for (auto _ : state)
        analyzer.run();
    state.counters["reactions"] = static_cast<double>(analyzer.getFilteredReactions().size());
    state.counters["expansions"] = static_cast<double>(analyzer.getExpansions());
    state.counters["states"] = static_cast<double>(analyzer.getStateCount());
}
BENCHMARK(BM_PuzzleSearchGenerated)->Unit(benchmark::kMillisecond);

void BM_PuzzleSearchGeneratedLinearScan(benchmark::State& state)
{
    PuzzleGame& game = *generatedPuzzle().game;
    PuzzleDeadEndAnalyzer& analyzer = *game.getAnalyzer();
    // One untimed run supplies the filtered reactions for the yardstick, and the expansions and
    // hint that its outcome is checked against.
    analyzer.run();
    LinearScanSearch search(analyzer.getFilteredReactions(), game.getTargetElement());
    std::size_t expansions = 0;
    int depth = 0;
    for (auto _ : state)
        expansions = search.run(game, depth);
    // Both searches walk the same states.
    if (expansions != analyzer.getExpansions() || (depth < 0) != (analyzer.getHintReaction() == nullptr))
        state.SkipWithError("the yardstick's search differs from the game's");
    state.counters["expansions"] = static_cast<double>(expansions);
}
// Held to a single iteration, because each applicable reaction below the use limit is compared
// with the stored states one by one, and their number grows with every expansion.
BENCHMARK(BM_PuzzleSearchGeneratedLinearScan)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
