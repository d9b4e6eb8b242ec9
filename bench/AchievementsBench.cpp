// A main-game combination of the shipped first garden with the achievements and the
// statistics mapping listening, against the same combination with nobody listening: the
// reaction, its save on the save writer thread, the check text as the play screens send it
// (the product's rules run, the achievements' save is queued too) and the statistics queued.

#include "LiveFlow.h"
#include "VimbleYorn/AchievementsCheckerVimbleYorn.h"
#include "achievements/AchievementsMng.h"
#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "core/events/EventNames.h"
#include "core/time/SchedulerTime.h"
#include "game/GameFlow.h"
#include "online/Networking.h"
#include "online/StatisticsEventListener.h"
#include "online/StatisticsManager.h"
#include "online/ofxHttpUtils.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

void BM_CombinationUnheard(benchmark::State& state)
{
    LiveFlow live;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        live.combine();
        state.SetIterationTime(secondsSince(start));
    }
}
BENCHMARK(BM_CombinationUnheard)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CombinationWithAchievementsAndStatistics(benchmark::State& state)
{
    LiveFlow live;
    FactoryRegistry::instance()[AchievementsMng::kCheckerName] = &createFactoryObject<AchievementsCheckerVimbleYorn>;
    SchedulerTime scheduler;
    AchievementsMng::Hooks hooks;
    hooks.gameFlow = [&live] { return &live.flow(); };
    hooks.notify = [](const Achievement&) {};
    AchievementsMng achievements(live.application().documentsPath(AchievementsMng::kSaveFile), std::move(hooks),
                                 &scheduler);
    ofxHttpUtils http;
    Networking networking(http, *live.application().getConfig());
    StatisticsManager statistics(networking, *live.application().getConfig(),
                                 live.application().documentsPath(StatisticsManager::kFileName), {});
    StatisticsEventListener::instance().init(&statistics);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        live.combine();
        state.SetIterationTime(secondsSince(start));
    }
    StatisticsEventListener::instance().detach();
    http.shutdown();
    state.counters["unlocked"] =
        static_cast<double>(std::count_if(achievements.achievements().begin(), achievements.achievements().end(),
                                          [](const auto& entry) { return entry.second->done; }));
}
BENCHMARK(BM_CombinationWithAchievementsAndStatistics)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
