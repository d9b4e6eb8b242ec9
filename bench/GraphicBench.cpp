// The mini-games' scene graph: a frame of 1,000 picture nodes with three running effectors
// each (update, draw, both), and a wrapped help text drawn from its kept lines against the
// same text laid out anew each frame (headless GL).
#include "BenchWindow.h"
#include "FrameShare.h"
#include "minigames/graphic/AlphaEffector.h"
#include "minigames/graphic/MoveEffector.h"
#include "minigames/graphic/RenderedImage.h"
#include "minigames/graphic/ShakeEffector.h"
#include "minigames/graphic/WrappedText.h"
#include "minigames/graphic/modifiers/SinExpand.h"
#include "render/font/FontManager.h"
#include "render/font/ScalingFont.h"
#include "render/font/uniMapper.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ScalingImage.h"
#include "support/PixelFrame.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kResources = VY_RESOURCES_DIR;
constexpr int kNodes = 1000;
constexpr float kFrame = 1.0f / 60.0f;

void pixelProjection()
{
    testsupport::beginPixelFrame(1024, 768);
    ofEnableAlphaBlending();
}

ScalingImage& picture()
{
    static std::unique_ptr<ScalingImage> image = [] {
        bench::headlessWindow();
        auto loaded = std::make_unique<ScalingImage>();
        if (loaded->loadImage(kResources + "/splash/load_anim_03.png", false) != OF_LOAD_OK) {
            std::fprintf(stderr, "no picture\n");
            std::exit(1);
        }
        return loaded;
    }();
    return *image;
}

// 1,000 pictures over the screen, each moving, fading and wobbling for ever.
std::vector<std::unique_ptr<graphic::RenderedImage>> field()
{
    std::vector<std::unique_ptr<graphic::RenderedImage>> nodes;
    for (int i = 0; i < kNodes; ++i) {
        auto node = std::make_unique<graphic::RenderedImage>(&picture());
        const ofPoint from(static_cast<float>(i % 40) * 25.0f, static_cast<float>(i / 40) * 30.0f);
        node->setScale(0.25f);
        node->addEffector(std::make_unique<graphic::MoveEffector>(0.0f, 2.0f, true, from, from + ofPoint(20, 10),
                                                                  std::make_unique<graphic::modifiers::SinExpand>()));
        node->addEffector(std::make_unique<graphic::AlphaEffector>(0.0f, 3.0f, true, 255.0f, 60.0f));
        node->addEffector(std::make_unique<graphic::ShakeEffector>(0.0f, 1.5f, true, -0.0349f, 0.0349f, 0, 3));
        nodes.push_back(std::move(node));
    }
    return nodes;
}

void BM_NodesUpdate(benchmark::State& state)
{
    auto nodes = field();
    for (auto _ : state)
        for (auto& node : nodes)
            node->update(kFrame);
    state.counters["effectors"] = static_cast<double>(kNodes * 3);
}
BENCHMARK(BM_NodesUpdate)->Unit(benchmark::kMicrosecond);

void BM_NodesDraw(benchmark::State& state)
{
    auto nodes = field();
    pixelProjection();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        for (auto& node : nodes)
            node->draw();
        glFinish();
    }
}
BENCHMARK(BM_NodesDraw)->Unit(benchmark::kMicrosecond);

void BM_NodesUpdateAndDraw(benchmark::State& state)
{
    auto nodes = field();
    pixelProjection();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        for (auto& node : nodes) {
            node->update(kFrame);
            node->draw();
        }
        glFinish();
    }
}
BENCHMARK(BM_NodesUpdateAndDraw)->Unit(benchmark::kMicrosecond);

// DejaVu Sans 20 with lines of 24, through the font manager as the game loads its fonts.
ScalingFont& font()
{
    static FontManager manager;
    static ScalingFont* loaded = [] {
        bench::headlessWindow();
        auto* mapper = new uniMapper(uniMapper::defaultCharset());
        ScalingFont* f = manager.loadFont("Body", kResources + "/fonts/DejaVuSans.ttf", 24, 20, mapper);
        mapper->release();
        if (f == nullptr) {
            std::fprintf(stderr, "no font\n");
            std::exit(1);
        }
        return f;
    }();
    return *loaded;
}

const char* const kHelp = "Drag the falling element left or right, flick it down to drop it, and tap it to swap "
                          "it with the element in the slot. Elements that react with their neighbours turn into "
                          "new ones; a full field ends the game.";

// A 360 x 400 help box as the games show it, drawn; `relayout` gives it its text again each frame,
// so that its lines are laid out every time, as with no kept lines. Timed: the node's draw
// call (layout when due, and handing the lines to GL); the rasterising that follows is the
// same for both and runs untimed.
void wrappedText(benchmark::State& state, bool relayout)
{
    graphic::WrappedText text(&font(), kHelp);
    text.setBox(ofPoint(360, 400));
    text.setMeasure(false);
    text.setLineHeight(24);
    text.setColor(ofColor(48, 38, 25, 255));
    text.setPosition(ofPoint(512, 384));
    pixelProjection();
    const std::string copy = kHelp;
    for (auto _ : state) {
        if (relayout)
            text.setText(copy);
        text.draw();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["layouts"] = static_cast<double>(text.getLayoutCount());
}

// The node's own text work of a frame, without the drawing: the kept lines looked up, or
// the text laid out anew.
void wrappedLines(benchmark::State& state, bool relayout)
{
    graphic::WrappedText text(&font(), kHelp);
    text.setBox(ofPoint(360, 400));
    text.setMeasure(false);
    text.setLineHeight(24);
    const std::string copy = kHelp;
    for (auto _ : state) {
        if (relayout)
            text.setText(copy);
        benchmark::DoNotOptimize(text.layoutLines());
    }
    state.counters["layouts"] = static_cast<double>(text.getLayoutCount());
}

void BM_WrappedLinesKept(benchmark::State& state)
{
    wrappedLines(state, false);
}
BENCHMARK(BM_WrappedLinesKept);

void BM_WrappedLinesNewLayout(benchmark::State& state)
{
    wrappedLines(state, true);
}
BENCHMARK(BM_WrappedLinesNewLayout);

void BM_WrappedTextKeptLines(benchmark::State& state)
{
    wrappedText(state, false);
}
BENCHMARK(BM_WrappedTextKeptLines)->Unit(benchmark::kMicrosecond);

void BM_WrappedTextNewLayout(benchmark::State& state)
{
    wrappedText(state, true);
}
BENCHMARK(BM_WrappedTextNewLayout)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithTheGamesHeap(argc, argv);
}
