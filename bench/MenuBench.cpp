// The main menu on our content, started as the game starts it (both start-up stages, the
// setup queue drained, the fly-in over): one frame of the application (update and draw of
// the whole game) and the main menu screen's own update and draw, with its star field and
// carousel.
#include "AllocationCounter.h"
#include "BenchWindow.h"
#include "FrameShare.h"

#include "app/AppFrame.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "linux/HostDevice.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

// The started game, shared by the benchmarks of this program.
class StartedGame {
public:
    StartedGame()
    {
        bench::headlessWindow();
        m_folder = std::filesystem::temp_directory_path() / "vy-menu-bench";
        std::filesystem::remove_all(m_folder);
        auto& device =
            host::HostDevice::install({VY_RESOURCES_DIR, (m_folder / "docs").string(), (m_folder / "cache").string()});
        Application::setTypeRegistrations({registerApplicationTypes});
        m_application = std::make_unique<Application>();
        Application::setInstance(m_application.get());
        m_frame = std::make_unique<AppFrame>(*m_application);
        m_application->setDocumentsFolder(device.documentsFolder());
        m_application->setResourceFolder(VY_RESOURCES_DIR);
        ScreenMetrics::instance().setScreenSize(1024, 768);
        m_application->firstStageSetup();
        m_application->backgroundSetup();
        while (!m_application->isSetupComplete())
            m_application->update(ZTime::fromMilliseconds(kFrameMs));
        // A second of frames: the switch to the main menu and its fly-in are over.
        for (int i = 0; i < 60; ++i) {
            m_application->update(ZTime::fromMilliseconds(kFrameMs));
            m_application->draw();
        }
        glFinish();
    }
    ~StartedGame()
    {
        m_frame.reset();
        Application::setInstance(nullptr);
        m_application.reset();
        std::filesystem::remove_all(m_folder);
    }

    Application& application() { return *m_application; }
    AppFrame& frame() { return *m_frame; }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<Application> m_application;
    std::unique_ptr<AppFrame> m_frame;
};

StartedGame& game()
{
    static StartedGame started;
    return started;
}

void mainMenuFrame(benchmark::State& state)
{
    StartedGame& started = game();
    if (started.frame().currentScreenName() != "MainMenu") {
        state.SkipWithError("the main menu is not the current screen");
        return;
    }
    for (auto _ : state) {
        started.application().update(ZTime::fromMilliseconds(kFrameMs));
        started.application().draw();
    }
    glFinish();
}
BENCHMARK(mainMenuFrame)->Unit(benchmark::kMicrosecond);

// The same frame split: the update and draw calls on our thread, and the finish where the
// software rasteriser fills the pixels (a device's graphics processor does that part).
void mainMenuFrameShare(benchmark::State& state, bench::FrameShare share)
{
    StartedGame& started = game();
    if (started.frame().currentScreenName() != "MainMenu") {
        state.SkipWithError("the main menu is not the current screen");
        return;
    }
    bench::timeFrameShare(state, share, [&started] {
        started.application().update(ZTime::fromMilliseconds(kFrameMs));
        started.application().draw();
    });
}

void mainMenuFrameOurs(benchmark::State& state)
{
    mainMenuFrameShare(state, bench::FrameShare::Ours);
}
BENCHMARK(mainMenuFrameOurs)->Unit(benchmark::kMicrosecond)->Iterations(bench::kShareIterations);

void mainMenuFrameRasterise(benchmark::State& state)
{
    mainMenuFrameShare(state, bench::FrameShare::Rasterise);
}
BENCHMARK(mainMenuFrameRasterise)->Unit(benchmark::kMicrosecond)->Iterations(bench::kShareIterations);

// Goal: no allocation in a steady frame of the main menu.
void mainMenuFrameAllocations(benchmark::State& state)
{
    StartedGame& started = game();
    if (started.frame().currentScreenName() != "MainMenu") {
        state.SkipWithError("the main menu is not the current screen");
        return;
    }
    bench::countFrameAllocations(state, [&started] {
        started.application().update(ZTime::fromMilliseconds(kFrameMs));
        started.application().draw();
    });
    glFinish();
}
BENCHMARK(mainMenuFrameAllocations)->Unit(benchmark::kMicrosecond);

void mainMenuScreen(benchmark::State& state)
{
    StartedGame& started = game();
    Widget* menu = started.frame().currentScreen();
    if (menu == nullptr || started.frame().currentScreenName() != "MainMenu") {
        state.SkipWithError("the main menu is not the current screen");
        return;
    }
    for (auto _ : state) {
        menu->update(ZTime::fromMilliseconds(kFrameMs));
        menu->draw();
    }
    glFinish();
}
BENCHMARK(mainMenuScreen)->Unit(benchmark::kMicrosecond);

// A frame in which a setting changes (the autosave of that frame hands the whole file to the
// device's save writer) against the same frame with nothing changed; then the configuration's
// own once-a-frame step alone, with and without a change.
constexpr const char* kBenchKey = "bench_frame_value";

// Ours share, beside mainMenuFrameOurs: the rasteriser's share does not change with it.
void mainMenuFrameConfigChangeOurs(benchmark::State& state)
{
    StartedGame& started = game();
    Config* config = started.application().getConfig();
    if (config == nullptr || started.frame().currentScreenName() != "MainMenu") {
        state.SkipWithError("no configuration, or the main menu is not the current screen");
        return;
    }
    bool flip = false;
    bench::timeFrameShare(state, bench::FrameShare::Ours, [&started, config, &flip] {
        flip = !flip;
        config->setString(kBenchKey, flip ? "1" : "0");
        started.application().update(ZTime::fromMilliseconds(kFrameMs));
        started.application().draw();
    });
}
BENCHMARK(mainMenuFrameConfigChangeOurs)->Unit(benchmark::kMicrosecond)->Iterations(bench::kShareIterations);

void configUpdate(benchmark::State& state, bool change)
{
    StartedGame& started = game();
    Config* config = started.application().getConfig();
    if (config == nullptr) {
        state.SkipWithError("no configuration");
        return;
    }
    config->update(ZTime::fromMilliseconds(kFrameMs)); // nothing left over from before
    bool flip = false;
    for (auto _ : state) {
        if (change) {
            flip = !flip;
            config->setString(kBenchKey, flip ? "1" : "0");
        }
        config->update(ZTime::fromMilliseconds(kFrameMs));
    }
}

void configUpdateChanged(benchmark::State& state)
{
    configUpdate(state, true);
}
BENCHMARK(configUpdateChanged)->Unit(benchmark::kMicrosecond);

void configUpdateSteady(benchmark::State& state)
{
    configUpdate(state, false);
}
BENCHMARK(configUpdateSteady)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithTheGamesHeap(argc, argv);
}
