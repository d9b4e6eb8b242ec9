// Skeletal animation and keyframes: posing and drawing our mascot and a generated skeleton
// of 100 bones and 60 slots (headless GL; buffer flushes counted per frame, one per blend
// run expected), and a 100-target keyframe animation through a 0.5 s frame.
#include "Spine/AnimationState.h"
#include "Spine/Atlas.h"
#include "Spine/Skeleton.h"
#include "Spine/SkeletonJson.h"
#include "animation/ActionLoader.h"
#include "animation/SkeletonWidget.h"
#include "animation/ZAnim.h"
#include "animation/ZAnimPlayer.h"
#include "bench/BenchWindow.h"
#include "core/app/FactoryRegistry.h"
#include "render/gl/OGLVertexBuffer.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/WidgetTypes.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

// Times skeletal animation in two ways and keyframe animation in a third. The function pose runs
// only the skeleton classes, without a window, while draw takes the same data through a
// SkeletonWidget into a GL frame. For the second, BenchDevice hands out buffers that count their
// flushes in this global, and draw divides the count by its frames. The keyframe benchmark stands
// apart: it builds a widget tree and an animation player from XML.
int g_flushes = 0;

class CountingBuffer : public OGLVertexBuffer {
public:
    using OGLVertexBuffer::OGLVertexBuffer;
    void flush() override
    {
        // Read before the base class flushes, since nothing would be pending afterwards. A flush
        // of an empty buffer is not counted, as it submits nothing.
        if (pending() > 0)
            ++g_flushes;
        OGLVertexBuffer::flush();
    }
};

// Supplies counting buffers to whatever asks the device for a vertex buffer, so the drawing code
// needs no change to be counted.
class BenchDevice : public testsupport::FakeDevice {
public:
    std::unique_ptr<OGLVertexBuffer> createVertexBuffer(unsigned size) override
    {
        return std::make_unique<CountingBuffer>(size);
    }
};

// 100 bones: a root and three limbs of 33 bones; 60 region slots, the middle ten additive
// (three blend runs); one looping animation turns and moves every bone.
std::string generatedSkeleton()
{
    std::ostringstream out;
    out << R"({"bones":[{"name":"b0"})";
    for (int i = 1; i < 100; ++i) {
        // Bones 1 to 3 hang on the root and each later one on the bone three before it, which
        // gives chains such as 1, 4, 7 up to 97. A parent is thus written before its children.
        const int parent = i <= 3 ? 0 : i - 3;
        // The remainder stays the same along a chain, so one limb turns by 20 degrees at each
        // joint, one by 40 and one not at all.
        out << R"(,{"name":"b)" << i << R"(","parent":"b)" << parent << R"(","x":6,"rotation":)" << (i % 3) * 20 << "}";
    }
    out << R"(],"slots":[)";
    for (int i = 0; i < 60; ++i) {
        // Spreads 60 slots over 100 bones: slot 1 sits on bone 1, slot 2 on bone 3 and slot 59 on
        // bone 98. Slots 25 to 34 are additive, which leaves normal runs of 25 slots before and
        // after them.
        out << (i ? "," : "") << R"({"name":"s)" << i << R"(","bone":"b)" << (i * 5 / 3) << R"(","attachment":"sq")"
            << (i >= 25 && i < 35 ? R"(,"blend":"additive")" : "") << "}";
    }
    out << R"(],"skin":{)";
    for (int i = 0; i < 60; ++i)
        out << (i ? "," : "") << R"("s)" << i << R"(":{"sq":{"width":8,"height":8}})";
    out << R"(},"animations":{"go":{"bones":{)";
    for (int i = 0; i < 100; ++i) {
        // The rotation is back at 0 after 2 s, so the loop closes smoothly, while the translation
        // jumps from (2, 1) to (0, 0). Only the first rotation key has a curve.
        out << (i ? "," : "") << R"("b)" << i << R"(":{"rotate":[{"time":0,"angle":0,"curve":[0.25,0,0.75,1]},)"
            << R"({"time":1,"angle":30},{"time":2,"angle":0}],"translate":[{"time":0,"x":0,"y":0},{"time":2,"x":2,"y":1}]})";
    }
    out << "}}}}";
    return out.str();
}

// One page with a single region that all the generated slots use, so a change of blend mode, not
// of texture, is what splits the drawing.
const char* kGeneratedAtlas = "page gen.png 8 8\nregion sq 0 0 8 8\n";

struct Files {
    std::string mascotJson = testsupport::readFileBytes(testsupport::resourcesDir() / "mascot" / "mascot.json");
    std::string mascotAtlas =
        testsupport::readFileBytes(testsupport::resourcesDir() / "resolution" / "1024x768" / "mascot" / "mascot.atlas");
    std::string generated = generatedSkeleton();
};

const Files& files()
{
    // Read and generated on the first call, which the benchmarks make before their timed loops.
    static Files f;
    return f;
}

void pose(benchmark::State& state, const std::string& atlasText, const std::string& json, const char* animation)
{
    // A static setting, so it is made before the data is read and the skeleton built, and it
    // outlasts this call.
    skel::Skeleton::setYDown(true);
    auto atlas = skel::Atlas::read(atlasText, "bench.atlas");
    // Without an atlas the JSON is not read at all; both failures end in the same error below.
    auto data = atlas ? skel::readSkeletonJson(json, *atlas, "bench.json") : nullptr;
    if (!data) {
        state.SkipWithError("skeleton not read");
        return;
    }
    skel::Skeleton skeleton(*data);
    skel::AnimationState animationState(*data);
    animationState.setAnimation(0, animation, true);
    for (auto _ : state) {
        // The order matters: advance the time, write the animated values into the bones, then
        // derive the world positions from them. Skipping the last step would leave the world
        // positions stale.
        animationState.update(1.0f / 60.0f);
        animationState.apply(skeleton);
        skeleton.updateWorldTransform();
        // Uses a result of the pose, so that the optimiser cannot drop the work.
        benchmark::DoNotOptimize(skeleton.bones().back().worldX);
    }
    state.counters["bones"] = static_cast<double>(data->bones.size());
}

void BM_PoseMascot(benchmark::State& state)
{
    pose(state, files().mascotAtlas, files().mascotJson, "wave");
}

void BM_PoseGenerated(benchmark::State& state)
{
    pose(state, kGeneratedAtlas, files().generated, "go");
}

void draw(benchmark::State& state, const std::string& atlasText, const std::string& json, const char* animation)
{
    // Makes the GL context available before the widget loads or draws anything.
    host::HostWindow& window = bench::headlessWindow();
    (void)window;
    auto* device = new BenchDevice();
    Device::setInstance(device);
    device->setFile("bench.atlas", atlasText);
    device->setFile("bench.json", json);
    {
        // Lives in an inner block so that it is destroyed while the device is still installed.
        SkeletonWidget widget;
        widget.setPaths("bench.atlas", "bench.json");
        widget.setPosition(512, 600);
        widget.onShow();
        widget.play(animation, true);
        glViewport(0, 0, 1024, 768);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, 1024, 768, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        int frames = 0;
        // Cleared after the widget is shown, because earlier runs of this function count into the
        // same global.
        g_flushes = 0;
        for (auto _ : state) {
            widget.update(ZTime::fromSeconds(1.0 / 60.0));
            glClear(GL_COLOR_BUFFER_BIT);
            widget.draw();
            glFinish();
            ++frames;
        }
        state.counters["flushes_per_frame"] = frames ? static_cast<double>(g_flushes) / frames : 0.0;
        widget.onHide();
    }
    Device::setInstance(nullptr);
}

void BM_UpdateDrawMascot(benchmark::State& state)
{
    draw(state, files().mascotAtlas, files().mascotJson, "wave");
}

void BM_UpdateDrawGenerated(benchmark::State& state)
{
    draw(state, kGeneratedAtlas, files().generated, "go");
}

// Presents a chosen widget as the current layout, so an animation can find its targets there
// without a running application.
struct FixedScreen : WidgetServices {
    Widget* screen = nullptr;
    Widget* getCurrentLayout() override { return screen; }
};

// 100 targets, each with position, scale, rotation and colour keys; one iteration starts the
// animation and runs a 0.5 s frame (15 steps of 1/30 s).
void BM_Keyframes100Targets(benchmark::State& state)
{
    // The library may call this function several times; the static keeps the registration to one
    // run per process.
    static const bool registered = [] {
        registerWidgetTypes();
        registerAnimationFactories(FactoryRegistry::instance());
        return true;
    }();
    (void)registered;
    FixedScreen services;
    setWidgetServices(&services);
    Widget screen("screen");
    services.screen = &screen;
    std::ostringstream xml;
    xml << R"(<AnimPlayer name="player" auto="a"><Anim name="a">)";
    for (int i = 0; i < 100; ++i) {
        // The name has to match the Target written below, as w0 to w99 link the widgets to their
        // keys.
        screen.addOwnedChild(std::make_unique<Widget>("w" + std::to_string(i)), 100, false);
        xml << R"(<Target name="w)" << i << R"("><PositionFrame time="0" pos="0 0"/><ScaleFrame time="0.1"/>)"
            << R"(<RotateFrame time="0.2" angle="350"/><ColorFrame time="0.3" color="ff000000"/>)"
            << R"(<PositionFrame time="0.6" pos="100 50"/><RotateFrame time="0.7" angle="10"/></Target>)";
    }
    xml << "</Anim></AnimPlayer>";
    TiXmlDocument document;
    document.Parse(xml.str().c_str());
    ZAnimPlayer player;
    player.loadFromXml("bench.xml", document.RootElement());
    player.onActivate();
    for (auto _ : state) {
        // Starts again from the beginning. The 0.5 s that follow pass the keys up to 0.3 s and
        // stop short of those at 0.6 and 0.7 s, so each iteration leaves the animation unfinished.
        player.play("a", false);
        player.update(ZTime::fromSeconds(0.5));
    }
    benchmark::DoNotOptimize(screen.getChildren().back()->getPosition().x);
    // The services object is local, so the global pointer to it is cleared before it goes out of
    // scope.
    setWidgetServices(nullptr);
}

} // namespace

BENCHMARK(BM_PoseMascot);
BENCHMARK(BM_PoseGenerated);
BENCHMARK(BM_UpdateDrawMascot);
BENCHMARK(BM_UpdateDrawGenerated);
BENCHMARK(BM_Keyframes100Targets);
BENCHMARK_MAIN();
