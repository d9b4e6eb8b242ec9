// Our message box drawn headless with our pictures, fonts and texts over a screen of the
// application, and answered with a tap as the player would.
#include "app/AppFrame.h"
#include "app/AppMessageBoxes.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "linux/HostWindow.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/Label.h"
#include "render/widgets/XmlDocumentCache.h"
#include "render/widgets/ZButton.h"
#include "screens/ZMessageBox.h"
#include "support/FakeDevice.h"
#include "support/PixelFrame.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The 1024 x 768 virtual screen drawn at a quarter.
constexpr int kWidth = 256;
constexpr int kHeight = 192;
constexpr float kScale = 0.25f;

// The in-memory device with our resources, whose pictures load from the disk.
class ResourceDevice : public testsupport::FakeDevice {
public:
    bool loadImageData(const std::string& name, bool keepPixels, ScalingImage* image) override
    {
        return image == nullptr || image->loadImage(name, !keepPixels) != OF_LOAD_OK;
    }
};

// Fills the screen with one colour.
class Backdrop : public Widget {
public:
    Backdrop() : Widget("backdrop") { setRect(ofRectangle(0, 0, 1024, 768)); }
    void drawContent() override
    {
        ofSetColor(0x40, 0xC0, 0xFF, 0xFF);
        ofRect(0, 0, 1024, 768);
    }
};

class Answer : public DialogDelegate {
public:
    void dialogClosed(Dialog* dialog, unsigned) override
    {
        if (auto* box = dynamic_cast<ZMessageBox*>(dialog))
            results.push_back(box->getResult());
    }
    std::vector<int> results;
};

class MessageBoxDraw : public ::testing::Test {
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
        for (const char* folder : {"aspect", "resolution", "fonts", "localization", "data"})
            device->addFilesFrom(testsupport::resourcesDir() / folder, root + "/" + folder);
        Application::setInstance(&app);
        app.setResourceFolder(root);
        app.setDocumentsFolder("docs");
        ScreenMetrics::instance().reset();
        ScreenMetrics::instance().setScreenSize(kWidth, kHeight);
        app.firstStageSetup();
        ASSERT_EQ(app.getAspectFolder(), "1024x768");
        localization = std::make_unique<Localization>(app.resourcePath("localization"), "EN");
        CharsetRetriever charset;
        localization->setLanguage("EN", charset);
        Localization::setInstance(localization.get());
        frame.reloadFonts("EN", charset.toString());
        frame.setCurrentScreen(&backdrop, "Backdrop");
    }
    void TearDown() override
    {
        if (!window)
            return;
        frame.setCurrentScreen(nullptr, "");
        Localization::setInstance(nullptr);
        XmlDocumentCache::instance().clear();
        Application::setInstance(nullptr);
        ScreenMetrics::instance().reset();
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
            frame.updateDialogs(ZTime::fromMilliseconds(50));
        }
    }
    // The colour at a virtual point, as 0xRRGGBB.
    static std::uint32_t rgb(const host::Pixels& pixels, float vx, float vy)
    {
        return pixels.at(static_cast<int>(vx * kScale), static_cast<int>(vy * kScale)) >> 8;
    }
    static int channel(std::uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }
    static void saveShot(const host::Pixels& pixels, const char* name)
    {
        if (const char* dir = std::getenv("VY_SCREENSHOT_DIR")) {
            EXPECT_TRUE(host::writePng(std::string(dir) + "/" + name, pixels));
        }
    }

    std::unique_ptr<host::HostWindow> window;
    ResourceDevice* device = nullptr;
    Backdrop backdrop;
    Application app;
    AppFrame frame{app, false};
    std::unique_ptr<Localization> localization;
};

TEST_F(MessageBoxDraw, APanelWithItsButtonsOverTheDarkenedScreenAndATapAnswers)
{
    const std::uint32_t before = rgb(draw(), 100, 100);
    Answer answer;
    frame.messageBoxes().showMessageBox(&answer, 0, "RESET_CONFIRM", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    frames(6);
    ASSERT_NE(frame.getDialogManager().getCurrentDialog(), nullptr);
    const host::Pixels boxed = draw();
    saveShot(boxed, "message_box.png");

    // The parchment: warm and light, not the plain grey under it.
    const std::uint32_t paper = rgb(boxed, 330, 440);
    EXPECT_GT(channel(paper, 16), 0xD0) << std::hex << paper;
    EXPECT_GT(channel(paper, 16), channel(paper, 0) + 16) << std::hex << paper;
    // The gold rim at the panel's left edge.
    const std::uint32_t rim = rgb(boxed, 266, 384);
    EXPECT_GT(channel(rim, 16), channel(rim, 0) + 60) << std::hex << rim;
    // The green answer buttons, the red close button.
    for (const float x : {370.0f, 652.0f}) {
        const std::uint32_t button = rgb(boxed, x, 478);
        EXPECT_GT(channel(button, 8), channel(button, 16) + 40) << x << std::hex << " " << button;
    }
    int red = 0;
    for (float y = 242; y < 282; y += 4)
        for (float x = 714; x < 754; x += 4)
            red += channel(rgb(boxed, x, y), 16) > channel(rgb(boxed, x, y), 8) + 60 ? 1 : 0;
    EXPECT_GT(red, 20);
    // The screen behind is covered: every channel well below half of what it was.
    const std::uint32_t covered = rgb(boxed, 100, 100);
    for (int shift : {16, 8, 0})
        EXPECT_LE(channel(covered, shift) * 2, channel(before, shift)) << std::hex << covered << " " << before;
    // The question's text: dark pixels in the message field.
    int dark = 0;
    for (float y = 254; y < 434; y += 4)
        for (float x = 282; x < 742; x += 4)
            dark += channel(rgb(boxed, x, y), 16) < 0x90 ? 1 : 0;
    EXPECT_GT(dark, 10);

    // A tap on the left button answers yes, and the screen comes back as it was.
    app.touchDown(ofPoint(370, 478, 0));
    app.touchUp(ofPoint(370, 478, 0));
    frames(6);
    EXPECT_EQ(answer.results, std::vector<int>{ZMessageBox::kLeft});
    EXPECT_EQ(rgb(draw(), 100, 100), before);
}

// The in-app bonus box: a ribbon over the panel, one hidden row for each combination of
// goods, each with the labels it fills; a shown row draws its goods' icons.
TEST_F(MessageBoxDraw, TheBonusBoxHasARowForEachCombinationOfGoods)
{
    AppMessageBoxes& boxes = frame.messageBoxes();
    ZMessageBox* box = boxes.setupMessageBox(boxes.acquireMessageBox("message_box/message_box_inapp_bonus.xml"),
                                             nullptr, 0, "", "", "");
    frames(6);
    ASSERT_EQ(frame.getDialogManager().getCurrentDialog(), box);
    ASSERT_TRUE(box->isXmlLoaded());
    const struct {
        const char* row;
        std::vector<const char*> labels;
    } rows[] = {
        {"001", {"mana_amount", "mana_amount_shadow"}},
        {"010", {"gray_time"}},
        {"011", {"gray_time", "mana_amount", "mana_amount_shadow"}},
        {"100", {"dotted_time"}},
        {"101", {"dotted_time", "mana_amount", "mana_amount_shadow"}},
        {"110", {"dotted_time", "gray_time"}},
        {"111", {"dotted_time", "gray_time", "mana_amount", "mana_amount_shadow"}},
    };
    for (const auto& row : rows) {
        Widget* widget = box->findChild(row.row, true);
        ASSERT_NE(widget, nullptr) << row.row;
        EXPECT_FALSE(widget->isVisible()) << row.row;
        for (const char* label : row.labels)
            EXPECT_NE(dynamic_cast<Label*>(widget->findChild(label, false)), nullptr) << row.row << " " << label;
    }
    // The template's message stays: the box is set up without one.
    ASSERT_NE(box->getMessage(), nullptr);
    EXPECT_EQ(box->getMessage()->getText(), "INAPP_BONUS_TEXT");

    Widget* manaOnly = box->findChild("001", true);
    manaOnly->setVisible(true);
    dynamic_cast<Label*>(manaOnly->findChild("mana_amount", false))->setText(false, "50");
    draw();
    frames(1);
    const host::Pixels pixels = draw();
    saveShot(pixels, "message_box_inapp_bonus.png");
    // The red ribbon across the top, the mana icon's blue in the shown row, the green button.
    const std::uint32_t ribbon = rgb(pixels, 240, 230);
    EXPECT_GT(channel(ribbon, 16), channel(ribbon, 8) + 60) << std::hex << ribbon;
    int blue = 0;
    for (float y = 392; y < 472; y += 4)
        for (float x = 437; x < 517; x += 4)
            blue += channel(rgb(pixels, x, y), 0) > channel(rgb(pixels, x, y), 16) + 60 ? 1 : 0;
    EXPECT_GT(blue, 20);
    const std::uint32_t button = rgb(pixels, 612, 530);
    EXPECT_GT(channel(button, 8), channel(button, 16) + 40) << std::hex << button;
    box->getButton("close")->click();
    frames(6);
    EXPECT_EQ(frame.getDialogManager().getCurrentDialog(), nullptr);
}

} // namespace
