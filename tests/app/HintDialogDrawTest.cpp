// Our hint dialog drawn headless on the portrait screen with our pictures, fonts and texts:
// three rows, each with its hint's lamp, and a used-up hint veiled.
#include "app/AppFrame.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "goods/CommodityManager.h"
#include "goods/CommodityTypes.h"
#include "goods/hints/HintDialog.h"
#include "goods/hints/StaticHintItem.h"
#include "linux/HostWindow.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/Label.h"
#include "render/widgets/XmlDocumentCache.h"
#include "support/FakeDevice.h"
#include "support/PixelFrame.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The 768 x 1024 virtual screen drawn at half size.
constexpr int kWidth = 384;
constexpr int kHeight = 512;
constexpr float kScale = 0.5f;
// Where the dialog sits on the screen.
constexpr float kLeft = 144;
constexpr float kTop = 300;

class ResourceDevice : public testsupport::FakeDevice {
public:
    bool loadImageData(const std::string& name, bool keepPixels, ScalingImage* image) override
    {
        return image == nullptr || image->loadImage(name, !keepPixels) != OF_LOAD_OK;
    }
};

// A plain grey screen behind the dialog.
class Backdrop : public Widget {
public:
    Backdrop() : Widget("backdrop") { setRect(ofRectangle(0, 0, 768, 1024)); }
    void drawContent() override
    {
        ofSetColor(0x80, 0x80, 0x80, 0xFF);
        ofRect(0, 0, 768, 1024);
    }
};

class HintDialogDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = testsupport::makeHeadlessWindow(kWidth, kHeight);
        if (!window)
            GTEST_SKIP() << "no GL context";
        window->makeCurrent();
        registerApplicationTypes();
        auto resources = std::make_unique<ResourceDevice>();
        device = resources.get();
        Device::setInstance(std::move(resources));
        const std::string root = testsupport::resourcesDir().string();
        for (const char* folder : {"aspect", "resolution", "fonts", "localization", "data", "shop"})
            device->addFilesFrom(testsupport::resourcesDir() / folder, root + "/" + folder);
        Application::setInstance(&app);
        app.setResourceFolder(root);
        app.setDocumentsFolder("docs");
        ScreenMetrics::instance().reset();
        ScreenMetrics::instance().setScreenSize(kWidth, kHeight);
        app.firstStageSetup();
        ASSERT_EQ(app.getAspectFolder(), "768x1024");
        localization = std::make_unique<Localization>(app.resourcePath("localization"), "EN");
        CharsetRetriever charset;
        localization->setLanguage("EN", charset);
        Localization::setInstance(localization.get());
        frame.reloadFonts("EN", charset.toString());
        frame.setCurrentScreen(&backdrop, "Backdrop");
        CommodityManager::setInstance(&goods);
        goods.loadAll(app.resourcePath("shop"));
    }
    void TearDown() override
    {
        if (!window)
            return;
        CommodityManager::setInstance(nullptr);
        frame.setCurrentScreen(nullptr, "");
        Localization::setInstance(nullptr);
        XmlDocumentCache::instance().clear();
        Application::setInstance(nullptr);
        ScreenMetrics::instance().reset();
    }

    void setHints(const char* name, std::uint64_t amount)
    {
        auto* good = dynamic_cast<CommodityInConfig*>(goods.getCommodity(name));
        ASSERT_NE(good, nullptr) << name;
        good->setAmount(0, true);
        good->setAmount(amount, false);
    }
    host::Pixels draw()
    {
        testsupport::beginPixelFrame(kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT);
        app.draw();
        glFinish();
        return window->readPixels();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            frame.updateScreens(ZTime::fromMilliseconds(50));
            frame.updateRoot(ZTime::fromMilliseconds(50));
        }
    }
    // The colour at a point of the dialog, as 0xRRGGBB.
    static std::uint32_t rgb(const host::Pixels& pixels, float dx, float dy)
    {
        return pixels.at(static_cast<int>((kLeft + dx) * kScale), static_cast<int>((kTop + dy) * kScale)) >> 8;
    }
    static int channel(std::uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

    std::unique_ptr<host::HostWindow> window;
    ResourceDevice* device = nullptr;
    Backdrop backdrop;
    Application app;
    AppFrame frame{app, false};
    std::unique_ptr<Localization> localization;
    CommodityManager goods;
};

TEST_F(HintDialogDraw, ThreeRowsWithTheirLampsAndAUsedUpHintVeiled)
{
    setHints("hint1", 3);
    setHints("hint2", 1);
    setHints("hint3", 0);
    HintDialog dialog("");
    dialog.onShow();
    dialog.setPosition(kLeft, kTop);
    backdrop.addChild(&dialog, 105);
    frames(2);
    draw();
    frames(1);
    const host::Pixels pixels = draw();
    if (const char* dir = std::getenv("VY_SCREENSHOT_DIR")) {
        EXPECT_TRUE(host::writePng(std::string(dir) + "/hint_dialog.png", pixels));
    }

    // The screen around the dialog stays grey; the panel between the rows is dark blue.
    EXPECT_EQ(rgb(pixels, -40, 100), 0x808080u);
    const std::uint32_t panel = rgb(pixels, 240, 132);
    EXPECT_GT(channel(panel, 0), channel(panel, 16) + 8) << std::hex << panel;
    EXPECT_LT(channel(panel, 0), 0x60) << std::hex << panel;

    // The rows stand 26 in: 16 inside the panel, which lies 10 inside the dialog.
    const struct {
        const char* row;
        float top;
        int strong; // the lamp's strongest channel: 16 red, 8 green
        bool veiled;
    } rows[] = {{"1", 16, 16, false}, {"2", 136, 8, false}, {"3", 256, 16, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        // The row's own background under its bar.
        EXPECT_EQ(rgb(pixels, 26 + 200, row.top + 104), 0x2B3F6Bu);
        // The lamp, left of its centre and of the veil's clock.
        const std::uint32_t lamp = rgb(pixels, 26 + 22, row.top + 56);
        if (row.veiled) {
            // Used up for good: only the dark veil, no lamp under it.
            EXPECT_LT(channel(lamp, 16), 0x50) << std::hex << lamp;
        } else {
            const int other = row.strong == 16 ? 0 : 16;
            EXPECT_GT(channel(lamp, row.strong), channel(lamp, other) + 40) << std::hex << lamp;
            EXPECT_GT(channel(lamp, row.strong), 0x90) << std::hex << lamp;
        }
    }
    // A used-up row draws its grey "used up" button, a live one its green "use" button.
    const std::uint32_t use = rgb(pixels, 26 + 316 + 6, 16 + 10 + 30);
    EXPECT_GT(channel(use, 8), channel(use, 16) + 30) << std::hex << use;
    const std::uint32_t usedUp = rgb(pixels, 26 + 316 + 6, 256 + 10 + 30);
    EXPECT_LT(std::abs(channel(usedUp, 8) - channel(usedUp, 16)), 24) << std::hex << usedUp;

    backdrop.removeChild(&dialog);
    dialog.onHide();
}

} // namespace
