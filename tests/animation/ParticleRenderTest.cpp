/*
 * Checks how particles become textured quads and how a widget runs an effect over time. The first
 * tests cover arithmetic and bookkeeping without a window. The HeadlessParticles tests queue quads
 * in a ParticleBatchedAPI, flush them and read the pixels back, so they are skipped when there is
 * no GL context. The ParticleWidgets tests step update by hand on an effect file served by a fake
 * device. The last test loads and draws the shipped effects from both image sets.
 */
#include "AnimationTestSupport.h"
#include "ParticleTestSupport.h"

#include "animation/particles/ParticleRenderer.h"
#include "animation/particles/ParticleWidget.h"
#include "core/text/OfUtils.h"
#include "linux/HostWindow.h"
#include "render/GlContextProvider.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "support/FakeDevice.h"
#include "support/PixelFrame.h"
#include "support/ScopedPictureImages.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>

namespace {

constexpr int kSize = 128;

void expectCorner(const ParticleQuadCorner& corner, float x, float y)
{
    EXPECT_NEAR(corner.x, x, 1e-4f);
    EXPECT_NEAR(corner.y, y, 1e-4f);
}

// For a 4 x 2 quad at angle 0, corners 0 and 2 lie half the width and half the height from the
// centre, (10 - 2, 20 - 1) = (8, 19), while corners 1 and 3 take the two halves swapped. A square
// hides that difference, so the 4 x 2 case pins it.
TEST(ParticleBatching, QuadCornersTurnWithTheAngleAndScaleWithTheContent)
{
    const ParticleQuad flat = ParticleBatchedAPI::makeQuad(10, 20, 4, 2, 0.0f, 1.0f);
    expectCorner(flat.c[0], 8, 19);
    expectCorner(flat.c[1], 11, 18); // (x + m, y - l) with l = 2, m = 1
    expectCorner(flat.c[2], 12, 21);
    expectCorner(flat.c[3], 9, 22);
    // The scale multiplies the centre as well as the size: (10, 20) becomes (20, 40) and the half
    // side 2 becomes 4.
    const ParticleQuad square = ParticleBatchedAPI::makeQuad(10, 20, 4, 4, 0.0f, 2.0f);
    expectCorner(square.c[0], 16, 36);
    expectCorner(square.c[2], 24, 44);
    // A quarter turn moves each corner of a square to the next one.
    const ParticleQuad turned = ParticleBatchedAPI::makeQuad(0, 0, 4, 4, 3.14159265f / 2.0f, 1.0f);
    expectCorner(turned.c[0], 2, -2);
    expectCorner(turned.c[1], 2, 2);
    expectCorner(turned.c[2], -2, 2);
    expectCorner(turned.c[3], -2, -2);
}

TEST(ParticleBatching, ImageNamesLoseTheDataPrefixAndGainTheParticlesFolder)
{
    EXPECT_EQ(ParticleOFAPI::imageNameFor("data/particles/gfx_spot_01.png"), "particles/gfx_spot_01.png");
    EXPECT_EQ(ParticleOFAPI::imageNameFor("gfx_spot_01.png"), "particles/gfx_spot_01.png");
    // The prefix goes as a whole or not at all: this name starts with data/ but not with
    // data/particles/, so it stays intact below the added folder.
    EXPECT_EQ(ParticleOFAPI::imageNameFor("data/gfx.png"), "particles/data/gfx.png");
    ParticleBatchedAPI api;
    std::unique_ptr<ParticleSystemAPI::Image> handle = api.loadImage("data/particles/gfx_spot_01.png", 0);
    auto* ofHandle = dynamic_cast<ParticleOFAPI::OFImage*>(handle.get());
    ASSERT_TRUE(ofHandle);
    EXPECT_EQ(ofHandle->getName(), "particles/gfx_spot_01.png");
    // No picture: a handle all the same, 1 x 1, and nothing is queued for it.
    EXPECT_FALSE(api.isImageLoaded(handle.get()));
    EXPECT_EQ(handle->getHeight(), 1);
    api.drawImage(handle.get(), 5, 5, 4, 4);
    EXPECT_EQ(api.pendingQuads(), 0u);
}

TEST(ParticleBatching, AnOddWidthSpansFromXMinusThreeToXPlusFour)
{
    FixedScreen metrics;
    ScalingImage picture;
    // Queueing needs a picture pointer, not loaded pixels: the ScalingImage is empty and no window
    // exists, yet one quad is stored under this handle.
    ParticleOFAPI::OFImage handle("particles/p.png", &picture);
    ParticleBatchedAPI api;
    api.setColor(1.0f, 0.5f, 0.0f, 1.0f);
    api.drawImage(&handle, 20, 30, 7, 7);
    const std::vector<ParticleQuad>* quads = api.pendingFor(&handle);
    ASSERT_TRUE(quads && quads->size() == 1);
    // The half is cut to a whole number: 7 / 2 = 3, so the left edge is 20 - 3 = 17 and the right
    // edge 17 + 7 = 24.
    expectCorner((*quads)[0].c[0], 17, 27);
    expectCorner((*quads)[0].c[2], 24, 34);
    // R in the lowest byte; 0.5 rounds to 128.
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(&(*quads)[0].color);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 128);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 255);
    api.beginBatch();
    EXPECT_EQ(api.pendingQuads(), 0u);
}

// The count belongs to the whole process, so both acquires are matched by releases; one left over
// would still be counted in later tests.
TEST(ParticleBatching, TheSharedRendererIsCounted)
{
    ParticleBatchedAPI* first = ParticleBatchedAPI::acquireShared();
    ParticleBatchedAPI* second = ParticleBatchedAPI::acquireShared();
    EXPECT_EQ(first, second);
    EXPECT_EQ(ParticleBatchedAPI::sharedReferences(), 2);
    ParticleBatchedAPI::releaseShared();
    ParticleBatchedAPI::releaseShared();
    EXPECT_EQ(ParticleBatchedAPI::sharedReferences(), 0);
}

// Fixture for tests that read real pixels. Members are destroyed in reverse order, so both
// pictures go before the window that holds their GL context; keep m_window above them.
class HeadlessParticles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = testsupport::makeHeadlessWindow(kSize, kSize);
        if (!m_window)
            GTEST_SKIP() << "no GL context";
        m_window->makeCurrent();
        ofDisableDataPath();
        writeParticlePng(m_dir.path() / "white.png", 4, 255, 255, 255);
        writeParticlePng(m_dir.path() / "red.png", 4, 255, 0, 0);
        ASSERT_EQ(m_white.loadImage((m_dir.path() / "white.png").string(), true), 0);
        ASSERT_EQ(m_red.loadImage((m_dir.path() / "red.png").string(), true), 0);
    }

    void clear() { testsupport::beginPixelFrame(kSize, kSize); }

    // Waits for GL to finish drawing before the copy. Red sits in the top byte of a pixel, then
    // green and blue, so the tests shift right by 8 to compare the three colours.
    host::Pixels read()
    {
        glFinish();
        return m_window->readPixels();
    }

    FixedScreen m_metrics;
    std::unique_ptr<host::HostWindow> m_window;
    testsupport::TempDir m_dir;
    ScalingImage m_white;
    ScalingImage m_red;
};

// Quads are collected per picture, so ten white and ten red ones queued in turn cost two draw
// calls, not twenty.
TEST_F(HeadlessParticles, OneDrawPerImageAndFlushAndABlendChangeFlushes)
{
    clear();
    ParticleOFAPI::OFImage white("particles/white.png", &m_white);
    ParticleOFAPI::OFImage red("particles/red.png", &m_red);
    ParticleBatchedAPI api;
    api.beginBatch();
    for (int i = 0; i < 10; ++i) {
        api.drawImage(&white, 10 + i * 10, 10, 4, 4);
        api.drawImage(&red, 10 + i * 10, 30, 4, 4);
    }
    EXPECT_EQ(api.drawCalls(), 0u);
    api.endBatch();
    EXPECT_EQ(api.drawCalls(), 2u);
    api.drawImage(&white, 10, 50, 4, 4);
    // The waiting quad must be drawn under the old mode, so the change flushes it first: 2 + 1 = 3
    // calls.
    api.setBlendMode(1);
    EXPECT_EQ(api.drawCalls(), 3u);
    api.setBlendMode(0);
    EXPECT_EQ(api.drawCalls(), 3u); // nothing pending, nothing drawn
    host::Pixels pixels = read();
    EXPECT_EQ(pixels.at(10, 10) >> 8, 0xffffffu);
    // The last red quad, i = 9, is centred at 10 + 9 * 10 = 100.
    EXPECT_EQ(pixels.at(100, 30) >> 8, 0xff0000u);
    EXPECT_EQ(pixels.at(10, 50) >> 8, 0xffffffu);
    EXPECT_EQ(pixels.at(10, 70) >> 8, 0x000000u);
}

// One draw takes at most 500 quads, so 1,200 split into 500, 500 and 200.
TEST_F(HeadlessParticles, QuadsBeyondFiveHundredOfOneImageAreDrawnInFurtherChunks)
{
    clear();
    ParticleOFAPI::OFImage white("particles/white.png", &m_white);
    ParticleBatchedAPI api;
    api.beginBatch();
    // 1,200 quads of 2 x 2 in rows of 40: the last one lands at the bottom right.
    for (int i = 0; i < 1200; ++i)
        api.drawImage(&white, 2 + (i % 40) * 3, 2 + (i / 40) * 3, 2, 2);
    api.endBatch();
    EXPECT_EQ(api.drawCalls(), 3u);
    host::Pixels pixels = read();
    // The probes stand on both sides of the chunk borders, plus the first and last quad. Quads are
    // 2 wide in steps of 3, so no neighbour can cover for a missing one; quad 1199 sits at (2 + 39
    // * 3, 2 + 29 * 3) = (119, 89).
    for (int i : {0, 499, 500, 999, 1000, 1199})
        EXPECT_EQ(pixels.at(2 + (i % 40) * 3, 2 + (i / 40) * 3) >> 8, 0xffffffu) << "quad " << i;
}

TEST_F(HeadlessParticles, TheQuadColourTintsThePicture)
{
    clear();
    ParticleOFAPI::OFImage white("particles/white.png", &m_white);
    ParticleBatchedAPI api;
    api.beginBatch();
    api.setColor(0.0f, 1.0f, 0.0f, 1.0f);
    // At scale 5 the corners reach about 14 from the centre at any angle, so (10, 10) stays black.
    api.drawImageRotated(&white, 40, 40, 0.5f, 5.0f); // 20 x 20, turned
    api.endBatch();
    host::Pixels pixels = read();
    EXPECT_EQ(pixels.at(40, 40) >> 8, 0x00ff00u);
    EXPECT_EQ(pixels.at(10, 10) >> 8, 0x000000u);
}

// ---- ParticleWidget

const char* kSparkle = "fx/sparkle.ps";

class ParticleWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Parsed effects are cached across tests. Clearing before and after makes this fixture
        // read its own file and leaves nothing of it to the next.
        ParticleEffect::clearTemplateCache();
        device = &testsupport::FakeDevice::install();
        device->setFile(kSparkle, "<Effect>" +
                                      emitterXml("maxParticles=\"100\" timeForGenerate=\"0.01\" "
                                                 "numGenerateParticle=\"1\" minLifeTime=\"0.3\" maxLifeTime=\"0.3\"",
                                                 "partType=\"0\" startSize0=\"2\" startSize1=\"2\" endSize=\"2\"",
                                                 "posType=\"0\"", "") +
                                      "</Effect>");
    }
    void TearDown() override { ParticleEffect::clearTemplateCache(); }

    // Reads through getEffect, so the widget must have loaded its effect and not yet dropped it.
    static std::size_t live(ParticleWidget& widget)
    {
        std::size_t count = 0;
        for (auto& e : widget.getEffect()->emitters)
            count += e->particles.size();
        return count;
    }

    FixedScreen metrics;
    testsupport::FakeDevice* device = nullptr;
};

TEST_F(ParticleWidgets, WithoutAFileNothingIsDrawnAndTheWidgetStays)
{
    registerAnimationOnce();
    TiXmlDocument document;
    document.Parse(R"(<Particles name="p" x="5" y="6" width="50" height="50" localpos="0"/>)");
    std::unique_ptr<ParticleWidget> made = createByName<ParticleWidget>(FactoryRegistry::instance(), "Particles");
    ParticleWidget* widget = made.get();
    ASSERT_TRUE(widget);
    widget->loadFromXml("layouts/screen.xml", document.RootElement());
    // The position comes from the XML but the size does not: width and height say 50, yet the
    // rectangle is 10 x 10.
    EXPECT_EQ(widget->getRect(), ofRectangle(5, 6, 10, 10));
    EXPECT_FALSE(widget->isLocalPos());
    widget->onLoadResources(false);
    EXPECT_EQ(widget->getEffect(), nullptr);
    // A widget with no effect must not be taken for one whose effect has finished.
    for (int i = 0; i < 5; ++i)
        widget->update(ZTime::fromMilliseconds(100));
    EXPECT_FALSE(widget->isMarkedForRemoval());
}

TEST_F(ParticleWidgets, AnEmitTimeRunsOnlyWhileVisibleThenStopsAndRemovesItself)
{
    Widget parent("parent");
    auto* widget = new ParticleWidget("fx");
    widget->setFile(kSparkle);
    widget->setVisible(false);
    widget->setEmitTime(100.0f);
    parent.addChild(widget);
    widget->onLoadResources(false);
    ASSERT_TRUE(widget->getEffect());
    // 250 ms pass, more than the emit time of 100 ms, yet none of it is used up, since the clock
    // stands still while the widget is hidden.
    for (int i = 0; i < 5; ++i)
        widget->update(ZTime::fromMilliseconds(50));
    EXPECT_EQ(widget->getEmitTimeLeft(), ZTime::fromMilliseconds(100));
    EXPECT_EQ(live(*widget), 0u);

    widget->setVisible(true);
    widget->update(ZTime::fromMilliseconds(50));
    EXPECT_GT(live(*widget), 0u);
    // This second 50 ms step uses up the 100 ms. Generating ends, but particles already born live
    // on, so the widget has to stay until they are gone.
    widget->update(ZTime::fromMilliseconds(50));
    EXPECT_TRUE(widget->getEffect()->emitters[0]->particles.size() > 0);
    EXPECT_FALSE(widget->getEffect()->emitters[0]->generating);
    EXPECT_FALSE(widget->isMarkedForRemoval());
    // Ten steps of 50 ms outlast the 0.3 s lifetime; the bound keeps the test from hanging if the
    // mark does not come.
    for (int i = 0; i < 10 && !widget->isMarkedForRemoval(); ++i)
        widget->update(ZTime::fromMilliseconds(50));
    EXPECT_TRUE(widget->getEffect()->isFinished());
    EXPECT_TRUE(widget->isMarkedForRemoval());
    parent.removePendingChildren();
    EXPECT_TRUE(parent.getChildren().empty());
}

// Deactivation waits neither for the 1000 ms to run out nor for particles to die.
TEST_F(ParticleWidgets, DeactivatingATimedWidgetEndsItAtOnce)
{
    ParticleWidget widget("fx");
    widget.setFile(kSparkle);
    widget.setEmitTime(1000.0f);
    widget.onLoadResources(false);
    widget.onDeactivate();
    EXPECT_EQ(widget.getEffect(), nullptr);
    EXPECT_TRUE(widget.isMarkedForRemoval());
}

TEST_F(ParticleWidgets, ShowingAgainStartsEmpty)
{
    ParticleWidget widget("fx");
    widget.setFile(kSparkle);
    widget.onLoadResources(false);
    widget.update(ZTime::fromMilliseconds(100));
    ASSERT_GT(live(widget), 0u);
    // Hiding keeps the particles; the change back to visible is what clears them.
    widget.setVisible(false);
    EXPECT_GT(live(widget), 0u);
    widget.setVisible(true);
    EXPECT_EQ(live(widget), 0u);
}

TEST_F(ParticleWidgets, WorldPositionsStayBehindAMovingWidgetOnlyWithoutLocalpos)
{
    for (bool local : {true, false}) {
        SCOPED_TRACE(local);
        ParticleWidget widget("fx");
        widget.setFile(kSparkle);
        widget.onLoadResources(false);
        // The file says posType 0; this call rewrites it in the emitters already loaded.
        widget.setLocalPos(local);
        EXPECT_EQ(widget.getEffect()->emitters[0]->posType, local ? 0 : 1);
        widget.setPosition(40.0f, 0.0f);
        widget.update(ZTime::fromMilliseconds(10));
        // One 10 ms step bears one particle, so back and front are the same here. The list holds
        // pointers, so the reference stays good when the next particle is added, and 20 ms is well
        // inside the 0.3 s lifetime.
        const Particle& first = *widget.getEffect()->emitters[0]->particles.back();
        widget.setPosition(80.0f, 0.0f);
        widget.update(ZTime::fromMilliseconds(10));
        // The first particle keeps x 40 in the world (absolute) or 0 in the widget (local).
        EXPECT_NEAR(first.x, local ? 0.0f : 40.0f, 1e-3f);
        // New particles go in at the front, so this is the one born after the move to 80.
        const Particle& second = *widget.getEffect()->emitters[0]->particles.front();
        EXPECT_NEAR(second.x, local ? 0.0f : 80.0f, 1e-3f);
    }
}

} // namespace

namespace {

// The shipped effects on both image sets: every file reads, sprites and masks load, and the
// mask points stay inside the mask picture whatever resolution it was loaded at.
TEST_F(HeadlessParticles, ShippedEffectsLoadOnBothImageSets)
{
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    const std::string resources = VY_RESOURCES_DIR;
    for (const auto& [set, upscale] : {std::pair<const char*, float>{"1024x768", 1.0f}, {"512x384", 2.0f}}) {
        SCOPED_TRACE(set);
        // Both sets use the same file names, so a template kept from the first pass could be
        // reused in the second with the wrong pictures.
        ParticleEffect::clearTemplateCache();
        ImageManager images(nullptr, false);
        images.setResourceFolder(resources + "/");
        images.setDirectory({set, upscale}, 0);
        testsupport::ScopedPictureImages pictures(&images);
        device.addFilesFrom(resources + "/resolution/" + set + "/particles", "particles");
        ParticleBatchedAPI api;
        for (const char* file : {"menu_sparkle.ps", "ring_burst.ps", "mask_glow.ps", "bounce_rain.ps"}) {
            SCOPED_TRACE(file);
            std::unique_ptr<ParticleEffect> effect = ParticleEffect::load(std::string("particles/") + file, api);
            ASSERT_TRUE(effect);
            ASSERT_FALSE(effect->emitters.empty());
            for (auto& e : effect->emitters) {
                if (!e->spriteName.empty()) {
                    EXPECT_TRUE(api.isImageLoaded(e->sprite.get())) << e->spriteName;
                }
                // Such an emitter takes its points from a mask picture. They are measured from the
                // middle in logical units, so the limit of 32 either way holds for both sets.
                if (e->typeResp == 2) {
                    ASSERT_FALSE(e->maskPoints.empty());
                    for (const ParticlePoint& p : e->maskPoints) {
                        ASSERT_GE(p.x, -32.0f);
                        ASSERT_LE(p.x, 32.0f);
                        ASSERT_GE(p.y, -32.0f);
                        ASSERT_LE(p.y, 32.0f);
                    }
                }
            }
            for (int i = 0; i < 30; ++i)
                effect->update(3.0f);
            clear();
            // Moves the origin to the middle of the 128 x 128 window, so particles born around
            // zero land in view.
            ofTranslate(64, 64);
            effect->draw(api, true);
        }
        const host::Pixels pixels = read();
        int lit = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                lit += (pixels.at(x, y) >> 8) != 0 ? 1 : 0;
        EXPECT_GT(lit, 20);
        ParticleEffect::clearTemplateCache();
    }
}

} // namespace
