// The swap game's field: a frame (update and draw, headless GL) through a line clear and the
// refill cascade on a full 6 x 7 field, the pictures of its idle frame drawn and rasterised,
// and the pair search and the refill weights on our element set (every element opened) and on
// a generated set of 500 elements.
#include "BenchWindow.h"
#include "FrameShare.h"
#include "linux/HostWindow.h"
#include "minigames/directmatch/DoubleReactionResultAction.h"
#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "render/gl/ofGraphics.h"
#include "render/gl/ofTexture.h"
#include "support/PixelFrame.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vo_directmatch::CellPos;
using vo_directmatch::LayoutMatchDirect;

struct Pool {
    std::map<std::string, LogicElementInfo> elements;
    std::vector<LayoutMatchDirect::PairReaction> reactions;

    void add(const std::string& name)
    {
        if (name.empty() || elements.contains(name))
            return;
        LogicElementInfo info;
        info.setName(name);
        elements.emplace(name, info);
    }
};

// Our swap game's reactions, as the content ships them.
const Pool& ourPool()
{
    static const Pool pool = [] {
        Pool read;
        std::ifstream file(std::string(VY_RESOURCES_DIR) + "/data/episodes/bejoined_reactions.csv");
        std::string line;
        while (std::getline(file, line)) {
            std::vector<std::string> cells;
            std::stringstream row(line);
            for (std::string cell; std::getline(row, cell, ',');)
                cells.push_back(cell);
            if (cells.size() < 3)
                continue;
            cells.resize(5);
            for (const std::string& name : cells)
                read.add(name);
            read.reactions.push_back({cells[0], cells[1], cells[2], cells[3], cells[4]});
        }
        if (read.reactions.empty()) {
            std::fprintf(stderr, "no reactions\n");
            std::exit(1);
        }
        return read;
    }();
    return pool;
}

// 500 elements; each reacts with the next three, results further on.
const Pool& generatedPool()
{
    static const Pool pool = [] {
        Pool made;
        const auto name = [](int i) { return "E" + std::to_string(i % 500); };
        for (int i = 0; i < 500; ++i)
            made.add(name(i));
        for (int i = 0; i < 500; ++i)
            for (int k = 1; k <= 3; ++k)
                made.reactions.push_back({name(i), name(i + k), name(i + 7 * k), k == 3 ? name(i + 11) : "", ""});
        return made;
    }();
    return pool;
}

std::vector<std::string> names(const Pool& pool)
{
    std::vector<std::string> all;
    for (const auto& [name, info] : pool.elements)
        all.push_back(name);
    return all;
}

std::unique_ptr<LayoutMatchDirect> engineOn(const Pool& pool)
{
    auto engine = std::make_unique<LayoutMatchDirect>();
    engine->setTables(pool.elements, pool.reactions);
    engine->settledGrid().resize(engine->getGridWidth(), engine->getGridHeight());
    engine->fallingGrid().resize(engine->getGridWidth(), engine->getGridHeight());
    engine->buildLevels();
    return engine;
}

void fillField(LayoutMatchDirect& engine, const std::vector<std::string>& pool)
{
    std::size_t next = 0;
    for (int x = 0; x < engine.getGridWidth(); ++x)
        for (int y = 0; y < engine.getGridHeight(); ++y) {
            auto tile = engine.makeTile(pool[next++ % pool.size()]);
            engine.placeAt(tile.get(), CellPos{x, y});
            engine.putSettled(CellPos{x, y}, tile.release());
        }
}

// Two seconds of frames: the line of row 3 spins away, then the cleared cells refill from the
// left column on.
void BM_FrameLineClearAndRefill(benchmark::State& state)
{
    bench::headlessWindow();
    testsupport::beginPixelFrame(1024, 768);
    ofEnableAlphaBlending();
    const std::vector<std::string> all = names(ourPool());
    constexpr int kFrames = 120;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = engineOn(ourPool());
        engine->setOpened(all);
        fillField(*engine, all);
        delete engine->takeSettled(CellPos{1, 3});
        delete engine->takeSettled(CellPos{2, 3});
        engine->queueAction(std::make_unique<vo_directmatch::DoubleReactionResultAction>(*engine, CellPos{1, 3},
                                                                                         CellPos{2, 3}, all[0],
                                                                                         all[1]));
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) {
            engine->step(1.0f / 60.0f);
            engine->drawContent();
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["frame"] =
        benchmark::Counter(static_cast<double>(kFrames),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLineClearAndRefill)->Unit(benchmark::kMillisecond);

// A picture of our 1024x768 set as a texture.
std::unique_ptr<ofTexture> texture(const std::string& name)
{
    host::Pixels pixels;
    if (!host::readPng(std::string(VY_RESOURCES_DIR) + "/resolution/1024x768/" + name, pixels)) {
        std::fprintf(stderr, "cannot read %s\n", name.c_str());
        std::exit(1);
    }
    auto made = std::make_unique<ofTexture>();
    if (made->allocate(pixels.width, pixels.height, GL_RGBA) != OF_LOAD_OK) {
        std::fprintf(stderr, "cannot allocate %s\n", name.c_str());
        std::exit(1);
    }
    made->loadData(pixels.rgba.data(), pixels.width, pixels.height, GL_RGBA);
    return made;
}

// The same quad as one triangle fan straight through GL, the texture times the colour: how
// every textured quad was drawn before the parts the picture covers were.
void wholeQuad(ofTexture& texture, float x, float y, float w, float h, float sx, float sy, float sw, float sh)
{
    const ofTextureData& data = texture.getTextureData();
    const GLfloat corners[] = {x, y, x + w, y, x + w, y + h, x, y + h};
    const float s0 = sx / data.width;
    const float t0 = sy / data.height;
    const float s1 = (sx + sw) / data.width;
    const float t1 = (sy + sh) / data.height;
    const GLfloat coords[] = {s0, t0, s1, t0, s1, t1, s0, t1};
    ofSetTexturing(true);
    glBindTexture(GL_TEXTURE_2D, data.textureID);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The pictures of the idle field in the wide window, as the game draws them: the starry
// backdrop, the well, and per cell the tile's shadow, border, element picture and gloss at the
// field's scale (1.45), a frame finished each iteration. Arg 0: drawn by the textures (the
// parts their pictures cover); arg 1: each as a whole quad, as before.
void BM_IdleFieldPictures(benchmark::State& state)
{
    bench::headlessWindow();
    testsupport::beginPixelFrame(1024, 768);
    ofEnableAlphaBlending();
    ofDisableTextureEdgeHack();
    static const auto backdrop = texture("backgrounds/menu_2.png");
    static const auto well = texture("minigames/field.png");
    static const auto shadow = texture("elements/border_shadow.png");
    static const auto border = texture("elements/border_solid.png");
    static const auto gloss = texture("elements/border_overflow.png");
    static const auto atlas = texture("elements/elements_main.png");
    const bool whole = state.range(0) == 1;
    const auto draw = [whole](ofTexture& picture, float x, float y, float w, float h, float sx, float sy, float sw,
                              float sh) {
        if (whole)
            wholeQuad(picture, x, y, w, h, sx, sy, sw, sh);
        else
            picture.drawSubsection(x, y, 0.0f, w, h, sx, sy, sw, sh);
    };
    const auto full = [&draw](ofTexture& picture, float x, float y, float w, float h) {
        draw(picture, x, y, w, h, 0.0f, 0.0f, picture.getWidth(), picture.getHeight());
    };
    constexpr float kScale = 1.45f;
    for (auto _ : state) {
        ofSetColor(255, 255, 255, 255);
        full(*backdrop, 0.0f, 0.0f, 1024.0f, 768.0f);
        full(*well, 10.0f, 68.0f, 582.0f, 675.0f);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 6; ++column) {
                ofPushMatrix();
                ofTranslate(16.0f + kScale * (4.0f + 64.0f * static_cast<float>(column)),
                            30.0f + kScale * (35.0f + 64.0f * static_cast<float>(row)));
                ofScale(kScale * 0.5f, kScale * 0.5f);
                full(*shadow, 0.0f, 0.0f, 128.0f, 128.0f);
                full(*border, 0.0f, 0.0f, 128.0f, 128.0f);
                const float cell = static_cast<float>((row * 6 + column) % 20);
                draw(*atlas, 24.0f, 14.0f, 80.0f, 80.0f, 88.0f * std::fmod(cell, 8.0f), 80.0f * std::floor(cell / 8.0f),
                     80.0f, 80.0f);
                full(*gloss, 0.0f, 0.0f, 128.0f, 128.0f);
                ofPopMatrix();
            }
        glFinish();
    }
}
BENCHMARK(BM_IdleFieldPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PossiblePairs(benchmark::State& state)
{
    const Pool& pool = state.range(0) == 0 ? ourPool() : generatedPool();
    auto engine = engineOn(pool);
    fillField(*engine, names(pool));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine->possiblePairs());
}
BENCHMARK(BM_PossiblePairs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ComputeRefillWeights(benchmark::State& state)
{
    const Pool& pool = state.range(0) == 0 ? ourPool() : generatedPool();
    auto engine = engineOn(pool);
    engine->setOpened(names(pool));
    for (auto _ : state) {
        engine->computeRefillWeights();
        benchmark::ClobberMemory();
    }
    state.counters["pool"] = static_cast<double>(engine->refillPool().size());
}
BENCHMARK(BM_ComputeRefillWeights)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithTheGamesHeap(argc, argv);
}
