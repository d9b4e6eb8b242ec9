// The status bar: one frame of the found-element and opened-group counters while both flash
// (the count's colour changes every frame, so both texts are formatted and laid out again),
// update and draw into a headless frame, on our game data. Goal: under 0.1 ms.
#include "BenchWindow.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/time/SchedulerTime.h"
#include "game/GameFlow.h"
#include "progress/statusbar/FlashTimer.h"
#include "progress/statusbar/StatusBarElements.h"
#include "progress/statusbar/StatusBarGroups.h"
#include "render/font/FontManager.h"
#include "render/font/uniMapper.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetTypes.h"
#include "support/FakeDevice.h"
#include "support/FakeGameFlowServices.h"
#include "support/FakeProgressServices.h"
#include "support/PixelFrame.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

constexpr ZTime kFrame = ZTime::fromMilliseconds(1000.0 / 60.0);

struct World {
    World()
    {
        bench::headlessWindow();
        device = &testsupport::FakeDevice::install();
        device->addFilesFrom(VY_RESOURCES_DIR "/data", "data");
        Application::setInstance(&application);
        application.setDocumentsFolder("docs");
        application.createConfig();
        services.scheduler = &scheduler;
        flow.load();
        flow.switchToGame("main_game_1");
        progress.flow = &flow;
        registerWidgetTypes();
        registerTextAndButtonTypes();
        mapper = new uniMapper(uniMapper::defaultCharset());
        fonts.loadFont("Body", VY_RESOURCES_DIR "/fonts/DejaVuSans.ttf", 24, 18.0f, mapper);
        FontManager::setInstance(&fonts);
    }

    testsupport::FakeDevice* device = nullptr;
    Application application;
    SchedulerTime scheduler;
    testsupport::FakeGameFlowServices services;
    GameFlow flow;
    testsupport::FakeProgressServices progress;
    uniMapper* mapper = nullptr;
    FontManager fonts;
};

World& world()
{
    static World made;
    return made;
}

// A counter as our layouts declare it.
// Clears the strip of the window that the counters draw into.
void clearCounters()
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 768 - 80, 440, 80);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

template <class Counter> std::unique_ptr<Counter> counter(float x)
{
    auto made = std::make_unique<Counter>();
    TiXmlDocument document;
    document.Parse(("<Counter x=\"" + std::to_string(x) +
                    "\" y=\"20\" width=\"200\" height=\"48\" alias=\"%s of %s\">"
                    "<Text name=\"value\" width=\"200\" height=\"48\" font=\"Body\" color=\"FFFFFFFF\" align=\"W\"/>"
                    "</Counter>")
                       .c_str());
    made->loadFromXml("layouts/bench.xml", document.RootElement());
    return made;
}

void BM_TwoFlashingCounters(benchmark::State& state)
{
    world();
    auto elements = counter<StatusBarElements>(0);
    auto groups = counter<StatusBarGroups>(220);
    elements->onShow();
    groups->onShow();
    testsupport::beginPixelFrame(1024, 768);
    ofEnableAlphaBlending();
    for (auto _ : state) {
        if (!BaseStatusBarElements::sharedFlashTimer().isActive())
            dispatchNamedEvent(kEventUpdateStatusbar, nullptr);
        elements->update(kFrame);
        groups->update(kFrame);
        clearCounters();
        elements->draw();
        groups->draw();
        glFinish();
    }
    elements->onHide();
    groups->onHide();
}
BENCHMARK(BM_TwoFlashingCounters)->Unit(benchmark::kMicrosecond);

// The same frame without drawing: the flash's colour, the texts formatted and laid out.
void BM_TwoFlashingCountersUpdate(benchmark::State& state)
{
    world();
    auto elements = counter<StatusBarElements>(0);
    auto groups = counter<StatusBarGroups>(220);
    elements->onShow();
    groups->onShow();
    for (auto _ : state) {
        if (!BaseStatusBarElements::sharedFlashTimer().isActive())
            dispatchNamedEvent(kEventUpdateStatusbar, nullptr);
        elements->update(kFrame);
        groups->update(kFrame);
    }
    elements->onHide();
    groups->onHide();
}
BENCHMARK(BM_TwoFlashingCountersUpdate)->Unit(benchmark::kMicrosecond);

// The frame's own calls without waiting for the rasteriser: the GL commands are queued.
void BM_TwoFlashingCountersQueued(benchmark::State& state)
{
    world();
    auto elements = counter<StatusBarElements>(0);
    auto groups = counter<StatusBarGroups>(220);
    elements->onShow();
    groups->onShow();
    testsupport::beginPixelFrame(1024, 768);
    ofEnableAlphaBlending();
    int frames = 0;
    for (auto _ : state) {
        if (!BaseStatusBarElements::sharedFlashTimer().isActive())
            dispatchNamedEvent(kEventUpdateStatusbar, nullptr);
        elements->update(kFrame);
        groups->update(kFrame);
        elements->draw();
        groups->draw();
        // The queue is emptied now and then, outside the measured time.
        if (++frames % 64 == 0) {
            state.PauseTiming();
            clearCounters();
            glFinish();
            state.ResumeTiming();
        }
    }
    elements->onHide();
    groups->onHide();
}
BENCHMARK(BM_TwoFlashingCountersQueued)->Unit(benchmark::kMicrosecond);

// For comparison: clearing the counters' strip and waiting for the software rasteriser.
void BM_EmptyFrame(benchmark::State& state)
{
    world();
    testsupport::beginPixelFrame(1024, 768);
    for (auto _ : state) {
        clearCounters();
        glFinish();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
