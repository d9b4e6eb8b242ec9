// A scroll view of 2,000 items in a headless GL frame: 600 frames (update and draw) of a
// scripted drag of one second, the fling after it and the glide to rest, with the items
// cut to the view drawn squashed (the default) or whole under a clip ("clip" = 1).
#include "BenchWindow.h"
#include "linux/HostWindow.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/RectWidget.h"
#include "render/widgets/containers/ScrollView.h"
#include "support/FakeWidgetServices.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Times a long list in a scroll view while a scripted finger drags it and lets go. Each iteration
// puts the content back to the start, presses, moves for 60 frames, releases on the next one and
// lets the remaining frames run without touches. The touches, updates and draws all enter at a
// root widget that owns the view. The benchmark argument selects the cull mode and whether the
// view clips to its bounds.
constexpr int kItems = 2000;
constexpr int kFrames = 600;
constexpr int kDragFrames = 60;

host::HostWindow& window()
{
    return bench::headlessWindow();
}

void BM_ScrollView600Frames(benchmark::State& state)
{
    host::HostWindow& w = window();
    glViewport(0, 0, w.width(), w.height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is the height and top is 0, so y grows downwards as in the widget rectangles.
    glOrthof(0, static_cast<float>(w.width()), static_cast<float>(w.height()), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ofEnableAlphaBlending();
    testsupport::FakeWidgetServices services;
    services.virtualWidth = 1024.0f;
    services.virtualHeight = 768.0f;

    const bool clipped = state.range(0) != 0;
    Widget screen("screen");
    screen.setRect({0, 0, 1024, 768});
    auto owned = std::make_unique<ScrollView>("list");
    // Ownership moves to the screen below; this pointer stays usable because the screen lives to
    // the end of the function.
    ScrollView* view = owned.get();
    view->setRect({0, 0, 1024, 768});
    view->setScrollAxes(true, false);
    view->setCullMode(clipped);
    if (clipped)
        view->setClipMode(Widget::kClipBounds);
    screen.addOwnedChild(std::move(owned));
    for (int i = 0; i < kItems; ++i) {
        auto item = std::make_unique<RectWidget>();
        item->setRect({0, 0, 1024, 38});
        item->setColor(i % 2 == 0 ? 0xFF4080FFu : 0xFFFF8040u);
        view->addOwnedChild(std::move(item));
    }
    screen.onShow();
    screen.onActivate();

    const ZTime dt = ZTime::fromSeconds(1.0 / 60.0);
    float travelled = 0.0f;
    for (auto _ : state) {
        // Without this reset an iteration would start where the last one came to rest, and would
        // measure a different stretch of the list.
        view->getContent()->setPosition(0.0f, 0.0f);
        view->setVelocity(0.0f, 0.0f);
        float y = 700.0f;
        screen.touchDown({512.0f, y});
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame < kDragFrames) {
                // 60 moves of 20 units take y from 700 to -500, so the drag ends above the top
                // edge of the screen.
                y -= 20.0f;
                screen.touchMoved({512.0f, y});
            } else if (frame == kDragFrames) {
                screen.touchUp({512.0f, y});
            }
            glClear(GL_COLOR_BUFFER_BIT);
            screen.update(dt);
            screen.draw();
            // Waits for the drawing to complete, so its cost falls inside the measured time.
            glFinish();
        }
        // Scrolling down moves the content to negative y, hence the minus. The value reported is
        // that of the last iteration.
        travelled = -view->getContent()->getPosition().y;
    }
    state.counters["items"] = static_cast<double>(view->getContent()->getChildren().size());
    state.counters["travelled"] = travelled;
    // The rate is frames times iterations over elapsed time, and the inversion turns it into
    // seconds per frame: 10 iterations in 6 s give 1000 frames a second, shown as 0.001 s.
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(kFrames),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollView600Frames)->Arg(0)->Arg(1)->ArgName("clip")->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
