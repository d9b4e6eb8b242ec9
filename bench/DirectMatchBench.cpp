// The swap game's field: a frame (update and draw, headless GL) through a line clear and the
// refill cascade on a full 6 x 7 field, and the pair search and the refill weights on our
// element set (every element opened) and on a generated set of 500 elements.
#include "BenchWindow.h"
#include "FrameShare.h"
#include "minigames/directmatch/DoubleReactionResultAction.h"
#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "render/gl/ofGraphics.h"
#include "support/PixelFrame.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vo_directmatch::CellPos;
using vo_directmatch::LayoutMatchDirect;

struct Pool {
    std::map<std::string, LogicElementInfo> elements;
    std::vector<LayoutMatchDirect::PairReaction> reactions;

    void add(const std::string& name)
    {
        if (name.empty() || elements.contains(name))
            return;
        LogicElementInfo info;
        info.setName(name);
        elements.emplace(name, info);
    }
};

// Our swap game's reactions, as the content ships them.
const Pool& ourPool()
{
    static const Pool pool = [] {
        Pool read;
        std::ifstream file(std::string(VY_RESOURCES_DIR) + "/data/episodes/bejoined_reactions.csv");
        std::string line;
        while (std::getline(file, line)) {
            std::vector<std::string> cells;
            std::stringstream row(line);
            for (std::string cell; std::getline(row, cell, ',');)
                cells.push_back(cell);
            if (cells.size() < 3)
                continue;
            cells.resize(5);
            for (const std::string& name : cells)
                read.add(name);
            read.reactions.push_back({cells[0], cells[1], cells[2], cells[3], cells[4]});
        }
        if (read.reactions.empty()) {
            std::fprintf(stderr, "no reactions\n");
            std::exit(1);
        }
        return read;
    }();
    return pool;
}

// 500 elements; each reacts with the next three, results further on.
const Pool& generatedPool()
{
    static const Pool pool = [] {
        Pool made;
        const auto name = [](int i) { return "E" + std::to_string(i % 500); };
        for (int i = 0; i < 500; ++i)
            made.add(name(i));
        for (int i = 0; i < 500; ++i)
            for (int k = 1; k <= 3; ++k)
                made.reactions.push_back({name(i), name(i + k), name(i + 7 * k), k == 3 ? name(i + 11) : "", ""});
        return made;
    }();
    return pool;
}

std::vector<std::string> names(const Pool& pool)
{
    std::vector<std::string> all;
    for (const auto& [name, info] : pool.elements)
        all.push_back(name);
    return all;
}

std::unique_ptr<LayoutMatchDirect> engineOn(const Pool& pool)
{
    auto engine = std::make_unique<LayoutMatchDirect>();
    engine->setTables(pool.elements, pool.reactions);
    engine->settledGrid().resize(engine->getGridWidth(), engine->getGridHeight());
    engine->fallingGrid().resize(engine->getGridWidth(), engine->getGridHeight());
    engine->buildLevels();
    return engine;
}

void fillField(LayoutMatchDirect& engine, const std::vector<std::string>& pool)
{
    std::size_t next = 0;
    for (int x = 0; x < engine.getGridWidth(); ++x)
        for (int y = 0; y < engine.getGridHeight(); ++y) {
            auto tile = engine.makeTile(pool[next++ % pool.size()]);
            engine.placeAt(tile.get(), CellPos{x, y});
            engine.putSettled(CellPos{x, y}, tile.release());
        }
}

// Two seconds of frames: the line of row 3 spins away, then the cleared cells refill from the
// left column on.
void BM_FrameLineClearAndRefill(benchmark::State& state)
{
    bench::headlessWindow();
    testsupport::beginPixelFrame(1024, 768);
    ofEnableAlphaBlending();
    const std::vector<std::string> all = names(ourPool());
    constexpr int kFrames = 120;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = engineOn(ourPool());
        engine->setOpened(all);
        fillField(*engine, all);
        delete engine->takeSettled(CellPos{1, 3});
        delete engine->takeSettled(CellPos{2, 3});
        engine->queueAction(std::make_unique<vo_directmatch::DoubleReactionResultAction>(*engine, CellPos{1, 3},
                                                                                         CellPos{2, 3}, all[0],
                                                                                         all[1]));
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) {
            engine->step(1.0f / 60.0f);
            engine->drawContent();
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["frame"] =
        benchmark::Counter(static_cast<double>(kFrames),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLineClearAndRefill)->Unit(benchmark::kMillisecond);

void BM_PossiblePairs(benchmark::State& state)
{
    const Pool& pool = state.range(0) == 0 ? ourPool() : generatedPool();
    auto engine = engineOn(pool);
    fillField(*engine, names(pool));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine->possiblePairs());
}
BENCHMARK(BM_PossiblePairs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ComputeRefillWeights(benchmark::State& state)
{
    const Pool& pool = state.range(0) == 0 ? ourPool() : generatedPool();
    auto engine = engineOn(pool);
    engine->setOpened(names(pool));
    for (auto _ : state) {
        engine->computeRefillWeights();
        benchmark::ClobberMemory();
    }
    state.counters["pool"] = static_cast<double>(engine->refillPool().size());
}
BENCHMARK(BM_ComputeRefillWeights)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithTheGamesHeap(argc, argv);
}
