// The target search of a new planet mission over a generated main game of 5,000 elements and
// 20,000 reactions, every element with a planet layer and the first 40 opened: the level
// walk over every reaction definition, the window and the draw. Files are served from memory.

#include "planet/PlanetLogic.h"
#include "planet/PlanetServices.h"
#include "planet/PlanetTargetSearchEngine.h"

#include "core/app/Application.h"
#include "core/time/Random.h"
#include "game/ConditionTypes.h"
#include "game/GameFlow.h"
#include "game/GamePackages.h"
#include "support/FakeApplicationServices.h"
#include "support/FakeDevice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kElements = 5000;
constexpr int kReactions = 20000;
constexpr int kOpened = 40;

std::string substance(int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "Substance %04d", index);
    return name;
}

class BenchPlanetServices : public PlanetServices {
public:
    GameFlow* flow = nullptr;
    GameFlow* getGameFlow() override { return flow; }
};

// Reaction r makes an element t past the opened ones from two elements below t, so that the
// elements are reached level by level from the opened ones.
void installWorld(testsupport::FakeDevice& device, const std::string& planetPath)
{
    std::string elements = "<Elements>\n";
    std::string layers;
    for (int i = 0; i < kElements; ++i) {
        elements += "<Element group=\"Group " + std::to_string(i / 50) + "\">" + substance(i) + "</Element>\n";
        layers += "<Layer path=\"/p/s" + std::to_string(i) + "\" name=\"" + substance(i) + "\"/>\n";
    }
    elements += "</Elements>\n";
    std::string csv;
    for (int r = 0; r < kReactions; ++r) {
        const int t = kOpened + r % (kElements - kOpened);
        csv += substance(r * 7 % t) + "," + substance((r * 13 + 1) % t) + "," + substance(t) + "\n";
    }
    std::string start = "<Start>";
    for (int i = 0; i < kOpened; ++i)
        start += "<Element>" + substance(i) + "</Element>";
    start += "</Start>";
    device.setFile("data/large/elements.xml", elements);
    device.setFile("data/large/reactions.csv", csv);
    device.setFile("data/large/main_game_1.xml", "<Episode><Elements>elements.xml</Elements>"
                                                 "<Reactions type=\"csv\">reactions.csv</Reactions>"
                                                 "<GameType>main</GameType><Save>main_game_1_save.xml</Save>" +
                                                     start + "</Episode>");
    device.setFile(kGameFilePath,
                   "<Game><Package name=\"main_game_1\" file=\"large/main_game_1.xml\" unlocked=\"1\"/></Game>");
    device.setFile(planetPath, layers);
}

struct World {
    World()
    {
        registerConditionTypes();
        device = &testsupport::FakeDevice::install();
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
        appServices.imageDirectories[0] = "set";
        application->setServices(&appServices);
        installWorld(*device, application->imageSetPath(PlanetLogic::kPlanetFile, 0));
        flow = std::make_unique<GameFlow>();
        flow->load();
        flow->switchToGame("main_game_1");
        services.flow = flow.get();
        PlanetServices::setInstance(&services);
        (void)PlanetLogic::instance();
    }

    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    testsupport::FakeApplicationServices appServices;
    std::unique_ptr<GameFlow> flow;
    BenchPlanetServices services;
};

World& world()
{
    static World* s_world = new World();
    return *s_world;
}

void BM_TargetSearch(benchmark::State& state)
{
    World& w = world();
    Random::seed(5);
    PlanetTargetSearchEngine engine;
    std::string target;
    for (auto _ : state) {
        target = engine.findTarget({});
        benchmark::DoNotOptimize(target);
    }
    engine.rebuild(w.flow->getCurrentGame());
    engine.computeDepths();
    int window = 0;
    for (const auto& entry : engine.getRecords())
        window += entry.second->reached && entry.second->depth >= 2 && entry.second->depth <= 3 ? 1 : 0;
    state.counters["elements"] = static_cast<double>(engine.getRecords().size());
    state.counters["planet elements"] = static_cast<double>(PlanetLogic::instance().getElements().size());
    state.counters["candidates"] = window;
    state.SetLabel(target.empty() ? "no target" : "a target");
}
BENCHMARK(BM_TargetSearch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
