// Answering a pair through Game (the look-up the play screens make for every
// combination), on the shipped content and on a generated large episode of 5,000
// elements and 20,000 reactions, with files served from memory; building the table of
// reactions on offer; and whole combinations on the shipped content through the host
// device: the main thread's time (the save serialised and handed to the save writer
// thread), the same with the write waited for, and writing the save text alone; and a
// combination on our main game copied 1, 10, 100 and 1000 times over, to show that its
// cost does not grow with the content.

#include "game/Game.h"
#include "game/GamePackages.h"
#include "game/LogicEpisode.h"
#include "game/OpenedElementsManager.h"

#include "PairOnOffer.h"

#include "core/app/Application.h"
#include "core/device/Device.h"
#include "core/time/Random.h"
#include "linux/HostDevice.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testsupport::FakeDevice;

constexpr int kElements = 5000;
constexpr int kReactions = 20000;

std::string substance(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "S%04d", index % kElements);
    return name;
}

// Reaction i joins a = i mod 5000 with a + 1 + 7k (k = i div 5000), so every pair is
// distinct; every fifth result is guarded by a qualifier on one of its sources.
void installLargeEpisode(FakeDevice& device)
{
    std::string elements = "<Elements>";
    for (int i = 0; i < kElements; ++i)
        elements += "<Element group=\"G" + std::to_string(i / 40) + "\">" + substance(i) + "</Element>";
    elements += "</Elements>";
    std::string csv;
    for (int i = 0; i < kReactions; ++i) {
        const int a = i % kElements;
        const int k = i / kElements;
        csv += substance(a) + "," + substance(a + 1 + 7 * k) + "," + substance(a * 13 + k);
        if (i % 5 == 0)
            csv += "(-+ " + substance(a) + ")";
        csv += "\n";
    }
    std::string start;
    for (int i = 0; i < kElements; i += 2)
        start += "<Element>" + substance(i) + "</Element>";
    device.setFile("large/elements.xml", elements);
    device.setFile("large/reactions.csv", csv);
    device.setFile("large/episode.xml", "<Episode><Elements>elements.xml</Elements>"
                                        "<Reactions type=\"csv\">reactions.csv</Reactions><Start>" +
                                            start + "</Start><Save>large.xml</Save></Episode>");
}

// A game in play: its definition and the game after a fresh start.
struct Played {
    std::unique_ptr<GamePackages> packages;
    std::unique_ptr<LogicEpisode> episode;
    std::unique_ptr<Game> game;
    std::vector<ReactionSource> hits;   // pairs on offer, sources in reversed order
    std::vector<ReactionSource> misses; // pairs without a reaction
};

void collectPairs(Played& played)
{
    Game& game = *played.game;
    std::vector<std::string> names;
    for (const auto& [name, record] : game.getVisibleElements())
        names.push_back(name);
    for (const LogicReactionInfo& reaction : game.getReactionTable()) {
        const auto& sources = reaction.getSources().names();
        played.hits.emplace_back(sources.back(), sources.front());
    }
    std::mt19937 random(5);
    std::shuffle(played.hits.begin(), played.hits.end(), random);
    std::uniform_int_distribution<std::size_t> pick(0, names.size() - 1);
    while (played.misses.size() < played.hits.size()) {
        ReactionSource pair(names[pick(random)], names[pick(random)]);
        if (game.findReactionResult(pair).isEmpty())
            played.misses.push_back(pair);
    }
}

Played& contentGame()
{
    static Played played = [] {
        Played p;
        FakeDevice& device = FakeDevice::install();
        device.addFilesFrom(testsupport::resourcesDir() / "data", "data");
        p.packages = std::make_unique<GamePackages>();
        p.packages->load(kGameFilePath);
        p.game = std::make_unique<Game>();
        p.game->init(p.packages->findEpisode(p.packages->getMainGameName()));
        p.game->reset(Game::kResetLoad);
        collectPairs(p);
        return p;
    }();
    return played;
}

Played& largeGame()
{
    static Played played = [] {
        Played p;
        FakeDevice& device = FakeDevice::install();
        installLargeEpisode(device);
        p.episode = std::make_unique<LogicEpisode>("large");
        p.episode->load("large/episode.xml");
        p.game = std::make_unique<Game>();
        p.game->init(p.episode.get());
        p.game->reset(Game::kResetLoad);
        collectPairs(p);
        return p;
    }();
    return played;
}

void lookUp(benchmark::State& state, Played& played, const std::vector<ReactionSource>& pairs)
{
    std::size_t i = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const ReactionResult& result = played.game->findReactionResult(pairs[i]);
        found += result.size();
        benchmark::DoNotOptimize(found);
        if (++i == pairs.size())
            i = 0;
    }
    state.counters["table"] = static_cast<double>(played.game->getReactionTable().size());
    state.SetItemsProcessed(state.iterations());
}

void BM_ContentPairOnOffer(benchmark::State& state)
{
    Played& played = contentGame();
    lookUp(state, played, played.hits);
}
BENCHMARK(BM_ContentPairOnOffer);

void BM_ContentPairWithoutReaction(benchmark::State& state)
{
    Played& played = contentGame();
    lookUp(state, played, played.misses);
}
BENCHMARK(BM_ContentPairWithoutReaction);

void BM_LargePairOnOffer(benchmark::State& state)
{
    Played& played = largeGame();
    lookUp(state, played, played.hits);
}
BENCHMARK(BM_LargePairOnOffer);

void BM_LargePairWithoutReaction(benchmark::State& state)
{
    Played& played = largeGame();
    lookUp(state, played, played.misses);
}
BENCHMARK(BM_LargePairWithoutReaction);

// Rebuilding the table on offer and the pair flags, as every reaction and reset does.
void BM_LargeUpdatePairFlags(benchmark::State& state)
{
    Played& played = largeGame();
    for (auto _ : state)
        played.game->updatePairFlags();
    state.counters["table"] = static_cast<double>(played.game->getReactionTable().size());
}
BENCHMARK(BM_LargeUpdatePairFlags)->Unit(benchmark::kMillisecond);

// The shipped main game in play through the host device, with documents in a temporary
// folder: each combination is one picked at random among the reactions whose sources are
// at hand, as a player makes them; the game starts over when none is left.
class LiveGame {
public:
    LiveGame()
        : m_device(host::HostDevice::install(
              {testsupport::resourcesDir().string(), m_documents.str(), m_documents.str() + "/cache"}))
    {
        m_application.setDocumentsFolder(m_documents.str());
        Application::setInstance(&m_application);
        m_packages.load(kGameFilePath);
        m_game.init(m_packages.findEpisode(m_packages.getMainGameName()));
        m_game.reset(Game::kResetFull);
        Random::seed(7);
    }
    ~LiveGame()
    {
        m_device.flushWrites();
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    // A pair to combine next (starting the game over when nothing is on offer).
    ReactionSource nextPair() { return pairOnOffer(m_game); }

    Game& game() { return m_game; }
    host::HostDevice& device() { return m_device; }
    std::size_t saveSize() { return m_game.saveText().size(); }

private:
    testsupport::TempDir m_documents;
    host::HostDevice& m_device;
    Application m_application;
    GamePackages m_packages;
    Game m_game;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One whole combination as the main thread lives it: look-up, records, opening, event,
// pair flags and the save (serialised, then queued for the save writer thread).
void BM_ContentCombination(benchmark::State& state)
{
    LiveGame live;
    for (auto _ : state) {
        const ReactionSource pair = live.nextPair();
        const auto start = std::chrono::steady_clock::now();
        live.game().tryReaction(pair);
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["save_bytes"] = static_cast<double>(live.saveSize());
}
BENCHMARK(BM_ContentCombination)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same, waiting until the save is on disk (what the main thread paid when it wrote
// the save itself: temporary file, fsync, rename, fsync of the folder).
void BM_ContentCombinationOnDisk(benchmark::State& state)
{
    LiveGame live;
    for (auto _ : state) {
        const ReactionSource pair = live.nextPair();
        const auto start = std::chrono::steady_clock::now();
        live.game().tryReaction(pair);
        live.device().flushWrites();
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["save_bytes"] = static_cast<double>(live.saveSize());
}
BENCHMARK(BM_ContentCombinationOnDisk)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The save text alone, of the main game played through.
void BM_ContentSaveText(benchmark::State& state)
{
    LiveGame live;
    for (int i = 0; i < 400; ++i)
        live.game().tryReaction(live.nextPair());
    live.device().flushWrites();
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = live.game().saveText().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["save_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ContentSaveText)->Unit(benchmark::kMicrosecond);

// ---- our content copied over: a combination's cost against the size of the episode

// The shipped first garden copied `copies` times: copy c names each element "Name_c" (the
// first copy keeps the names), in groups of its own, with the same reactions and start.
struct ScaledEpisode {
    std::unique_ptr<LogicEpisode> episode;
    std::unique_ptr<Game> game;
    std::vector<ReactionSource> pairs; // every copy's reactions
};

std::string readShipped(const std::string& name)
{
    std::string text;
    (void)Device::instance()->readFile(name, text);
    return text;
}

// Renames every whole element name of `names` found in the text (our names have no spaces;
// tokens end at a space, comma, bracket, quote or angle bracket).
std::string renameCopy(const std::string& text, const std::set<std::string>& names, const std::string& suffix)
{
    std::string out;
    std::string token;
    auto flush = [&] {
        out += names.contains(token) ? token + suffix : token;
        token.clear();
    };
    for (const char c : text) {
        if (std::string_view(" ,()\"<>\n").find(c) != std::string_view::npos) {
            flush();
            out += c;
        } else {
            token += c;
        }
    }
    flush();
    return out;
}

ScaledEpisode& scaledEpisode(int copies)
{
    static std::map<int, ScaledEpisode> made;
    auto found = made.find(copies);
    if (found != made.end())
        return found->second;
    FakeDevice& device = FakeDevice::install();
    device.addFilesFrom(testsupport::resourcesDir() / "data", "data");
    const std::string elementsText = readShipped("data/episodes/main_game_1_elements.xml");
    const std::string reactionsText = readShipped("data/episodes/main_game_1_reactions.csv");
    std::set<std::string> names;
    for (std::size_t at = elementsText.find("</Element>"); at != std::string::npos;
         at = elementsText.find("</Element>", at + 1))
        names.insert(elementsText.substr(elementsText.rfind('>', at) + 1, at - elementsText.rfind('>', at) - 1));
    std::set<std::string> groupsAndNames = names;
    for (std::size_t at = elementsText.find("group=\""); at != std::string::npos;
         at = elementsText.find("group=\"", at + 1))
        groupsAndNames.insert(elementsText.substr(at + 7, elementsText.find('"', at + 7) - at - 7));

    std::string elements = "<Elements>";
    std::string reactions;
    std::string start;
    ScaledEpisode scaled;
    for (int copy = 0; copy < copies; ++copy) {
        const std::string suffix = copy == 0 ? "" : "_" + std::to_string(copy);
        std::size_t from = elementsText.find("<Element ");
        while (from != std::string::npos) {
            const std::size_t end = elementsText.find("</Element>", from) + 10;
            elements += renameCopy(elementsText.substr(from, end - from), groupsAndNames, suffix);
            from = elementsText.find("<Element ", end);
        }
        std::size_t line = 0;
        while (line < reactionsText.size()) {
            const std::size_t end = std::min(reactionsText.find('\n', line), reactionsText.size());
            const std::string renamed = renameCopy(reactionsText.substr(line, end - line), names, suffix);
            reactions += renamed + "\n";
            const std::size_t a = renamed.find(',');
            const std::size_t b = renamed.find(',', a + 1);
            if (a != std::string::npos && b != std::string::npos)
                scaled.pairs.emplace_back(renamed.substr(0, a), renamed.substr(a + 1, b - a - 1));
            line = end + 1;
        }
        for (const char* name : {"Air", "Earth", "Fire", "Water"})
            start += "<Element>" + std::string(name) + suffix + "</Element>";
        start += "<Element count=\"3\">Seed" + suffix + "</Element>";
    }
    elements += "</Elements>";
    const std::string folder = "scaled" + std::to_string(copies) + "/";
    device.setFile(folder + "elements.xml", elements);
    device.setFile(folder + "reactions.csv", reactions);
    device.setFile(folder + "episode.xml", "<Episode><Elements>elements.xml</Elements>"
                                           "<Reactions type=\"csv\">reactions.csv</Reactions><GameType>main</GameType>"
                                           "<Start>" +
                                               start + "</Start><Save>scaled.xml</Save></Episode>");
    scaled.episode = std::make_unique<LogicEpisode>("scaled");
    scaled.episode->load(folder + "episode.xml");
    scaled.game = std::make_unique<Game>();
    scaled.game->init(scaled.episode.get());
    scaled.game->reset(Game::kResetFull);
    // Unlocked, as the game flow has the main game: the opened-elements record takes its finds.
    scaled.game->setUnlocked(true);
    return made.emplace(copies, std::move(scaled)).first->second;
}

// Untimed work between timed combinations, reported beside the times: random picks tried and
// starts over.
struct PickWork {
    std::uint64_t tries = 0;
    std::uint64_t restarts = 0;
};

// A reaction of some copy whose sources are at hand and which gives something new; the
// game starts over when random picks find none.
ReactionSource scaledPair(ScaledEpisode& scaled, PickWork& work)
{
    Game& game = *scaled.game;
    for (int round = 0; round < 2; ++round) {
        for (int attempt = 0; attempt < 4000; ++attempt) {
            ++work.tries;
            const ReactionSource& pair = scaled.pairs[Random::below(static_cast<std::uint32_t>(scaled.pairs.size()))];
            bool atHand = true;
            for (const std::string& name : pair)
                atHand = atHand && game.isElementAvailable(name);
            const ReactionResult& results = game.findReactionResult(pair);
            bool fresh = false;
            for (const std::string& name : results)
                fresh = fresh || !game.isElementAvailable(name);
            if (atHand && fresh)
                return pair;
        }
        game.reset(Game::kResetFull);
        ++work.restarts;
    }
    return {};
}

// The main thread's time of one combination (look-up, records, opening, events with the
// game's record of opened elements listening, the pair flags; the save and the record's
// files are only asked for) at 1, 10, 100 and 1000 copies of our content.
void BM_ScaledCombination(benchmark::State& state)
{
    ScaledEpisode& scaled = scaledEpisode(static_cast<int>(state.range(0)));
    OpenedElementsManager opened;
    opened.init();
    opened.clear(); // not what an earlier run left
    for (const auto& [name, record] : scaled.game->getAllOpenedElements())
        opened.addElement(scaled.game.get(), record);
    Random::seed(11);
    PickWork work;
    for (auto _ : state) {
        const ReactionSource pair = scaledPair(scaled, work);
        const auto start = std::chrono::steady_clock::now();
        scaled.game->tryReaction(pair);
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["elements"] = static_cast<double>(scaled.episode->getElementList().getElements().size());
    state.counters["reactions"] = static_cast<double>(scaled.pairs.size());
    state.counters["picks"] = benchmark::Counter(static_cast<double>(work.tries), benchmark::Counter::kAvgIterations);
    state.counters["restarts"] =
        benchmark::Counter(static_cast<double>(work.restarts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScaledCombination)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The save that follows a burst of combinations (at most one per half second).
void BM_ScaledSaveText(benchmark::State& state)
{
    ScaledEpisode& scaled = scaledEpisode(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = scaled.game->saveText().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["save_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ScaledSaveText)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
