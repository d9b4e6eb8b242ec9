// The online side's share of a frame and of an event. Goals: a frame's pump of the request
// object and update of the statistics queue holding 100 forms, none due: under 2 µs; queueing
// a statistics event (its query built, the oldest form dropped at the limit): under 20 µs.
#include "core/config/Config.h"
#include "core/time/ZTime.h"
#include "online/HttpForm.h"
#include "online/Networking.h"
#include "online/StatisticsManager.h"
#include "online/ofxHttpUtils.h"
#include "support/FakeDevice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Offline (no addresses): nothing leaves the process.
struct Online {
    Online()
    {
        testsupport::FakeDevice::install();
        config.setDefaults();
        networking = std::make_unique<Networking>(http, config);
        StatisticsManager::Sources sources;
        sources.openedElements = [] { return std::size_t{120}; };
        sources.currentGame = [] { return std::string("main"); };
        statistics = std::make_unique<StatisticsManager>(*networking, config, "bench/statistics.xml", sources);
        for (int i = 0; i < 100; ++i)
            statistics->sendEvent("STAT_BENCH", "value " + std::to_string(i));
    }
    ~Online() { http.shutdown(); }

    ofxHttpUtils http;
    Config config;
    std::unique_ptr<Networking> networking;
    std::unique_ptr<StatisticsManager> statistics;
};

void BM_FramePumpAndStatistics(benchmark::State& state)
{
    Online online;
    // The front form goes out and fails at once: the queue then waits 15 s.
    online.statistics->update(ZTime());
    online.http.update();
    if (online.statistics->isInFlight() || online.statistics->size() != 100) {
        state.SkipWithError("the queue is not waiting");
        return;
    }
    for (auto _ : state) {
        online.http.update();
        // No time passes: the wait never runs out, however many frames the loop makes.
        online.statistics->update(ZTime());
    }
}
BENCHMARK(BM_FramePumpAndStatistics);

void BM_QueueEvent(benchmark::State& state)
{
    Online online;
    for (auto _ : state)
        online.statistics->sendEvent("STAT_BENCH_EVENT", "a value with spaces");
    if (online.statistics->size() != 100)
        state.SkipWithError("the queue passed its limit");
}
BENCHMARK(BM_QueueEvent);

} // namespace

BENCHMARK_MAIN();
