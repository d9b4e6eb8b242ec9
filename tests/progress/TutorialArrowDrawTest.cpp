// The tutorial arrows drawn headless from our layouts and pictures: each points at its target
// from the side its direction gives, with its text in a bubble; the shop's light arrow after
// the light ran out, gone after a tap on the entry's buy button.
#include "../game/GameFlowFixture.h"
#include "../render/FontTestSupport.h"

#include "animation/ActionLoader.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/ConfigKeys.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "game/ConditionTypes.h"
#include "game/LightEconomy.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "linux/HostWindow.h"
#include "play/PlayRegistration.h"
#include "progress/ProgressRegistration.h"
#include "progress/tutorial/GlowTutorialTwoAHalf.h"
#include "progress/tutorial/TutorialArrow.h"
#include "progress/tutorial/TutorialPopup.h"
#include "render/GlContextProvider.h"
#include "render/font/FontManager.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/RectWidget.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"
#include "screens/Layout.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"
#include "screens/ScreenTypes.h"
#include "support/FakeDevice.h"
#include "support/FakeGameFlowServices.h"
#include "support/FakeGoodsServices.h"
#include "support/FakeProgressServices.h"
#include "support/FakeWidgetServices.h"
#include "support/PixelFrame.h"
#include "support/ScopedPictureImages.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// The frame size, the 1024 x 768 virtual size set in SetUp and kScale belong together: 512 / 1024
// and 384 / 768 are both 0.5. Change one alone and the colour samples land beside what was drawn.
constexpr int kWidth = 512;
constexpr int kHeight = 384;
// The 1024 x 768 virtual screen on 512 x 384 pixels.
constexpr float kScale = 0.5f;
// At 60 frames a second, ten frames in run() advance the screen by about 167 ms.
constexpr ZTime kFrame = ZTime::fromMilliseconds(1000.0 / 60.0);

struct Rgb {
    int r, g, b;
};

// Takes virtual coordinates, scales them and cuts the fraction off, so (512, 384) reads pixel
// (256, 192). Red sits in the top byte of the pixel and the lowest byte is dropped. The point is
// not clamped here, so callers must pass one that lies on the screen.
Rgb rgbAt(const host::Pixels& pixels, float vx, float vy)
{
    const std::uint32_t p = pixels.at(static_cast<int>(vx * kScale), static_cast<int>(vy * kScale));
    return {static_cast<int>(p >> 24 & 0xFF), static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF)};
}

// Counts the pixels of a virtual rectangle that pass the test. The right and bottom edges are
// excluded: x from 0 to 42 covers the 21 columns 0 to 20.
template <class Test> int count(const host::Pixels& pixels, float x0, float y0, float x1, float y1, Test test)
{
    int n = 0;
    // Both loops are clamped to the frame, so a rectangle that hangs over an edge counts only its
    // visible part, and one wholly outside counts 0.
    for (int y = std::max(0, static_cast<int>(y0 * kScale)); y < std::min(kHeight, static_cast<int>(y1 * kScale)); ++y)
        for (int x = std::max(0, static_cast<int>(x0 * kScale)); x < std::min(kWidth, static_cast<int>(x1 * kScale));
             ++x) {
            const std::uint32_t p = pixels.at(x, y);
            n += test(Rgb{static_cast<int>(p >> 24 & 0xFF), static_cast<int>(p >> 16 & 0xFF),
                          static_cast<int>(p >> 8 & 0xFF)})
                     ? 1
                     : 0;
        }
    return n;
}

// The arrow's fill, from yellow at the tip to orange at the tail.
bool orange(Rgb c)
{
    // The limit on blue keeps the parchment out, since pale() needs more than 140; the one on red
    // keeps out the blue target and the dark backdrop.
    return c.r > 200 && c.g > 90 && c.b < 100;
}
// The bubble's parchment.
bool pale(Rgb c)
{
    // The upper limit on blue keeps pure white from passing as parchment.
    return c.r > 225 && c.g > 205 && c.b > 140 && c.b < 235;
}
// The text's dark brown on the bubble.
bool ink(Rgb c)
{
    // Near-black passes too, including plainScreen's backdrop of 16, 16, 24, so a count of ink
    // means text only where something light lies behind it.
    return c.r < 150 && c.g < 110 && c.b < 80;
}

// The application's screen registry, for the arrows' aspect rules.
class Screens : public ScreenServices {
public:
    // Registers itself for as long as it lives and clears the registration on destruction, so the
    // global pointer does not outlive the object.
    Screens() { setScreenServices(this); }
    ~Screens() override { setScreenServices(nullptr); }
    LayoutManager* layoutManager() override { return &layouts; }
    LayoutManager layouts;
};

// Runs real layouts on a headless window with fake device and services. A test puts a screen in
// place, either through plainScreen() or from the layout manager, advances it with run(), and
// judges the pixels that frame() returns.
class TutorialArrowDraw : public testing::Test {
protected:
    // The order matters: widget and screen factories come before any layout is read, device files
    // before the objects that load them, and the application before the paths asked of it.
    void SetUp() override
    {
        window = testsupport::makeHeadlessWindow(kWidth, kHeight);
        if (!window)
            GTEST_SKIP() << "no GL context";
        FactoryRegistry& registry = FactoryRegistry::instance();
        registerWidgetTypes();
        registerImageWidgetTypes();
        registerTextAndButtonTypes();
        registerAnimationFactories(registry);
        registerScreenTypes(registry);
        registerConditionTypes();
        registerGoodsTypes();
        registerPlayTypes();
        registerProgressTypes();
        ofDisableDataPath();
        widgets.contentScale = 1.0f;
        widgets.virtualWidth = 1024.0f;
        widgets.virtualHeight = 768.0f;

        const std::string resources = VY_RESOURCES_DIR;
        // The first folders are mounted under their full resource path, which is also the
        // application's resource folder, while the data folder is mounted under the relative name
        // "data".
        device = &testsupport::FakeDevice::install();
        for (const char* folder : {"aspect", "localization", "shop", "resolution"})
            device->addFilesFrom(resources + "/" + folder, resources + "/" + folder);
        device->addFilesFrom(resources + "/data", "data");
        // The cache is shared by the whole process, so documents read by an earlier test must not
        // carry over.
        XmlDocumentCache::instance().clear();
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setResourceFolder(resources);
        application->setAspectFolder("1024x768");
        application->setDocumentsFolder("docs");
        application->createConfig();
        images.setResourceFolder(resources + "/");
        images.setDirectory({"1024x768", 1.0f}, 0);

        localization = std::make_unique<Localization>(application->resourcePath("localization"), "EN");
        localization->setLanguage("EN", charset);
        Localization::setInstance(localization.get());
        // Five font names over one font file, differing in line height and size: "Title" gets 38
        // and 30. A failed assertion leaves SetUp at once, and TearDown still runs.
        for (const auto& [name, lineHeight, size] : {std::tuple{"Title", 38, 30},
                                                     {"Body", 24, 18},
                                                     {"Small", 18, 14},
                                                     {"Button", 26, 20},
                                                     {"Caption", 20, 16}})
            ASSERT_NE(fonts.loadFont(name, fonttest::fontFile(), lineHeight, static_cast<float>(size), mapper.table),
                      nullptr);
        FontManager::setInstance(&fonts);
        CommodityManager::setInstance(&goods);
        goods.readCommodities(application->resourcePath("shop/commodities.xml"));
        ASSERT_TRUE(screens.layouts.loadConfig(application->aspectPath("layouts.xml")));
    }

    // googletest calls this even when SetUp skipped or failed, so screen and application may still
    // be null here.
    void TearDown() override
    {
        // Arrows go first, while the screen and the target widget they were shown on still exist.
        popup.hideAll();
        if (screen != nullptr)
            screen->onHide();
        widgets.currentLayout = nullptr;
        // Layouts acquired by a test are dropped while the fonts, texts and application they were
        // built with are still in place.
        screens.layouts.purgeAllExcept(nullptr);
        own.reset();
        FontManager::setInstance(nullptr);
        Localization::setInstance(nullptr);
        goods.clear();
        CommodityManager::setInstance(nullptr);
        XmlDocumentCache::instance().clear();
        // The global pointer is cleared before the object behind it is destroyed.
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }

    // A dark screen with a blue target.
    Widget* plainScreen(const ofRectangle& target)
    {
        // Assigning own destroys the previous plain screen, so pointers to its widgets, including
        // a target returned earlier, end here.
        own = std::make_unique<Widget>("screen");
        own->setRect(ofRectangle(0, 0, 1024, 768));
        auto back = std::make_unique<RectWidget>();
        back->setRect(ofRectangle(0, 0, 1024, 768));
        back->setColor(0xFF101018u);
        own->addOwnedChild(std::move(back), 0);
        auto box = std::make_unique<RectWidget>();
        box->setName("target");
        box->setRect(target);
        // Red 32, green 80, blue 192: this meets the test's check ahead of the tip, blue above 150
        // and red below 80, and is neither orange nor pale.
        box->setColor(0xFF2050C0u);
        Widget* made = own->addOwnedChild(std::move(box), 10);
        screen = own.get();
        widgets.currentLayout = screen;
        screen->onShow();
        screen->onActivate();
        return made;
    }
    // Needs a current screen; each step is one update of kFrame, without drawing.
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            screen->update(kFrame);
    }
    // Draws the screen in virtual coordinates scaled down to the window, and waits for GL to
    // finish before reading the pixels back.
    host::Pixels frame(const char* shot = nullptr)
    {
        testsupport::beginPixelFrame(kWidth, kHeight);
        ofEnableAlphaBlending();
        ofPushMatrix();
        ofScale(kScale, kScale);
        screen->draw();
        ofPopMatrix();
        glFinish();
        host::Pixels pixels = window->readPixels();
        // A picture is written only when the environment variable is set and the caller names a
        // shot. EXPECT is used because ASSERT cannot return from a function that yields a value.
        if (const char* dir = std::getenv("VY_SCREENSHOT_DIR"); dir != nullptr && shot != nullptr)
            EXPECT_TRUE(host::writePng(std::string(dir) + "/" + shot, pixels));
        return pixels;
    }

    // Members are destroyed in reverse order, so the window, declared first, outlives the images,
    // fonts and layouts below it.
    std::unique_ptr<host::HostWindow> window;
    testsupport::FakeWidgetServices widgets;
    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    ImageManager images{nullptr, false};
    testsupport::ScopedPictureImages pictures{&images};
    CharsetRetriever charset;
    std::unique_ptr<Localization> localization;
    fonttest::Mapper mapper{uniMapper::defaultCharset()};
    FontManager fonts;
    CommodityManager goods;
    testsupport::FakeGoodsServices goodsServices;
    testsupport::FakeProgressServices progress;
    Screens screens;
    LightEconomyOverride economy{true};
    std::unique_ptr<Widget> own;
    // Not owning: points either at own or at a layout held by the layout manager.
    Widget* screen = nullptr;
    TutorialPopup popup;
};

TEST_F(TutorialArrowDraw, EachArrowPointsAtItsTargetWithItsText)
{
    const struct {
        const char* name;
        int direction;
        // Where the arrow points, y down.
        float px, py;
    } cases[] = {
        {"left", TutorialPopup::kLeft, -1, 0},
        {"right", TutorialPopup::kRight, 1, 0},
        {"up", TutorialPopup::kUp, 0, -1},
        {"down", TutorialPopup::kDown, 0, 1},
        {"down_left", TutorialPopup::kDownLeft, -1, 1},
        {"up_right", TutorialPopup::kUpRight, 1, -1},
        {"right_down", TutorialPopup::kRightDown, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The target spans 362 to 662 by 284 to 484, centred on the screen, which leaves room on
        // every side for an arrow and its bubble.
        plainScreen(ofRectangle(362, 284, 300, 200));
        // "TUT_GLOW_END_SECOND_SHOP" is one of our texts.
        popup.showAtWidget("arrow", GlowTutorialTwoAHalf::kText, c.direction, screen->findChild("target"),
                           ofPoint(0, 0, 0));
        TutorialArrow* arrow = popup.findArrow("arrow");
        ASSERT_NE(arrow, nullptr);
        run(10);
        host::Pixels pixels = frame((std::string("tutorial_arrow_") + c.name + ".png").c_str());

        // Diagonals are brought to length 1 so that the distances below mean the same for each
        // case. For "down_left" the unit vector is about (-0.71, 0.71), and 30 units behind the
        // tip is 21 right and 21 up.
        const float norm = std::hypot(c.px, c.py);
        const float ux = c.px / norm;
        const float uy = c.py / norm;
        const ofPoint tip = arrow->getPosition();
        // The shaft lies behind the tip, the target's blue before it.
        EXPECT_TRUE(orange(rgbAt(pixels, tip.x - ux * 30, tip.y - uy * 30)));
        EXPECT_TRUE(orange(rgbAt(pixels, tip.x - ux * 10, tip.y - uy * 10)));
        const Rgb ahead = rgbAt(pixels, tip.x + ux * 20, tip.y + uy * 20);
        EXPECT_GT(ahead.b, 150);
        EXPECT_LT(ahead.r, 80);

        // The text in its bubble.
        Widget* bubble = arrow->findChild("bubble");
        ASSERT_NE(bubble, nullptr);
        // The bubble's rectangle is relative to the arrow's position, hence the tip added to it.
        const ofRectangle& b = bubble->getRect();
        const float left = tip.x + b.x;
        const float top = tip.y + b.y;
        // Virtual area turned into pixels, a quarter of it: a bubble of 200 x 80 gives 4000, of
        // which more than half must be parchment.
        const int area = static_cast<int>(b.width * b.height * kScale * kScale);
        EXPECT_GT(count(pixels, left, top, left + b.width, top + b.height, pale), area / 2);
        EXPECT_GT(count(pixels, left, top, left + b.width, top + b.height, ink), 30);

        popup.hideAll();
        run(1);
        EXPECT_EQ(count(pixels = frame(), 0, 0, 1024, 768, orange), 0);
        screen->onHide();
        // Already hidden, so TearDown must not hide it again; own keeps the widget until the next
        // case replaces it.
        screen = nullptr;
    }
}

TEST_F(TutorialArrowDraw, TheShopPointsAtTheLightUntilItsEntryIsTapped)
{
    // Both values are set before the shop is acquired and shown; the count starts at 1 so that
    // showing the arrow can be seen to raise it to 2.
    application->getConfig()->setULong(cfg::kInitgameParamsLightType, 1);
    application->getConfig()->setULong(cfg::kGlowEndCount, 1);
    screen = screens.layouts.acquire("Shop");
    ASSERT_NE(screen, nullptr);
    widgets.currentLayout = screen;
    screen->onShow();
    screen->onActivate();
    screen->update(ZTime::zero);
    run(10);
    EXPECT_EQ(application->getConfig()->getULong(cfg::kGlowEndCount), 2u);
    host::Pixels pixels = frame("shop_light_arrow.png");

    // The arrow at the left part of the entry "light1", at its middle height, pointing right.
    Widget* light1 = screen->findChild("light1", true);
    ASSERT_NE(light1, nullptr);
    const ofPoint entry = light1->getWorldMatrix().apply(ofPoint(0, 0, 0));
    auto* arrow = dynamic_cast<TutorialArrow*>(screen->findChild(GlowTutorialTwoAHalf::kArrowId, true));
    ASSERT_NE(arrow, nullptr);
    // A copy, so the position still serves for the checks after the tap has removed the arrow.
    const ofPoint tip = arrow->getPosition();
    EXPECT_NEAR(tip.y, entry.y + 44, 1);
    // 940 / 2.2 is about 427.3, so the tip is expected some 42.7 right of the entry's left edge,
    // give or take 7.
    EXPECT_NEAR(tip.x, entry.x + 470 - 940 / 2.2, 7);
    // The arrow's tail left of the list, the text in its bubble above the entry.
    const auto tail = [&](const host::Pixels& shot) { return count(shot, 0, tip.y - 6, 42, tip.y + 6, orange); };
    // The strip is 21 columns by about 6 rows of pixels, so more than 10 orange ones is a modest
    // demand.
    EXPECT_GT(tail(pixels), 10);
    EXPECT_GT(count(pixels, 0, tip.y - 110, 260, tip.y - 30, ink), 30);

    // A tap on the entry's buy button.
    const ofPoint buy(entry.x + 720 + 100, entry.y + 14 + 28);
    ASSERT_TRUE(screen->touchDown(buy));
    screen->touchUp(buy);
    // The arrow pointer from above must not be used after this update; the arrow is looked up
    // again by its id.
    run(1);
    pixels = frame("shop_light_arrow_gone.png");
    EXPECT_EQ(screen->findChild(GlowTutorialTwoAHalf::kArrowId, true), nullptr);
    EXPECT_EQ(tail(pixels), 0);
    EXPECT_EQ(count(pixels, 0, tip.y - 110, 260, tip.y - 30, ink), 0);
}

} // namespace
