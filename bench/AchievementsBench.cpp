// A main-game combination of the shipped first garden with the achievements and the
// statistics mapping listening, against the same combination with nobody listening: the
// reaction, its save on the save writer thread, the check text as the play screens send it
// (the product's rules run, the achievements' save is queued too) and the statistics queued.

#include "PairOnOffer.h"
#include "VimbleYorn/AchievementsCheckerVimbleYorn.h"
#include "achievements/AchievementsMng.h"
#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/time/Random.h"
#include "core/time/SchedulerTime.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GamePackages.h"
#include "game/LightEconomy.h"
#include "linux/HostDevice.h"
#include "online/Networking.h"
#include "online/StatisticsEventListener.h"
#include "online/StatisticsManager.h"
#include "online/ofxHttpUtils.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The shipped game flow in the first garden, on the host device with its save writer.
class LiveFlow {
public:
    LiveFlow()
        : m_device(host::HostDevice::install(
              {testsupport::resourcesDir().string(), m_documents.str(), m_documents.str() + "/cache"}))
    {
        m_application.setDocumentsFolder(m_documents.str());
        Application::setInstance(&m_application);
        m_application.createConfig();
        m_flow.load();
        m_flow.switchToGame(m_flow.getGamePackages().getMainGameName());
        Random::seed(7);
    }
    ~LiveFlow()
    {
        m_device.flushWrites();
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    // One combination as the play screen makes it, and the check text it then sends.
    void combine()
    {
        Game& game = *m_flow.getCurrentGame();
        const ReactionSource sources = pairOnOffer(game);
        const ReactionResult results = game.findReactionResult(sources);
        m_flow.performReaction(sources, results);
        std::string text;
        for (const std::string& name : sources)
            text += name + ",";
        if (sources.size() == 1)
            text += text;
        for (const std::string& name : results)
            text += name + ",";
        text += "\n";
        dispatchNamedEvent(kEventCheckAchievement, nullptr, &text);
    }

    GameFlow& flow() { return m_flow; }
    host::HostDevice& device() { return m_device; }
    Application& application() { return m_application; }

private:
    testsupport::TempDir m_documents;
    host::HostDevice& m_device;
    Application m_application;
    LightEconomyOverride m_economy{false};
    GameFlow m_flow;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
