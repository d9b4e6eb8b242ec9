/*
 * Tests particle effects from file to draw call. ParticleEffect::load() parses a file once into a
 * cached template and hands out clones; their emitters spawn particles on update, and draw() sends
 * them to a ParticleAPI. RecordingParticleAPI logs loads and draw calls as text, so the tests
 * compare strings instead of pixels. The template cache is shared by all effects and has to be
 * cleared between tests, and tests that sample random spawns seed the generator first.
 */
#include "ParticleTestSupport.h"
#include "support/TestPaths.h"

#include "core/time/Random.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

// An emitter ready to spawn: long lives, opaque white, no motion unless a test sets it.
std::unique_ptr<ParticleEmitter> quietEmitter()
{
    // A generation time of 0 makes each update spawn numGenerateParticle particles. Equal minimum
    // and maximum lives take chance out of the lifetime, and 0.5 for dtColor puts the middle
    // colour key at half of it. partType 0 draws plain rectangles, so no sprite is needed.
    auto e = std::make_unique<ParticleEmitter>();
    e->maxParticles = 1000;
    e->timeForGenerate = 0.0f;
    e->numGenerateParticle = 1;
    e->minLifeTime = e->maxLifeTime = 100.0f;
    e->dtColor = e->dtAlpha = 0.5f;
    for (float* key : {e->color1, e->color2, e->color3})
        std::fill(key, key + 4, 1.0f);
    e->partType = 0;
    return e;
}

// The template cache outlives a single test, so it is cleared on both sides: before, so that no
// earlier file answers a load, and after, so that nothing from the fake device stays behind.
class ParticleFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ParticleEffect::clearTemplateCache();
        device = &testsupport::FakeDevice::install();
    }
    void TearDown() override { ParticleEffect::clearTemplateCache(); }

    testsupport::FakeDevice* device = nullptr;
    RecordingParticleAPI api;
};

TEST_F(ParticleFiles, AFileIsParsedOnceAndEveryLoadIsAFreshClone)
{
    device->setFile("fx/a.ps",
                    "<Effect mandatory=\"1\">" +
                        emitterXml("name=\"one\" maxParticles=\"7\" numGenerateParticle=\"1\" maxLifeTime=\"5\"",
                                   "spriteName=\"spot.png\"", "", "",
                                   "<collisionList size=\"1\"><l size=\"2\"><p x=\"1\" y=\"2\"/>"
                                   "<p x=\"3\" y=\"4\"/></l></collisionList>") +
                        "</Effect>");
    std::unique_ptr<ParticleEffect> first = ParticleEffect::load("fx/a.ps", api);
    std::unique_ptr<ParticleEffect> second = ParticleEffect::load("fx/a.ps", api);
    ASSERT_TRUE(first && second);
    // Two loads but one read: the second clone comes from the cached template.
    EXPECT_EQ(device->readCount("fx/a.ps"), 1);
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(second->mandatory);
    ASSERT_EQ(second->emitters.size(), 1u);
    const ParticleEmitter& e = *second->emitters[0];
    EXPECT_EQ(e.name, "one");
    EXPECT_EQ(e.maxParticles, 7);
    ASSERT_EQ(e.collisionLines.size(), 1u);
    ASSERT_EQ(e.collisionLines[0].size(), 2u);
    EXPECT_FLOAT_EQ(e.collisionLines[0][1].y, 4.0f);
    EXPECT_TRUE(e.sprite);
    // The template loads its sprite once and each clone its own.
    EXPECT_EQ(std::count(api.loads.begin(), api.loads.end(), "spot.png:0"), 3);

    // Running one clone must not touch the template, so a third load still starts without
    // particles.
    first->emitters[0]->update(0.1f);
    EXPECT_FALSE(first->emitters[0]->particles.empty());
    EXPECT_TRUE(ParticleEffect::load("fx/a.ps", api)->emitters[0]->particles.empty());

    ParticleEffect::clearTemplateCache();
    EXPECT_EQ(ParticleEffect::templateCacheSize(), 0u);
    ASSERT_TRUE(ParticleEffect::load("fx/a.ps", api));
    EXPECT_EQ(device->readCount("fx/a.ps"), 2);
}

// A comment as the first child leaves the effect without emitters although a good one follows. The
// load itself succeeds, and an effect with no emitters counts as finished from the start.
TEST_F(ParticleFiles, ACommentBeforeTheFirstEmitterEndsTheWalk)
{
    device->setFile("fx/c.ps", "<Effect><!-- sparks -->" + emitterXml("", "", "", "") + "</Effect>");
    std::unique_ptr<ParticleEffect> effect = ParticleEffect::load("fx/c.ps", api);
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->emitters.empty());
    EXPECT_TRUE(effect->isFinished());
}

// The broken emitter is dropped without failing the file, and the unknown element after it is
// stepped over, so the walk still reaches "good".
TEST_F(ParticleFiles, AnEmitterLackingASectionIsSkipped)
{
    device->setFile("fx/s.ps", "<Effect><ParticleEmitter><GeneralSettings name=\"broken\"/><VisualParams/>"
                               "<MovingAandDynamic/></ParticleEmitter><Other/>" +
                                   emitterXml("name=\"good\"", "", "", "") + "</Effect>");
    std::unique_ptr<ParticleEffect> effect = ParticleEffect::load("fx/s.ps", api);
    ASSERT_TRUE(effect);
    ASSERT_EQ(effect->emitters.size(), 1u);
    EXPECT_EQ(effect->emitters[0]->name, "good");
}

// Goes through a missing file, one that is cut off and a whole one. Neither failure may leave a
// cache entry, or the third load would not see the repaired file.
TEST_F(ParticleFiles, AFailedReadCachesNothingAndIsTriedAgain)
{
    EXPECT_FALSE(ParticleEffect::load("fx/late.ps", api));
    device->setFile("fx/late.ps", "<Effect><ParticleEmitter>");
    EXPECT_FALSE(ParticleEffect::load("fx/late.ps", api));
    device->setFile("fx/late.ps", "<Effect>" + emitterXml("", "", "", "") + "</Effect>");
    EXPECT_TRUE(ParticleEffect::load("fx/late.ps", api));
    EXPECT_EQ(ParticleEffect::templateCacheSize(), 1u);
}

// Each value lies outside the range its kind accepts, and the emitter keeps what it was
// constructed with: 1, 0, 2 and 1. They are not clamped, as partType 7 would then give the highest
// kind rather than 1.
TEST_F(ParticleFiles, OutOfRangeKindsKeepTheirDefaults)
{
    device->setFile("fx/k.ps", "<Effect>" +
                                   emitterXml("", "partType=\"7\" typeResp=\"3\" blendType=\"-1\" spriteName=\"s\"",
                                              "posType=\"2\"", "") +
                                   "</Effect>");
    std::unique_ptr<ParticleEffect> effect = ParticleEffect::load("fx/k.ps", api);
    ASSERT_TRUE(effect);
    const ParticleEmitter& e = *effect->emitters.at(0);
    EXPECT_EQ(e.partType, 1);
    EXPECT_EQ(e.typeResp, 0);
    EXPECT_EQ(e.blendType, 2);
    EXPECT_EQ(e.posType, 1);
}

// A file asked for 4 million particles a burst (690 MB, 2 s a frame), in as many emitters as
// it liked; bad numbers ("nan", "1x", "inf") were read as they came.
TEST_F(ParticleFiles, CountsFromAFileAreLimitedAndBadNumbersKeepTheirDefaults)
{
    device->setFile("fx/flood.ps",
                    testsupport::readFileBytes(testsupport::dataDir() / "animation" / "particle_flood.ps"));
    std::unique_ptr<ParticleEffect> effect = ParticleEffect::load("fx/flood.ps", api);
    ASSERT_TRUE(effect);
    ASSERT_EQ(effect->emitters.size(), 8u);
    const ParticleEmitter& e = *effect->emitters.at(0);
    EXPECT_EQ(e.maxParticles, 1000);
    EXPECT_EQ(e.numGenerateParticle, 1000);
    EXPECT_EQ(e.posX, 0.0f);
    EXPECT_EQ(e.posY, 0.0f);
    EXPECT_EQ(e.startSize0, 0.0f);
    // A burst is as large as the cap, so one update may fill an emitter completely; eight emitters
    // then hold 8000 particles at most.
    effect->update(0.1f);
    std::size_t alive = 0;
    for (const auto& emitter : effect->emitters)
        alive += emitter->particles.size();
    EXPECT_LE(alive, 8u * 1000u);
}

// ---- spawns

TEST(ParticleSpawn, ABoxOfTenSpawnsXInMinusFiveToFive)
{
    // The fixed seed makes the samples repeatable. A box of 10 by 4 is centred on the origin and
    // half open, so x lies in [-5, 5) and y in [-2, 2).
    Random::seed(7);
    auto e = quietEmitter();
    e->quadRespSizeX = 10.0f;
    e->quadRespSizeY = 4.0f;
    float low = 100.0f, high = -100.0f;
    for (int i = 0; i < 5000; ++i) {
        Particle p(e.get());
        p.spawn();
        low = std::min(low, p.x);
        high = std::max(high, p.x);
        ASSERT_GE(p.y, -2.0f);
        ASSERT_LT(p.y, 2.0f);
    }
    EXPECT_GE(low, -5.0f);
    EXPECT_LT(high, 5.0f);
    // The outer 0.1 on each side is 1% of the width, so 5000 spawns are sure to reach it in
    // practice; this catches a box that is too narrow.
    EXPECT_LT(low, -4.9f);
    EXPECT_GT(high, 4.9f);
}

// Spawn angles end at 6.28, a little short of a full turn of about 6.28319. Over a full turn, some
// fifteen of the 40000 samples would land above 6.2805, so a count of zero shows the gap.
TEST(ParticleSpawn, CircleAnglesStayBelowSixPointTwoEight)
{
    Random::seed(11);
    auto e = quietEmitter();
    e->typeResp = 1;
    e->sphereRespRad = 1000.0f;
    int nearTop = 0;
    for (int i = 0; i < 40000; ++i) {
        Particle p(e.get());
        p.spawn();
        const float radius = std::hypot(p.x, p.y);
        ASSERT_LE(radius, 1000.0f + 1e-3f);
        // Close to the centre, rounding in x and y shifts the recovered angle too much to judge
        // such a narrow gap.
        if (radius < 100.0f)
            continue;
        float angle = std::atan2(p.y, p.x);
        // atan2 gives angles from -pi to pi; the negative half is moved up so that the range runs
        // from 0 to a full turn.
        if (angle < 0.0f)
            angle += 2.0f * kPi;
        if (angle > 6.2805f)
            ++nearTop;
        if (angle > 6.27f)
            continue;
    }
    EXPECT_EQ(nearTop, 0);
}

// A pixel of the copy is scaled to the picture's 8 x 4 units, rounded down, and taken relative to
// the centre (4, 2). The last pixel gives (7, 3) - (4, 2) = (3, 1) at the same size. Upscaled,
// (15, 7) halves to (7, 3) and ends in the same place. Reduced, (3, 1) doubles to (6, 2) and gives
// (2, 0).
TEST(ParticleSpawn, MaskPointsComeFromTheCopyInVirtualUnits)
{
    struct Case {
        const char* name;
        int columns;
        int rows;
        float x, y;
    };
    // The picture is 8 x 4 virtual units; its copy may be at twice or half that resolution.
    for (const Case& c : {Case{"same", 8, 4, 3, 1}, Case{"upscaled", 16, 8, 3, 1}, Case{"reduced", 4, 2, 2, 0}}) {
        SCOPED_TRACE(c.name);
        RecordingParticleAPI api;
        api.maskFactory = [&] {
            auto image = std::make_unique<FakeParticleImage>(8, 4);
            image->columns = c.columns;
            image->rows = c.rows;
            image->pixels.assign(static_cast<std::size_t>(c.columns * c.rows * 4), 0);
            // The last pixel only is opaque.
            std::fill(image->pixels.end() - 4, image->pixels.end(), 255);
            return image;
        };
        ParticleEmitter e;
        e.loadSpawnMask("mask.png", api);
        ASSERT_EQ(e.maskPoints.size(), 1u);
        EXPECT_FLOAT_EQ(e.maskPoints[0].x, c.x);
        EXPECT_FLOAT_EQ(e.maskPoints[0].y, c.y);
        // The 1 after the colon marks a load for a mask; sprites are logged with 0.
        EXPECT_EQ(api.loads.back(), "mask.png:1");
    }
}

TEST(ParticleSpawn, MaskWithoutPixelsOrBelowEightBitsIsEmptyAndSpawnsAtTheOrigin)
{
    RecordingParticleAPI api;
    api.maskFactory = [] {
        auto image = std::make_unique<FakeParticleImage>(2, 2);
        // The bytes are all 255, so any pixel that was read would become a spawn point. Only the
        // depth of 4 bits keeps the list empty.
        image->bpp = 4;
        image->columns = image->rows = 2;
        image->pixels.assign(8, 255);
        return image;
    };
    auto e = quietEmitter();
    // Kind 2 spawns on mask points; with none to choose from, the particle has to stay at the
    // origin.
    e->typeResp = 2;
    e->loadSpawnMask("mask.png", api);
    EXPECT_TRUE(e->maskPoints.empty());
    Particle p(e.get());
    p.spawn();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
}

// Angles turn anticlockwise on a screen whose y grows downwards, so the sine is subtracted: 10 * 1
// s at pi / 2 gives y = -10. x is compared with a tolerance because the cosine of a float pi / 2
// is not exactly 0.
TEST(ParticleSpawn, DirectionHalfPiMovesTowardsSmallerY)
{
    auto e = quietEmitter();
    e->startAngleMove0 = kPi / 2.0f;
    e->startSpeed0 = 10.0f;
    Particle p(e.get());
    p.spawn();
    p.update(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, -10.0f, 1e-4f);
}

// ---- emitter

TEST(ParticleEmitterUpdate, GenerationsDropTheTimerRemainder)
{
    auto e = quietEmitter();
    e->timeForGenerate = 0.5f;
    std::vector<std::size_t> counts;
    // The timer reads 0.3 on the first frame and 0.6 on the second, which passes 0.5 and spawns
    // one particle. The third frame falls short again and the fourth spawns the next.
    for (int frame = 0; frame < 4; ++frame) {
        e->update(0.3f);
        counts.push_back(e->particles.size());
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 1, 1, 2})); // at 0.6 s and 1.2 s
}

TEST(ParticleEmitterUpdate, AGenerationThatWouldPassTheCapSpawnsNothing)
{
    auto e = quietEmitter();
    e->maxParticles = 10;
    e->numGenerateParticle = 4;
    e->update(0.1f);
    e->update(0.1f);
    ASSERT_EQ(e->particles.size(), 8u);
    // 8 + 4 would pass the cap of 10, so the whole generation is left out instead of being cut to
    // the 2 that fit. The long lives make sure the count does not drop for another reason.
    e->update(0.1f);
    EXPECT_EQ(e->particles.size(), 8u);
    // Now there is plenty of room, but a generation of zero adds nothing.
    e->numGenerateParticle = 0;
    e->maxParticles = 100;
    e->update(0.1f);
    EXPECT_EQ(e->particles.size(), 8u);
}

// Half of a one-second life lies between two keys, so red changes by 2 per second: 1 - 0.499 * 2 =
// 0.002, then 0.002 + 0.5 * 2 = 1.002, which is held at 1. The last step takes the age past 1 s
// and ends the particle.
TEST(ParticleEmitterUpdate, ColourRampFallsAndRisesWithinItsKeys)
{
    auto e = quietEmitter();
    e->minLifeTime = e->maxLifeTime = 1.0f;
    e->color1[0] = 1.0f;
    e->color2[0] = 0.0f;
    e->color3[0] = 1.0f;
    Particle p(e.get());
    p.spawn();
    p.update(0.499f, 0.0f, 0.0f);
    EXPECT_NEAR(p.r, 0.002f, 1e-4f);
    p.update(0.5f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(p.r, 1.0f); // 1.002 stops at color3
    p.update(0.25f, 0.0f, 0.0f);
    EXPECT_FALSE(p.alive);

    // Steps longer than a half stop at the key they head for.
    Particle q(e.get());
    q.spawn();
    // The age after the step chooses the half: at 0.6 red is already rising, and 1 + 0.6 * 2 = 2.2
    // is held at 1.
    q.update(0.6f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(q.r, 1.0f);
    // With a last key of -1 red falls in both halves: 1 - 0.8 = 0.2, then 0.2 - 0.55 * 2 = -0.9.
    // The limit is the key itself, not 0.
    e->color3[0] = -1.0f;
    Particle down(e.get());
    down.spawn();
    down.update(0.4f, 0.0f, 0.0f);
    EXPECT_NEAR(down.r, 0.2f, 1e-4f);
    down.update(0.55f, 0.0f, 0.0f);
    EXPECT_NEAR(down.r, -0.9f, 1e-4f);
}

// On a hit the particle stays where it was for that step, loses its own speed and gravity speed,
// and continues with the bounce velocity alone: 100 down becomes 75 up, so the next 0.1 s moves it
// by -7.5.
TEST(ParticleEmitterUpdate, AFallOntoAHorizontalLineBouncesUpAtThreeQuartersOfTheSpeed)
{
    auto e = quietEmitter();
    e->startAngleMove0 = -kPi / 2.0f; // straight down
    e->startSpeed0 = 100.0f;
    e->gravityForce = 1.0f;
    e->collisionLines.push_back({{-50.0f, 5.0f}, {50.0f, 5.0f}});
    Particle p(e.get());
    p.spawn();
    p.update(0.1f, 0.0f, 0.0f); // 10 down would cross y = 5
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.speed, 0.0f);
    EXPECT_EQ(p.gravitySpeed, 0.0f);
    EXPECT_NEAR(p.bounceX, 0.0f, 1e-3f);
    EXPECT_NEAR(p.bounceY, -75.0f, 1e-3f);
    p.update(0.1f, 0.0f, 0.0f);
    EXPECT_NEAR(p.y, -7.5f, 1e-3f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);

    // The flag is read through the emitter, and a new particle repeats the same fall because the
    // first one has already bounced.
    e->destroyForCollision = true;
    Particle dies(e.get());
    dies.spawn();
    dies.update(0.1f, 0.0f, 0.0f);
    EXPECT_FALSE(dies.alive);
}

// Stopping is not enough to finish an effect, as its remaining particles still count. The one
// spawned by the first update has a life of 0.5, yet the effect is still unfinished after the next
// update of 10 and is finished only after the one that follows.
TEST(ParticleEmitterUpdate, StopLetsParticlesRunOutThenTheEffectIsFinished)
{
    ParticleEffect effect;
    effect.emitters.push_back(quietEmitter());
    effect.emitters[0]->minLifeTime = effect.emitters[0]->maxLifeTime = 0.5f;
    effect.update(10.0f);
    EXPECT_FALSE(effect.isFinished());
    effect.stop();
    effect.update(10.0f);
    EXPECT_FALSE(effect.isFinished());
    effect.update(50.0f);
    EXPECT_TRUE(effect.isFinished());
}

// ---- drawing through a recording interface

struct DrawFixture {
    DrawFixture(int blendType)
    {
        auto e = quietEmitter();
        e->blendType = blendType;
        effect.emitters.push_back(std::move(e));
    }
    ParticleEmitter& emitter() { return *effect.emitters[0]; }
    ParticleEffect effect;
    RecordingParticleAPI api;
};

// Blend type 2 draws each particle twice, once in each mode. Types 1 and 2 put mode 0 back before
// the batch ends, so later drawing does not inherit mode 1. The "end" and "begin" at the close
// hand the caller a freshly opened batch.
TEST(ParticleDrawing, BlendPassesEndInAlpha)
{
    struct Case {
        int blendType;
        std::vector<std::string> calls;
    };
    const std::string color = "color 1 1 1 1";
    const std::string rect = "rect 0 0 0 0";
    for (const Case& c :
         {Case{0, {"begin", "blend 0", color, rect, "end", "begin"}},
          Case{1, {"begin", "blend 1", color, rect, "blend 0", "end", "begin"}},
          Case{2, {"begin", "blend 0", color, rect, "blend 1", color, rect, "blend 0", "end", "begin"}}}) {
        SCOPED_TRACE(c.blendType);
        DrawFixture f(c.blendType);
        f.effect.update(1.0f);
        f.effect.draw(f.api, true);
        EXPECT_EQ(f.api.calls, c.calls);
    }
}

TEST(ParticleDrawing, NewestFirstEmittersLastToFirstAndOnlyWhenAsked)
{
    ParticleEffect effect;
    for (float x : {100.0f, 200.0f}) {
        auto e = quietEmitter();
        e->blendType = 0;
        e->posType = 0;
        e->posX = x;
        effect.emitters.push_back(std::move(e));
    }
    effect.update(1.0f);
    // Marks the older particle of the first emitter, so that it can be told from the one the next
    // update adds: they draw at 101 and 100.
    effect.emitters[0]->particles.front()->x = 1.0f;
    effect.update(1.0f); // a second, newer particle at x 0 on each emitter
    RecordingParticleAPI api;
    // With false the batch is still closed and reopened, but no particle is drawn. The log is not
    // cleared afterwards, so the rectangles counted below all come from the second call.
    effect.draw(api, false);
    EXPECT_EQ(api.calls, (std::vector<std::string>{"begin", "end", "begin"}));
    effect.draw(api, true);
    std::vector<std::string> rects;
    for (const std::string& call : api.calls)
        if (call.rfind("rect", 0) == 0)
            rects.push_back(call);
    EXPECT_EQ(rects,
              (std::vector<std::string>{"rect 200 0 0 0", "rect 200 0 0 0", "rect 100 0 0 0", "rect 101 0 0 0"}));
}

// Position and size are rounded first, then half the size is taken off in whole numbers. For 2.5,
// -2.5 and size 5, that is 3 - 2 = 1 and -3 - 2 = -5. For -0.5, 0.5 and size 3, it is -1 - 1 = -2
// and 1 - 1 = 0.
TEST(ParticleDrawing, PositionsAndSizesRoundHalvesAwayFromZero)
{
    struct Case {
        float x, y, size;
        std::string call;
    };
    for (const Case& c : {Case{2.5f, -2.5f, 5.0f, "rect 1 -5 5 5"}, Case{2.4f, -2.4f, 4.5f, "rect 0 -4 5 5"},
                          Case{-0.5f, 0.5f, 3.0f, "rect -2 0 3 3"}}) {
        DrawFixture f(0);
        Particle p(&f.emitter());
        p.spawn();
        p.x = c.x;
        p.y = c.y;
        p.size = c.size;
        p.draw(f.api, 0.0f, 0.0f);
        EXPECT_EQ(f.api.calls.back(), c.call);
    }
}

TEST(ParticleDrawing, SpritesStripsRotationAndTheRectangleFallback)
{
    RecordingParticleAPI api;
    auto e = quietEmitter();
    e->partType = 2;
    e->setSprite("strip.png", api); // height 16
    e->numAnimFrame = 4;
    ASSERT_EQ(e->partType, 2);
    Particle p(e.get());
    p.spawn();
    p.x = 10.0f;
    p.y = 20.0f;
    p.size = 8.0f;
    // Strip cells are square with the sprite's height as their side. Frame 2.7 is cut to 2, so the
    // source starts at 2 * 16 = 32.
    p.frame = 2.7f;
    p.draw(api, 0.0f, 0.0f);
    EXPECT_EQ(api.calls.back(), "image 10 20 8 8 from 32 0 16 16");
    // 4.2 is past the last of 4 frames, so drawing starts again at cell 0 and also resets the
    // particle's frame.
    p.frame = 4.2f;
    p.draw(api, 0.0f, 0.0f);
    EXPECT_EQ(api.calls.back(), "image 10 20 8 8 from 0 0 16 16");
    EXPECT_EQ(p.frame, 0.0f);
    // A rotated sprite is drawn by scale instead of target size: 8 / 16 = 0.5.
    p.angle = 1.5f;
    p.draw(api, 0.0f, 0.0f);
    EXPECT_EQ(api.calls.back(), "rotated 10 20 1.5 0.5");

    // A sprite that fails to load turns the emitter back to rectangles. These ignore the angle
    // still set and start at the corner, 10 - 4 and 20 - 4, whereas the sprite calls above
    // received the centre.
    api.missing = true;
    e->setSprite("gone.png", api);
    EXPECT_EQ(e->partType, 0);
    p.draw(api, 0.0f, 0.0f);
    EXPECT_EQ(api.calls.back(), "rect 6 16 8 8");
}

} // namespace
