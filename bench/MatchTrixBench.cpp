// The falling game: one frame (update and draw) of a full field where the falling element
// lands between two partners, merges and blasts its row (headless GL, our element atlas).
#include "BenchServices.h"
#include "BenchWindow.h"
#include "FrameShare.h"
#include "core/app/Application.h"
#include "core/app/ApplicationFrame.h"
#include "minigames/matchtrix/MatchTrix.h"
#include "minigames/matchtrix/RenderedTetrisElement.h"
#include "play/pictures/ElementImagesManager2.h"
#include "render/GlContextProvider.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetTypes.h"
#include "support/FakeDevice.h"
#include "support/PixelFrame.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

// Lays out the field the frame runs on.
class MatchTrixTestAccess {
public:
    static void fill(MatchTrix& game)
    {
        for (const char* name : {"Air", "Earth", "Fire", "Water", "Steam", "Lava"}) {
            MatchTrixElement entry;
            entry.setName(name);
            game.m_elements[name] = entry;
        }
        game.m_reactions = {{"Fire", "Water", "Steam", "", ""}, {"Earth", "Fire", "Lava", "", ""}};
        game.m_grid.resize(6, 7);
        game.m_levels = buildMatchTrixLevels(100);
        // Every cell holds an element but the falling one's column, whose bottom is free
        // between a Water and an Earth.
        for (int row = 1; row < 7; ++row)
            for (int column = 0; column < 6; ++column) {
                if (column == 1)
                    continue;
                const char* name = row == 6 ? (column == 0 ? "Water" : column == 2 ? "Earth" : "Air") : "Air";
                auto picture = game.makePicture(name);
                picture->setPosition(game.cellCentre(row, column));
                game.m_grid.at(column, row).setPicture(std::move(picture));
            }
        auto falling = game.makePicture("Fire");
        // Half a row above its landing cell: the frame's step lands it.
        falling->setPosition(game.cellCentre(5, 1) + ofPoint(0.0f, 26.0f));
        game.setFalling(std::move(falling));
        game.m_substep = 1;
        game.m_stepTime = game.m_stepDuration;
    }
    static void update(MatchTrix& game, float dt)
    {
        if (game.getFalling() != nullptr)
            game.stepFalling(dt);
        game.settle(dt);
        game.updateLists(dt);
    }
    static void frame(MatchTrix& game, float dt)
    {
        update(game, dt);
        game.drawContent();
    }
};

namespace {

const std::string kResources = VY_RESOURCES_DIR;
const std::string& kSet = bench::kImageSet;

using bench::BenchFrame;
using bench::BenchPictures;

struct Setup {
    Setup()
    {
        (void)bench::headlessWindow(1024, 768);
        device = &testsupport::FakeDevice::install();
        for (const std::string folder : {"/aspect", "/resolution/1024x768"})
            device->addFilesFrom(kResources + folder, kResources + folder);
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setResourceFolder(kResources);
        application->setAspectFolder("1024x768");
        application->setFrame(&frame);
        registerWidgetTypes();
        images = std::make_unique<ImageManager>(nullptr, false);
        images->setResourceFolder(kResources + "/");
        images->setDirectory({kSet, 1.0f}, 0);
        pictures.images = images.get();
        setPictureServices(&pictures);
        atlas.load(application->imageSetPath("elements/elements.xml"));
        frame.atlas = &atlas;
    }

    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    BenchFrame frame;
    std::unique_ptr<ImageManager> images;
    BenchPictures pictures;
    ElementImagesManager2 atlas;
};

// Arg 0: the whole frame, its rasterising included; arg 1: our share, the update and the draw
// calls (the rasterising, a graphics processor's work on a device, untimed).
void BM_MatchTrixFrameFullFieldFallMergeBlast(benchmark::State& state)
{
    static Setup setup;
    const bool oursOnly = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<MatchTrix>("game");
        MatchTrixTestAccess::fill(*game);
        testsupport::beginPixelFrame(1024, 768);
        ofEnableAlphaBlending();
        state.ResumeTiming();
        MatchTrixTestAccess::frame(*game, 1.0f / 60.0f);
        if (oursOnly)
            state.PauseTiming();
        glFinish();
        if (!oursOnly)
            state.PauseTiming();
        if (game->getScore() != 180) {
            state.SkipWithError("the landing did not merge and blast");
            break;
        }
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MatchTrixFrameFullFieldFallMergeBlast)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The frames after it: the merge and the blast running on the full field, update and draw;
// arg 0 our share, arg 1 the rasterising alone.
void BM_MatchTrixFramesAfterTheBlast(benchmark::State& state)
{
    static Setup setup;
    auto game = std::make_unique<MatchTrix>("game");
    MatchTrixTestAccess::fill(*game);
    testsupport::beginPixelFrame(1024, 768);
    ofEnableAlphaBlending();
    MatchTrixTestAccess::frame(*game, 1.0f / 60.0f);
    bench::timeFrameShare(state, state.range(0) == 0 ? bench::FrameShare::Ours : bench::FrameShare::Rasterise,
                          [&game] { MatchTrixTestAccess::frame(*game, 1.0f / 600.0f); });
}
BENCHMARK(BM_MatchTrixFramesAfterTheBlast)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(bench::kShareIterations)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithTheGamesHeap(argc, argv);
}
