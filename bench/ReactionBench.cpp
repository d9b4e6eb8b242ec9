// One frame of the reaction screen mid-flight: the started game on the bundled content, a
// combination of Earth and Fire in the first main game queued as the play screen queues it,
// and the Application's update and draw while "Reaction" runs (restarted, untimed, before it
// would end). Goal: under 10 % of a 60 Hz frame (1.67 ms).
#include "FrameShare.h"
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

enum class Part { Frame, Ours, Rasterise };

void reactionFrameOf(benchmark::State& state, Part part)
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
    auto restartNearTheEnd = [&](bool timing) {
        if (reaction->getElapsed().milliseconds() > 0.9 * reaction->getDuration().milliseconds()) {
            if (timing)
                state.PauseTiming();
            reaction->onHide();
            record.post(application.getMessageQueue());
            reaction->onShow();
            if (timing)
                state.ResumeTiming();
        }
    };
    if (part == Part::Frame) {
        for (auto _ : state) {
            restartNearTheEnd(true);
            application.update(step);
            application.draw();
        }
    } else {
        // The restart between frames, untimed in both shares.
        bench::timeFrameShare(state, part == Part::Ours ? bench::FrameShare::Ours : bench::FrameShare::Rasterise, [&] {
            restartNearTheEnd(part == Part::Ours);
            application.update(step);
            application.draw();
        });
    }
    glFinish();
    Application::setInstance(nullptr);
    std::filesystem::remove_all(folder);
}
void reactionFrame(benchmark::State& state)
{
    reactionFrameOf(state, Part::Frame);
}
BENCHMARK(reactionFrame)->Unit(benchmark::kMicrosecond);

// The same frame split: the update and draw calls on our thread, and the finish where the
// software rasteriser fills the pixels (a device's graphics processor does that part).
void reactionFrameOurs(benchmark::State& state)
{
    reactionFrameOf(state, Part::Ours);
}
BENCHMARK(reactionFrameOurs)->Unit(benchmark::kMicrosecond)->Iterations(bench::kShareIterations);

void reactionFrameRasterise(benchmark::State& state)
{
    reactionFrameOf(state, Part::Rasterise);
}
BENCHMARK(reactionFrameRasterise)->Unit(benchmark::kMicrosecond)->Iterations(bench::kShareIterations);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithTheGamesHeap(argc, argv);
}
