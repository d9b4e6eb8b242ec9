#include "AnimationTestSupport.h"

#include "animation/AnimatedImage.h"
#include "animation/SWFAnim.h"
#include "animation/particles/ParticleEffect.h"
#include "animation/particles/ParticleRenderer.h"
#include "animation/particles/ParticleWidget.h"
#include "core/app/FactoryRegistry.h"
#include "core/text/OfUtils.h"
#include "core/time/Random.h"
#include "linux/HostWindow.h"
#include "render/GlContextProvider.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"
#include "support/FakeDevice.h"
#include "support/PixelFrame.h"
#include "support/ScopedPictureImages.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 192;
constexpr float kScale = 0.25f; // 1024 x 768 virtual on 256 x 192 pixels

int differing(const host::Pixels& a, const host::Pixels& b, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += (a.at(x, y) >> 8) != (b.at(x, y) >> 8) ? 1 : 0;
    return count;
}

// The shipped main menu layout with its sparkle and exported animation, drawn headless at
// two moments: both change between the frames, and both draw near where they are placed.
TEST(MainMenuEffects, TheSparkleAndTheExportChangeBetweenFrames)
{
    host::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.headless = true;
    std::unique_ptr<host::HostWindow> window = host::HostWindow::create(options);
    if (!window)
        GTEST_SKIP() << "no GL context";
    window->makeCurrent();
    registerWidgetTypes();
    // The pictures and buttons too: the layout's fly-in would move the screen itself if they
    // were missing.
    registerImageWidgetTypes();
    registerTextAndButtonTypes();
    registerAnimationOnce();
    // The menu's widgets of other libraries stand in as plain ones, for the same reason.
    for (const char* other : {"CloudSyncControl", "MainMenuPromoWidget"})
        FactoryRegistry::instance().registerType<Widget>(other);
    ofDisableDataPath();
    ScalingImage::setContentScaleSource([] { return kScale; });
    Random::seed(19);

    const std::string resources = VY_RESOURCES_DIR;
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    device.addFilesFrom(resources + "/resolution/1024x768/particles", "particles");
    device.addFilesFrom(resources + "/aspect/1024x768/layouts", "layouts");
    XmlDocumentCache::instance().clear();
    ParticleEffect::clearTemplateCache();
    ImageManager images(nullptr, false);
    images.setResourceFolder(resources + "/");
    images.setDirectory({"1024x768", 1.0f}, 0);
    testsupport::ScopedPictureImages pictures(&images);

    host::Pixels first, second, withoutExport;
    {
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(resources + "/aspect/1024x768/layouts/screens/main_menu.xml"));
        Widget screen;
        screen.loadFromXml("layouts/screens/main_menu.xml", document.RootElement());
        auto* sparkle = dynamic_cast<ParticleWidget*>(screen.findChild("Particles"));
        auto* anim = dynamic_cast<SWFAnim*>(screen.findChild("SWFAnim"));
        ASSERT_TRUE(sparkle);
        ASSERT_TRUE(anim);
        sparkle->onLoadResources(false);
        ASSERT_TRUE(sparkle->getEffect());
        ASSERT_EQ(anim->getFrames().size(), 24u);
        screen.onShow();

        auto frame = [&] {
            testsupport::beginPixelFrame(kWidth, kHeight);
            ofEnableAlphaBlending();
            screen.draw();
            glFinish();
            return window->readPixels();
        };
        for (int i = 0; i < 30; ++i)
            screen.update(ZTime::fromSeconds(1.0 / 30.0));
        first = frame();
        for (int i = 0; i < 7; ++i)
            screen.update(ZTime::fromSeconds(1.0 / 30.0));
        second = frame();
        anim->setVisible(false);
        withoutExport = frame();
        screen.onHide();
    }
    ScalingImage::setContentScaleSource(nullptr);
    ParticleEffect::clearTemplateCache();
    XmlDocumentCache::instance().clear();

    // Around the emitter at (512, 80): (128, 20) in pixels, over the title.
    EXPECT_GT(differing(first, second, 108, 0, 148, 60), 10);
    // The export at (830, 540): its nodes lie within about 160 units of it.
    EXPECT_GT(differing(second, withoutExport, 205, 130, 250, 175), 10);
    EXPECT_EQ(differing(second, withoutExport, 0, 0, 160, 192), 0) << "and nowhere else";
    EXPECT_GT(differing(first, second, 205, 130, 250, 175), 10);
    // Far from both, the picture is unchanged.
    EXPECT_EQ(differing(first, second, 10, 100, 60, 150), 0);
}

} // namespace
