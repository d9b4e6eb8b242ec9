// One empty frame of the started game: the Application's update and draw after both
// start-up stages ran on the bundled content and the setup queue has drained.
#include "app/AppFrame.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "linux/HostDevice.h"
#include "linux/HostWindow.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Sets up the window, device, application and frame once, then times update and draw together. The
// order counts: the GL context is current and the type registrations are given before the
// Application is built, and folders and screen size are set before the two stages run. The window
// is declared before the application, so it is destroyed after it.
void emptyFrame(benchmark::State& state)
{
    host::WindowOptions options;
    options.headless = true;
    auto window = host::HostWindow::create(options);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    window->makeCurrent();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vy-frame-bench";
    auto& device =
        host::HostDevice::install({VY_RESOURCES_DIR, (folder / "docs").string(), (folder / "cache").string()});
    Application::setTypeRegistrations({registerApplicationTypes});
    Application application;
    Application::setInstance(&application);
    AppFrame frame(application);
    application.setDocumentsFolder(device.documentsFolder());
    application.setResourceFolder(VY_RESOURCES_DIR);
    ScreenMetrics::instance().setScreenSize(1024, 768);
    application.firstStageSetup();
    application.backgroundSetup();
    // Runs the remaining set-up here, so that none of it falls into the timed frames.
    while (!application.isSetupComplete())
        application.update(ZTime::fromMilliseconds(16));

    for (auto _ : state) {
        application.update(ZTime::fromMilliseconds(1000.0 / 60.0));
        application.draw();
    }
    glFinish();
    // The application is a local, so the global pointer is cleared while it still exists.
    Application::setInstance(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(emptyFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
