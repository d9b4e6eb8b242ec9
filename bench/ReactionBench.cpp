// One frame of the reaction screen mid-flight: the started game on the bundled content, a
// combination of Earth and Fire in the first main game queued as the play screen queues it,
// and the Application's update and draw while "Reaction" runs (restarted, untimed, before it
// would end). Goal: under 10 % of a 60 Hz frame (1.67 ms).
#include "app/AppFrame.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "core/events/MessageQueue.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/ReactionSource.h"
#include "linux/HostDevice.h"
#include "linux/HostWindow.h"
#include "play/reaction/BaseLayoutReaction.h"
#include "play/reaction/ReactionRecord.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

void reactionFrame(benchmark::State& state)
{
    host::WindowOptions options;
    options.headless = true;
    auto window = host::HostWindow::create(options);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    window->makeCurrent();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vy-reaction-bench";
    std::filesystem::remove_all(folder);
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
    while (!application.isSetupComplete())
        application.update(ZTime::fromMilliseconds(16));

    GameFlow& flow = *frame.getGameFlow();
    flow.switchToGame("main_game_1");
    const ReactionSource sources("Earth", "Fire");
    const ReactionRecord record =
        ReactionRecord::performCombination(flow, {"Earth", ofRectangle(600, 500, 88, 64)},
                                           {"Fire", ofRectangle(100, 500, 88, 64)}, sources,
                                           flow.getGame("main_game_1")->findReactionResult(sources));
    record.post(application.getMessageQueue());
    application.changeLayout("Reaction", "");
    for (int i = 0; i < 10; ++i)
        application.update(ZTime::fromMilliseconds(16));
    auto* reaction = dynamic_cast<BaseLayoutReaction*>(frame.currentScreen());
    if (reaction == nullptr) {
        state.SkipWithError("\"Reaction\" is not shown");
        return;
    }

    const ZTime step = ZTime::fromMilliseconds(1000.0 / 60.0);
    for (auto _ : state) {
        if (reaction->getElapsed().milliseconds() > 0.9 * reaction->getDuration().milliseconds()) {
            state.PauseTiming();
            reaction->onHide();
            record.post(application.getMessageQueue());
            reaction->onShow();
            state.ResumeTiming();
        }
        application.update(step);
        application.draw();
    }
    glFinish();
    Application::setInstance(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(reactionFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
