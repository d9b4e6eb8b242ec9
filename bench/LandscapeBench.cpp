// The landscape play screen of the started game on our content: one frame (update and draw)
// with a group open on each side and a drag under way, and one combination (the record, the
// reaction and the episode's save); the frame also split into our share (update and draw
// calls) and the software rasteriser's (the finish). Goal: the frame under 10 % of a 60 Hz
// frame (1.67 ms).
#include "AllocationCounter.h"
#include "FrameShare.h"
#include "app/AppFrame.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "game/GameFlow.h"
#include "game/ReactionResult.h"
#include "game/ReactionSource.h"
#include "linux/HostDevice.h"
#include "linux/HostWindow.h"
#include "play/groups/BaseGroupLandscapeWidgetElements.h"
#include "play/landscape/BaseGroupLandscapeGameWidget.h"
#include "play/pictures/BaseElementImage.h"
#include "play/reaction/ReactionRecord.h"
#include "screens/ScreenServices.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

// The started game with the main chain's first episode on its play screen.
struct StartedGame {
    explicit StartedGame(const std::string& name, int width = 1024, int height = 768)
    {
        host::WindowOptions options;
        options.headless = true;
        options.width = width;
        options.height = height;
        window = host::HostWindow::create(options);
        if (!window)
            return;
        window->makeCurrent();
        folder = std::filesystem::temp_directory_path() / name;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directories(folder / "docs");
        std::filesystem::create_directories(folder / "cache");
        auto& device =
            host::HostDevice::install({VY_RESOURCES_DIR, (folder / "docs").string(), (folder / "cache").string()});
        Application::setTypeRegistrations({registerApplicationTypes});
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        frame = std::make_unique<AppFrame>(*application);
        application->setDocumentsFolder(device.documentsFolder());
        application->setResourceFolder(VY_RESOURCES_DIR);
        ScreenMetrics::instance().setScreenSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
        application->firstStageSetup();
        application->backgroundSetup();
        while (!application->isSetupComplete())
            application->update(ZTime::fromMilliseconds(16));
        application->processCommand("play_episode", {"main_game_1", "", "1"});
        for (int i = 0; i < 90; ++i)
            step();
        field = dynamic_cast<BaseGroupLandscapeGameWidget*>(
            frame->currentScreen() != nullptr ? frame->currentScreen()->findChild("game", true) : nullptr);
    }
    ~StartedGame()
    {
        frame.reset();
        Application::setInstance(nullptr);
        application.reset();
        // The save writer may still be finishing a file.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void step()
    {
        application->update(ZTime::fromMilliseconds(kFrameMs));
        application->draw();
    }

    std::unique_ptr<host::HostWindow> window;
    std::filesystem::path folder;
    std::unique_ptr<Application> application;
    std::unique_ptr<AppFrame> frame;
    BaseGroupLandscapeGameWidget* field = nullptr;
};

enum class DragPart { Frame, Ours, Rasterise };

void dragFrame(benchmark::State& state, DragPart part)
{
    StartedGame game("vy-landscape-frame-bench");
    if (!game.window || game.field == nullptr) {
        state.SkipWithError("no GL context or no play field");
        return;
    }
    game.field->queueGroups(true, "Basics", true, "Living");
    for (int i = 0; i < 60; ++i)
        game.step();
    BaseGroupLandscapeWidgetElements* left = game.field->copyGroupPanels()[0].second;
    BaseElementImage* fire = left != nullptr ? left->findElementImageByPrefix("Fire") : nullptr;
    if (fire == nullptr) {
        state.SkipWithError("no Fire tile on the left");
        return;
    }
    const ofPoint start(fire->getBounds().width / 2.0f, fire->getBounds().height / 2.0f, 0.0f);
    game.field->elementTouchDown(fire, start);
    float x = 0.0f;
    auto frame = [&] {
        x = x > 400.0f ? 0.0f : x + 7.0f;
        game.field->elementTouchMoved(fire, ofPoint(start.x + x, start.y + 40.0f, 0.0f));
        game.step();
    };
    if (part == DragPart::Frame) {
        for (auto _ : state)
            frame();
    } else {
        bench::timeFrameShare(state, part == DragPart::Ours ? bench::FrameShare::Ours : bench::FrameShare::Rasterise,
                              frame);
    }
    glFinish();
    game.field->elementTouchUp(fire, ofPoint(start.x + 600.0f, start.y + 600.0f, 0.0f));
}

void BM_LandscapeDragFrame(benchmark::State& state)
{
    dragFrame(state, DragPart::Frame);
}
BENCHMARK(BM_LandscapeDragFrame)->Unit(benchmark::kMicrosecond);

// The same frame split: the update and draw calls on our thread, and the finish where the
// software rasteriser fills the pixels (a device's graphics processor does that part).
void BM_LandscapeDragFrameOurs(benchmark::State& state)
{
    dragFrame(state, DragPart::Ours);
}
BENCHMARK(BM_LandscapeDragFrameOurs)->Unit(benchmark::kMicrosecond)->Iterations(bench::kShareIterations);

void BM_LandscapeDragFrameRasterise(benchmark::State& state)
{
    dragFrame(state, DragPart::Rasterise);
}
BENCHMARK(BM_LandscapeDragFrameRasterise)->Unit(benchmark::kMicrosecond)->Iterations(bench::kShareIterations);

// A steady frame of the play screen, nothing moving under the player's hand: both sides'
// groups open in landscape, the drawer's groups in portrait. Goal: no allocation.
void steadyPlayFrameAllocations(benchmark::State& state, int width, int height)
{
    StartedGame game("vy-steady-play-frame-bench", width, height);
    if (!game.window || game.frame->currentScreenName() != "Groups") {
        state.SkipWithError("no GL context or no play screen");
        return;
    }
    if (game.field != nullptr)
        game.field->queueGroups(true, "Basics", true, "Living");
    for (int i = 0; i < 120; ++i)
        game.step();
    bench::countFrameAllocations(state, [&game] { game.step(); });
    glFinish();
}

void BM_LandscapeSteadyFrameAllocations(benchmark::State& state)
{
    steadyPlayFrameAllocations(state, 1024, 768);
}
BENCHMARK(BM_LandscapeSteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

void BM_PortraitSteadyFrameAllocations(benchmark::State& state)
{
    steadyPlayFrameAllocations(state, 768, 1024);
}
BENCHMARK(BM_PortraitSteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

void BM_LandscapeCombination(benchmark::State& state)
{
    StartedGame game("vy-landscape-combination-bench");
    GameFlow* flow = game.frame->getGameFlow();
    if (!game.window || flow == nullptr || flow->getCurrentGame() == nullptr) {
        state.SkipWithError("no GL context or no current game");
        return;
    }
    const ReactionSource sources("Earth", "Fire");
    const ReactionResult results = flow->getCurrentGame()->findReactionResult(sources);
    const ReactionRecord::Element earth{"Earth", ofRectangle(100, 200, 96, 96)};
    const ReactionRecord::Element fire{"Fire", ofRectangle(600, 200, 96, 96)};
    for (auto _ : state) {
        const ReactionRecord record = ReactionRecord::performCombination(*flow, earth, fire, sources, results);
        record.post(screenServices().messageQueue());
        benchmark::DoNotOptimize(screenServices().messageQueue().takeMessage(ReactionRecord::kMessageName));
    }
}
BENCHMARK(BM_LandscapeCombination)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithTheGamesHeap(argc, argv);
}
