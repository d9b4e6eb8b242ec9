// The game's own start-up work up to the first screen, on the bundled content: both start-up
// stages (run one after the other here; the game runs the second on its setup thread), the
// setup queue, the switch to the main menu with its pictures and the fonts it shows, and the
// main menu's first frame drawn and finished. Each iteration starts a fresh Application on
// the same documents folder, as a returning player's start does. Compare with the game's
// "first screen ready for input" line and the bare_window yardstick.
#include "BenchWindow.h"
#include "app/AppFrame.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "linux/HostDevice.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Updates until the main menu is on show and the queue drained; false when it never is.
bool runToMainMenu(Application& application, AppFrame& frame)
{
    constexpr int kMaxFrames = 600;
    for (int i = 0; i < kMaxFrames; ++i) {
        application.update(ZTime::fromMilliseconds(1000.0 / 60.0));
        if (application.isSetupComplete() && frame.currentScreenName() == "MainMenu" && !frame.screensBusy())
            return true;
    }
    return false;
}

void startToMainMenu(benchmark::State& state)
{
    bench::headlessWindow();
    // Of this process: two runs side by side keep their saves apart.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vy-startup-bench-" + std::to_string(::getpid()));
    auto& device =
        host::HostDevice::install({VY_RESOURCES_DIR, (folder / "docs").string(), (folder / "cache").string()});
    Application::setTypeRegistrations({registerApplicationTypes});
    ScreenMetrics::instance().setScreenSize(1024, 768);
    for (auto _ : state) {
        auto application = std::make_unique<Application>();
        Application::setInstance(application.get());
        auto frame = std::make_unique<AppFrame>(*application);
        application->setDocumentsFolder(device.documentsFolder());
        application->setResourceFolder(VY_RESOURCES_DIR);
        application->firstStageSetup();
        application->backgroundSetup();
        const bool shown = runToMainMenu(*application, *frame);
        if (shown) {
            application->draw();
            glFinish();
        }
        // The teardown is no part of the start.
        state.PauseTiming();
        frame.reset();
        application.reset();
        Application::setInstance(nullptr);
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the main menu was never shown");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(startToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
