// The fifty-fifty hint of the artifact assembly screen over an alphabet of 2,000 opened
// elements of which the artifact needs three: one use (the list halves) and the second use
// on the halved list.

#include "artifacts/FiftyFiftyHintControl.h"

#include "core/time/Random.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kElements = 2000;

struct Alphabet {
    Alphabet()
    {
        records.resize(kElements);
        for (int i = 0; i < kElements; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Element %04d", i);
            records[i].setName(name);
            list.emplace(name, &records[i]);
        }
        for (int i : {17, 1000, 1999})
            required.push_back(&records[i]);
    }
    std::vector<Game::ElementInfo> records;
    Game::ElementMap list;
    std::vector<Game::ElementInfo*> required;
};

void BM_FiftyFiftyOver2000Elements(benchmark::State& state)
{
    const Alphabet alphabet;
    Random::seed(1);
    for (auto _ : state) {
        Game::ElementMap offered = FiftyFiftyHintControl::reduce(alphabet.list, alphabet.required);
        benchmark::DoNotOptimize(offered);
    }
}
BENCHMARK(BM_FiftyFiftyOver2000Elements)->Unit(benchmark::kMicrosecond);

void BM_FiftyFiftySecondUse(benchmark::State& state)
{
    const Alphabet alphabet;
    Random::seed(1);
    const Game::ElementMap halved = FiftyFiftyHintControl::reduce(alphabet.list, alphabet.required);
    for (auto _ : state) {
        Game::ElementMap offered = FiftyFiftyHintControl::reduce(halved, alphabet.required);
        benchmark::DoNotOptimize(offered);
    }
}
BENCHMARK(BM_FiftyFiftySecondUse)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
