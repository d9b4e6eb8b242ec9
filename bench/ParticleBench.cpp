// Particle effects: 2,000 particles bouncing off collision lines, updated and drawn per
// frame through the batched renderer and through the immediate one (headless GL); the
// first read of an effect file against a cached load; one playback step of a 200-frame
// exported animation.
#include "BenchWindow.h"

#include "animation/SWFAnim.h"
#include "animation/particles/ParticleEffect.h"
#include "animation/particles/ParticleRenderer.h"
#include "core/text/OfUtils.h"
#include "render/GlContextProvider.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "support/FakeDevice.h"
#include "support/ScopedPictureImages.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

// The limit and the burst are both 2,000, so one generation fills the emitter, and the lifetimes
// are far above the 1.6 step, to keep the same particles through the run. The lines form a floor,
// lowest at y 560 in the middle, and walls at x 100 and 924. Each size attribute matches the
// number of entries beneath it.
const std::string kEffect = R"(<Effect>
  <ParticleEmitter>
    <GeneralSettings name="rain" maxParticles="2000" timeForGenerate="0" numGenerateParticle="2000"
                     minLifeTime="100000" maxLifeTime="100000"/>
    <VisualParams partType="1" posX="512" posY="200" startSize0="8" startSize1="16" endSize="8" typeResp="0"
                  quadRespSizeX="800" quadRespSizeY="200" spriteName="data/particles/gfx_spot_01.png" blendType="0"
                  color1R="1" color1G="1" color1B="1" color1A="1" color2R="1" color2G="0.8" color2B="0.4" color2A="1"
                  color3R="1" color3G="0.5" color3B="0" color3A="0" dtColor="0.5" dtAlpha="0.5"/>
    <MovingAandDynamic startAngleMove0="0" startAngleMove1="6.28" startSpeed0="40" startSpeed1="60" posType="1"
                       speedRotation="1"/>
    <GravityAndPhisic gravityForce="5" windDirX="1" windForce="2">
      <collisionList size="3">
        <line size="3"><p x="0" y="500"/><p x="512" y="560"/><p x="1024" y="500"/></line>
        <line size="2"><p x="100" y="0"/><p x="100" y="768"/></line>
        <line size="2"><p x="924" y="0"/><p x="924" y="768"/></line>
      </collisionList>
    </GravityAndPhisic>
  </ParticleEmitter>
</Effect>)";

// What the effect benchmarks share. The members are initialized before the constructor's body
// runs, so the device is already installed when the effect text is put on it.
struct Scene {
    Scene()
    {
        // Comes first in the body, so that a GL context exists before pictures are loaded.
        bench::headlessWindow();
        ofDisableDataPath();
        images.setResourceFolder(std::string(VY_RESOURCES_DIR) + "/");
        images.setDirectory({"1024x768", 1.0f}, 0);
        // The effect exists only under this name on the fake device, so its first parse is
        // measured without the disk.
        device.setFile("particles/rain.ps", kEffect);
    }
    // Declared before pictures, which takes its address and is therefore destroyed first.
    ImageManager images{nullptr, false};
    testsupport::ScopedPictureImages pictures{&images};
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
};

Scene& scene()
{
    static Scene instance;
    return instance;
}

// One unit is one pixel, with the origin at the top left and y growing downwards, so the floor
// lies below the emitter at y 200. Both matrices are reset because glOrthof multiplies the current
// one; without that the projection would compound from frame to frame.
void frameSetup()
{
    glViewport(0, 0, 1024, 768);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, 1024, 768, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
}

// Runs the same effect through either renderer, so the two results differ by the Api type alone.
// The api is declared before the effect and so outlives it.
template <class Api> void particlesFrame(benchmark::State& state)
{
    scene();
    Api api;
    std::unique_ptr<ParticleEffect> effect = ParticleEffect::load("particles/rain.ps", api);
    if (!effect) {
        state.SkipWithError("effect did not load");
        return;
    }
    // Done ahead of the loop, so the burst of spawning is not timed.
    effect->update(1.6f); // spawns the 2,000
    for (auto _ : state) {
        frameSetup();
        effect->update(1.6f);
        effect->draw(api, true);
        // Brings the rasterising into the frame's time instead of leaving it queued.
        glFinish();
    }
    // Should come to 2,000. A lower figure means particles died or were not spawned, and the times
    // are then not comparable.
    std::size_t live = 0;
    for (auto& e : effect->emitters)
        live += e->particles.size();
    state.counters["particles"] = static_cast<double>(live);
}

void BM_ParticlesBatched(benchmark::State& state)
{
    particlesFrame<ParticleBatchedAPI>(state);
}
BENCHMARK(BM_ParticlesBatched)->Unit(benchmark::kMillisecond);

void BM_ParticlesImmediate(benchmark::State& state)
{
    particlesFrame<ParticleOFAPI>(state);
}
BENCHMARK(BM_ParticlesImmediate)->Unit(benchmark::kMillisecond);

void BM_EffectFirstParse(benchmark::State& state)
{
    scene();
    ParticleBatchedAPI api;
    for (auto _ : state) {
        // Without this only the first iteration would parse. The clearing is timed too, as is the
        // destruction of the loaded effect.
        ParticleEffect::clearTemplateCache();
        benchmark::DoNotOptimize(ParticleEffect::load("particles/rain.ps", api));
    }
}
BENCHMARK(BM_EffectFirstParse)->Unit(benchmark::kMicrosecond);

void BM_EffectCachedLoad(benchmark::State& state)
{
    scene();
    ParticleBatchedAPI api;
    // Cleared and loaded once untimed, so the loop finds the effect cached whichever benchmarks
    // ran before.
    ParticleEffect::clearTemplateCache();
    (void)ParticleEffect::load("particles/rain.ps", api);
    for (auto _ : state)
        benchmark::DoNotOptimize(ParticleEffect::load("particles/rain.ps", api));
}
BENCHMARK(BM_EffectCachedLoad)->Unit(benchmark::kMicrosecond);

// Only updates and never draws, so it does without the scene and its window.
void BM_ExportPlaybackStep(benchmark::State& state)
{
    std::string xml = "<Animation><FPS>30</FPS><Frames>";
    // Each of the 200 frames holds three nodes: a with b nested inside it, and c beside them.
    for (int f = 0; f < 200; ++f)
        xml += "<Frame id=\"f" + std::to_string(f) +
               "\"><Node name=\"a\" matrix=\"1 0 0 1 10 10\"><Node name=\"b\" matrix=\"0 1 -1 0 5 5\"/></Node>"
               "<Node name=\"c\" color=\"80ffffff\"/></Frame>";
    xml += "</Frames></Animation>";
    TiXmlDocument document;
    document.Parse(xml.c_str());
    SWFAnim anim("export");
    TiXmlDocument layout;
    // Adds an event at the halfway point, so playback has one to handle as well.
    layout.Parse("<SWFAnim><Event id=\"bench_half\" percent=\"0.5\"/></SWFAnim>");
    anim.loadFromXml("layouts/bench.xml", layout.RootElement());
    anim.loadAnimation("layouts/bench.xml", document.RootElement());
    // Half a frame at the animation's 30 FPS: two steps to a frame, 400 for the 200 frames.
    const ZTime step = ZTime::fromSeconds(1.0 / 60.0);
    for (auto _ : state)
        anim.update(step);
    // Shows 200 when the generated text was read in full.
    state.counters["frames"] = static_cast<double>(anim.getFrames().size());
}
BENCHMARK(BM_ExportPlaybackStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
