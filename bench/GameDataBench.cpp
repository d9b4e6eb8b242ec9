// Loading the game data and looking up a pair in a reaction table: on the shipped
// content, and on a generated large episode (5,000 elements, 20,000 reactions) in both
// reactions-file forms. Files are served from memory, so the figures are parsing and
// building, not disk.

#include "game/GamePackages.h"

#include "core/device/Device.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using testsupport::FakeDevice;

// Measures loading and pair lookups on files held by one shared fake device. device() fills it
// once with the shipped data folder and a generated episode, whose CSV and XML reactions come from
// the same pairs. The load benchmarks build a new GamePackages or LogicEpisode in each iteration;
// the lookup ones load a table before the loop and pass it to lookUp, which cycles through the
// hits and misses that probes prepares. Each benchmark calls device() before it loads, since the
// files exist only after that.
constexpr int kLargeElements = 5000;
constexpr int kLargeReactions = 20000;

// Wraps the index, so callers may pass sums and products beyond the last element: 5001 gives
// "Substance 0001".
std::string elementName(int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "Substance %04d", index % kLargeElements);
    return name;
}

// Reaction i joins element a = i mod 5000 with a + 1 + 97k (k = i div 5000): all pairs
// are distinct. Every tenth result carries a qualifier, every seventh reaction a
// property.
struct LargePair {
    std::string first;
    std::string second;
    std::string result;
};

// For i = 12345, a is 2345 and k is 2, so element 2345 meets 2345 + 1 + 194 = 2540, and the result
// index 2345 * 31 + 2 = 72697 wraps to 2697. The partner offsets are 1, 98, 195 and 292; no two of
// them add up to 5000, so a pair does not come back with its sides swapped either.
std::vector<LargePair> largePairs()
{
    std::vector<LargePair> pairs;
    pairs.reserve(kLargeReactions);
    for (int i = 0; i < kLargeReactions; ++i) {
        const int a = i % kLargeElements;
        const int k = i / kLargeElements;
        pairs.push_back({elementName(a), elementName(a + 1 + 97 * k), elementName(a * 31 + k)});
    }
    return pairs;
}

void installLargeEpisode(FakeDevice& device)
{
    std::string elements = "<Elements>\n";
    for (int i = 0; i < kLargeElements; ++i) {
        // Gives 100 groups of 50 elements: element 4999 falls in "Group 99".
        elements += "<Element group=\"Group " + std::to_string(i / 50) + "\"" + (i % 23 == 0 ? " adult=\"true\"" : "") +
                    ">" + elementName(i) + "</Element>\n";
    }
    elements += "</Elements>\n";

    std::string csv;
    std::string xml = "<Reactions>\n";
    int i = 0;
    for (const LargePair& pair : largePairs()) {
        csv += pair.first + "," + pair.second + "," + pair.result;
        // Here i is the index of the pair. Row 70 gets both extras and reads "Substance
        // 0070,Substance 0071,Substance 2170(-+ Substance 0070),$heat=+1".
        if (i % 10 == 0)
            csv += "(-+ " + pair.first + ")";
        if (i % 7 == 0)
            csv += ",$heat=+1";
        csv += "\n";
        // The XML row has the sources and the result only, without the qualifier and property, so
        // the two load figures do not cover quite the same content.
        xml += "<Reaction e0=\"" + pair.first + "\" e1=\"" + pair.second + "\" r0=\"" + pair.result + "\"/>\n";
        ++i;
    }
    xml += "</Reactions>\n";

    device.setFile("data/large/elements.xml", elements);
    device.setFile("data/large/reactions.csv", csv);
    device.setFile("data/large/reactions.xml", xml);
    const std::string start = "<Start><Element>" + elementName(0) + "</Element></Start>";
    // The two episode files differ only in the reactions file they name and in the type attribute
    // that marks the CSV form.
    device.setFile("data/large/episode_csv.xml", "<Episode><Elements>elements.xml</Elements>"
                                                 "<Reactions type=\"csv\">reactions.csv</Reactions>" +
                                                     start + "</Episode>");
    device.setFile("data/large/episode_xml.xml",
                   "<Episode><Elements>elements.xml</Elements><Reactions>reactions.xml</Reactions>" + start +
                       "</Episode>");
}

FakeDevice& device()
{
    // Built on the first call and shared by the benchmarks after that, so generating the large
    // episode happens once and outside their timed loops.
    static FakeDevice* s_device = [] {
        FakeDevice* created = &FakeDevice::install();
        created->addFilesFrom(testsupport::resourcesDir() / "data", "data");
        installLargeEpisode(*created);
        return created;
    }();
    return *s_device;
}

// Every pair of the table, plus as many pairs that react to nothing.
std::vector<ReactionSource> probes(const LogicReactionTable& table)
{
    // Hits and misses alternate, a hit at each even index. A miss keeps one real source of the
    // pair, so it differs from a hit only in its other name. Each reaction needs at least one
    // source, as begin() is read unchecked.
    std::vector<ReactionSource> sources;
    for (const LogicReactionInfo& reaction : table.getReactions()) {
        sources.push_back(reaction.getSources());
        ReactionSource miss;
        miss.add(*reaction.getSources().begin());
        miss.add("No such substance");
        sources.push_back(miss);
    }
    return sources;
}

void lookUp(benchmark::State& state, const LogicReactionTable& table)
{
    // Prepared before the loop so that building the keys is not timed. The table must hold at
    // least one reaction, because sources[next] is read without a check.
    const std::vector<ReactionSource> sources = probes(table);
    std::size_t next = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        const LogicReactionInfo* found = table.find(sources[next]);
        hits += found != nullptr;
        benchmark::DoNotOptimize(found);
        // Wraps by comparison, which keeps a division out of the short timed body.
        next = next + 1 == sources.size() ? 0 : next + 1;
    }
    state.counters["table"] = static_cast<double>(table.getReactions().size());
    benchmark::DoNotOptimize(hits);
}

void BM_LoadShippedGameData(benchmark::State& state)
{
    device();
    std::size_t reactions = 0;
    for (auto _ : state) {
        // Made and destroyed within the iteration, so the figure includes freeing the data. The
        // reaction count is therefore copied out before the end of the body.
        GamePackages packages;
        packages.load(kGameFilePath);
        reactions = packages.findEpisode("main_game_2")->getReactionTable().getReactions().size();
        benchmark::DoNotOptimize(packages);
    }
    state.counters["main_game_2 reactions"] = static_cast<double>(reactions);
}
BENCHMARK(BM_LoadShippedGameData)->Unit(benchmark::kMillisecond);

void BM_LookUpShippedPair(benchmark::State& state)
{
    device();
    GamePackages packages;
    packages.load(kGameFilePath);
    lookUp(state, packages.findEpisode("main_game_2")->getReactionTable());
}
BENCHMARK(BM_LookUpShippedPair);

void loadLarge(benchmark::State& state, const char* episodeFile)
{
    device();
    for (auto _ : state) {
        LogicEpisode episode("large");
        episode.load(episodeFile);
        // A load that stopped early would look fast, so both totals are checked. The exact
        // reaction count relies on largePairs giving distinct pairs.
        if (episode.getReactionTable().getReactions().size() != kLargeReactions ||
            episode.getElementList().getElements().size() != kLargeElements)
            state.SkipWithError("the large episode did not load whole");
        benchmark::DoNotOptimize(episode);
    }
}

void BM_LoadLargeEpisodeCsv(benchmark::State& state)
{
    loadLarge(state, "data/large/episode_csv.xml");
}
BENCHMARK(BM_LoadLargeEpisodeCsv)->Unit(benchmark::kMillisecond);

void BM_LoadLargeEpisodeXml(benchmark::State& state)
{
    loadLarge(state, "data/large/episode_xml.xml");
}
BENCHMARK(BM_LoadLargeEpisodeXml)->Unit(benchmark::kMillisecond);

void BM_LookUpLargePair(benchmark::State& state)
{
    device();
    LogicReactionTable table;
    // No episode file is read here to tell the form, so the table is set to CSV by hand before it
    // loads.
    table.setCsvFormat(true);
    table.load("data/large/reactions.csv");
    lookUp(state, table);
}
BENCHMARK(BM_LookUpLargePair);

} // namespace

BENCHMARK_MAIN();
