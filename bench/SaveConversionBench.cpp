// The save conversion of every start-up when every save is already current: on our game
// data, and on 300 generated games that each have a current save. Files are served from
// memory; the writes counter must stay 0.

#include "VimbleYorn/ProductFactories.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "game/ConditionList.h"
#include "game/ConditionTypes.h"
#include "game/GameFlow.h"
#include "game/SaveConverterCommon.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Times a repeat of the save conversion on a world that is already converted. The constructor of
// World registers the factories, fills an in-memory device, loads the game flow and then converts
// and saves once. The loop in runConversion repeats the conversion on that same world, so a
// "writes" counter above zero shows that some measured run stored a file. The device counts each
// write and still passes it on to its base class.
class CountingDevice : public testsupport::FakeDevice {
public:
    bool writeFile(const std::string& path, const std::string& data) override
    {
        ++writes;
        return FakeDevice::writeFile(path, data);
    }
    long writes = 0;
};

struct World {
    explicit World(bool generated)
    {
        registerConditionTypes();
        registerProductFactories();
        ConditionList::install();
        // The device instance is owned by Device and deleted when replaced.
        Device::setInstance(device);
        device->addFilesFrom(testsupport::resourcesDir() / "data", "data");
        // The documents folder and the application instance are in place before the config is
        // created, and the config before the flow is loaded and converted.
        application.setDocumentsFolder("docs");
        Application::setInstance(&application);
        application.createConfig();
        if (generated)
            generate();
        flow.load();
        // Bring everything current once; the measured runs then find nothing to do.
        runSaveConverters(flow, *application.getConfig(), "VimbleYorn", false);
        for (const auto& [name, game] : flow.getGames())
            game->save();
        // Cleared as the last step, so that what the setup itself wrote is not taken for a write
        // of the measured runs.
        device->writes = 0;
    }
    ~World()
    {
        // This body runs before the members are destroyed, so flow and application are torn down
        // with neither instance set. Replacing the device deletes it, so the device pointer must
        // not be used after this.
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    void generate()
    {
        std::string games = "<Game>";
        for (int i = 0; i < 300; ++i) {
            const std::string name = "gen_" + std::to_string(i);
            // The games form a chain: gen_0 is unlocked and leads to gen_1, gen_150 inherits from
            // gen_149 and leads to gen_151, and gen_299 inherits but has no next.
            games += "<Package name=\"" + name + "\" file=\"episodes/" + name + ".xml\"" +
                     (i + 1 < 300 ? " next=\"gen_" + std::to_string(i + 1) + "\"" : "") +
                     (i > 0 ? " inherit_progress=\"gen_" + std::to_string(i - 1) + "\"" : " unlocked=\"1\"") + "/>";
            // Each game names a save of its own, such as gen_7_save.xml, while the elements and
            // reactions files are shared by all 300.
            device->setFile("data/episodes/" + name + ".xml",
                            "<Episode><Elements>main_game_1_elements.xml</Elements>"
                            "<Reactions type=\"csv\">main_game_1_reactions.csv</Reactions><GameType>main</GameType>"
                            "<Save>" +
                                name +
                                "_save.xml</Save><Start><Element>Air</Element><Element>Earth</Element>"
                                "<Element>Fire</Element><Element>Water</Element></Start></Episode>");
        }
        // Set after the bundled data is added, so this list is the one held under the path, and
        // before the flow is loaded.
        device->setFile("data/vimble_yorn.xml", games + "</Game>");
    }

    CountingDevice* device = new CountingDevice;
    Application application;
    // Declared after the application, so it is destroyed before it.
    GameFlow flow;
};

void runConversion(benchmark::State& state, bool generated)
{
    // Built outside the loop, so loading and the first conversion are not timed.
    World world(generated);
    for (auto _ : state)
        runSaveConverters(world.flow, *world.application.getConfig(), "VimbleYorn", false);
    state.counters["games"] = static_cast<double>(world.flow.getGames().size());
    state.counters["writes"] = static_cast<double>(world.device->writes);
}

void BM_StartupConversionAllCurrentOurs(benchmark::State& state)
{
    runConversion(state, false);
}
BENCHMARK(BM_StartupConversionAllCurrentOurs)->Unit(benchmark::kMillisecond);

void BM_StartupConversionAllCurrent300Games(benchmark::State& state)
{
    runConversion(state, true);
}
BENCHMARK(BM_StartupConversionAllCurrent300Games)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
