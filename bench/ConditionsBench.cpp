// The per-frame question of the play controller: which condition of the current game is
// ready. Measured over a script of 60 conditions of the usual kinds, none of which holds,
// so every check runs each time; on an episode of 2,000 elements. Files are served from
// memory.

#include "game/ConditionTypes.h"
#include "game/Game.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"

#include "core/device/Device.h"
#include "support/FakeDevice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kElements = 2000;
constexpr int kConditions = 60;

// Indexes wrap at kElements, so the last reaction row, for i = 1999, reads S1999,S0000,S0001 and
// names no unknown element.
std::string substance(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "S%04d", index % kElements);
    return name;
}

// Hands out the one game being measured as the current game.
class CurrentGame : public GameServices {
public:
    Game* getCurrentGame() override { return game; }
    Game* game = nullptr;
};

// Writes an episode and its two data files to the device: 2,000 elements in 50 groups of 40, every
// 50th a quest element, a reaction for each element with its successor, and 667 opened at the
// start (S0000, S0003, up to S1998).
void installEpisode(testsupport::FakeDevice& device)
{
    std::string elements = "<Elements>";
    for (int i = 0; i < kElements; ++i)
        elements += "<Element group=\"G" + std::to_string(i / 40) + "\"" + (i % 50 == 0 ? " quest=\"true\"" : "") +
                    ">" + substance(i) + "</Element>";
    elements += "</Elements>";
    std::string csv;
    for (int i = 0; i < kElements; ++i)
        csv += substance(i) + "," + substance(i + 1) + "," + substance(i + 2) + "\n";
    std::string start;
    for (int i = 0; i < kElements; i += 3)
        start += "<Element>" + substance(i) + "</Element>";
    // Each kind asks about elements that are not opened (every third one is).
    std::string actions = "<Actions>";
    // Dealt out by i % 6, so the 60 conditions hold ten of each kind.
    const char* kinds[] = {"check_elements", "any_element",    "count_elements",
                           "quest_elements", "check_reaction", "any_element_reaction"};
    for (int i = 0; i < kConditions; ++i) {
        // The base always leaves remainder 1 when divided by 3, and steps of 3 keep it so, while
        // the opened elements leave 0. Condition 2 has base 61 and names S0061, S0064, S0067 and
        // S0070. The largest index, 1771 + 9 = 1780, stays below kElements, so nothing wraps. The
        // count of 2,000 is likewise far above the 667 opened.
        const int base = i * 30 + 1;
        actions += std::string("<Condition class=\"") + kinds[i % 6] + "\" elements=\"" + substance(base) + "," +
                   substance(base + 3) + "," + substance(base + 6) + "," + substance(base + 9) + "\" count=\"" +
                   std::to_string(kElements) + "\" cmd=\"unlock\" param=\"next\"/>";
    }
    actions += "</Actions>";
    device.setFile("bench/elements.xml", elements);
    device.setFile("bench/reactions.csv", csv);
    // The episode names its data files without the folder, though they are stored under bench/
    // beside it.
    device.setFile("bench/episode.xml", "<Episode><Elements>elements.xml</Elements>"
                                        "<Reactions type=\"csv\">reactions.csv</Reactions><Start>" +
                                            start + "</Start><Save>bench.xml</Save>" + actions + "</Episode>");
}

void BM_FindReadyConditionNoneHolds(benchmark::State& state)
{
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    // Registered before the episode is loaded, as its script names conditions by class.
    registerConditionTypes();
    installEpisode(device);
    LogicEpisode episode("bench");
    episode.load("bench/episode.xml");
    Game game;
    game.init(&episode);
    game.reset(Game::kResetLoad);
    CurrentGame services;
    services.game = &game;
    GameServices::setInstance(&services);

    for (auto _ : state)
        benchmark::DoNotOptimize(game.hasReadyCondition());
    // One item is one condition, so the item rate is that of single checks, not of whole searches.
    state.SetItemsProcessed(state.iterations() * kConditions);

    // The game and its services are locals of this function, so the global pointer is cleared
    // before they go away.
    GameServices::setInstance(nullptr);
    Device::setInstance(nullptr);
}
BENCHMARK(BM_FindReadyConditionNoneHolds);

} // namespace

BENCHMARK_MAIN();
