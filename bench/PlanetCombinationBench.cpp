// A main-game combination of the shipped first garden with planet mode listening, against the
// same combination with nobody listening: the product game object hears the reaction, updates
// the planet's opened elements (their save queued on the save writer thread) and its missions.

#include "LiveFlow.h"
#include "VimbleYorn/ProductServices.h"
#include "VimbleYorn/VimbleYornGame.h"
#include "planet/PlanetLogic.h"
#include "planet/PlanetMissionMng.h"
#include "planet/PlanetServices.h"
#include "support/FakeApplicationServices.h"

#include <benchmark/benchmark.h>

namespace {

// The application's planet answers, on the bench's game flow.
class FlowProductServices : public ProductServices {
public:
    explicit FlowProductServices(GameFlow& flow) : m_flow(flow) { }
    GameFlow* getGameFlow() override { return &m_flow; }
    void planetUpdateOpenedElements() override { PlanetLogic::instance().updateOpenedElements(true); }
    void planetMissionsOnReaction() override { PlanetMissionMng::instance().onReaction(); }

private:
    GameFlow& m_flow;
};

class FlowPlanetServices : public PlanetServices {
public:
    explicit FlowPlanetServices(GameFlow& flow) : m_flow(flow) { }
    GameFlow* getGameFlow() override { return &m_flow; }

private:
    GameFlow& m_flow;
};

void BM_CombinationWithoutPlanet(benchmark::State& state)
{
    LiveFlow live;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        live.combine();
        state.SetIterationTime(secondsSince(start));
    }
}
BENCHMARK(BM_CombinationWithoutPlanet)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CombinationWithPlanetAndMissions(benchmark::State& state)
{
    LiveFlow live;
    FlowProductServices product(live.flow());
    FlowPlanetServices planet(live.flow());
    // The planet of the landscape picture set.
    testsupport::FakeApplicationServices pictures;
    pictures.imageDirectories[0] = "1024x768";
    live.application().setServices(&pictures);
    live.application().setResourceFolder(testsupport::resourcesDir().string());
    ProductServices::setInstance(&product);
    PlanetServices::setInstance(&planet);
    {
        VimbleYornGame game;
        game.listen("event_element_reaction");
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            live.combine();
            state.SetIterationTime(secondsSince(start));
        }
        state.counters["planet_elements"] = PlanetLogic::instance().countOpenedNonInitial();
        state.counters["planet_waiting"] = PlanetLogic::instance().countWaitingElements();
        state.counters["missions"] = PlanetMissionMng::instance().getMissionCreatedNumber();
    }
    PlanetMissionMng::destroyInstance();
    PlanetLogic::destroyInstance();
    PlanetServices::setInstance(nullptr);
    ProductServices::setInstance(nullptr);
    live.application().setServices(nullptr);
}
BENCHMARK(BM_CombinationWithPlanetAndMissions)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
