// The progress bars: the value interface, the image bar cropped by value and by events and
// drawn headless, the splash bar following the start-up progress, the radial pie, and the
// light power display following the pentagram.

#include "ContainerTestSupport.h"
#include "RenderTestSupport.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "game/LightEconomy.h"
#include "game/Pentagram.h"
#include "render/GlContextProvider.h"
#include "render/gl/OGLVertexBuffer.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"
#include "render/widgets/ZImage.h"
#include "render/widgets/containers/PageController.h"
#include "render/widgets/containers/ParallaxController.h"
#include "render/widgets/containers/ProgressBarWidget.h"
#include "render/widgets/containers/RadialProgressBarWidget.h"
#include "render/widgets/containers/ScrollView.h"
#include "render/widgets/containers/SplashProgressBarWidget.h"
#include "render/widgets/containers/SynergyWidget.h"
#include "render/widgets/containers/TabWidget.h"
#include "support/FakeDevice.h"
#include "support/FakeWidgetServices.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using containertest::read;

// Colours are written as red, green, blue, alpha from the highest byte down, the form in which the
// pixels read back are compared; 0x000000ff is therefore opaque black.
constexpr std::uint32_t kRed = 0xff0000ffu;
constexpr std::uint32_t kBlue = 0x0000ffffu;

// Counts the change notifications, so that the tests can tell a call that was ignored from one
// that ended at the same value.
class CountingBar : public ProgressBar {
public:
    int changes = 0;

protected:
    void onValueChanged() override { ++changes; }
};

TEST(ProgressBarValue, SettersKeepTheRangeAndNotifyOnChange)
{
    struct Case {
        const char* label;
        // The lambdas capture nothing and so convert to plain function pointers; each works only
        // on the bar it is given.
        void (*act)(ProgressBar&);
        double min, max, value;
        int changes;
    };
    const Case cases[] = {
        {"value inside", [](ProgressBar& b) { b.setValue(0.5); }, 0, 1, 0.5, 1},
        {"value above", [](ProgressBar& b) { b.setValue(3); }, 0, 1, 1, 1},
        {"value below", [](ProgressBar& b) { b.setValue(-3); }, 0, 1, 0, 1},
        {"same value", [](ProgressBar& b) { b.setValue(0); }, 0, 1, 0, 0},
        {"above a full bar still notifies",
         [](ProgressBar& b) {
             // The second call ends at 1, where the bar already stood, and still counts. Setting 0
             // on a bar at 0 does not, so it is the requested value, not the clamped one, that
             // decides about the notification.
             b.setValue(1);
             b.setValue(2);
         },
         0, 1, 1, 2},
        {"max below min pulls min",
         [](ProgressBar& b) {
             // Raising min to 0.5 lifts the value from 0 to 0.5. Lowering max to 0.2 then drags
             // min and value down with it, and each call notifies once however many fields it
             // moves.
             b.setMin(0.5);
             b.setMax(0.2);
         },
         0.2, 0.2, 0.2, 2},
        {"min above max pushes max",
         [](ProgressBar& b) {
             // With min at 4 the old max of 1 would turn the range round, so max follows to 4 and
             // the value of 0.5 is lifted to 4 as well.
             b.setValue(0.5);
             b.setMin(4);
         },
         4, 4, 4, 2},
        {"same max", [](ProgressBar& b) { b.setMax(1); }, 0, 1, 0, 0},
        {"max clamps the value",
         [](ProgressBar& b) {
             // The value of 1 no longer fits under the new max and drops to 0.25, which makes the
             // second notification.
             b.setValue(1);
             b.setMax(0.25);
         },
         0, 0.25, 0.25, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new bar for every row, since the expected counts and ranges start from value 0 in a
        // range of 0 to 1 with no changes counted.
        CountingBar bar;
        c.act(bar);
        EXPECT_EQ(bar.getMin(), c.min);
        EXPECT_EQ(bar.getMax(), c.max);
        EXPECT_EQ(bar.getValue(), c.value);
        EXPECT_EQ(bar.changes, c.changes);
    }
}

TEST(ProgressBarValue, FractionIsZeroForAnEmptyRange)
{
    CountingBar bar;
    // The range must be widened first, or 2.5 would be clamped to 1. The fraction is then 2.5 / 10
    // = 0.25.
    bar.setMax(10);
    bar.setValue(2.5);
    EXPECT_FLOAT_EQ(bar.getFraction(), 0.25f);
    bar.setMax(2.5);
    // Min and max now meet at 2.5, where value less min over max less min would be 0 / 0; the
    // fraction has to be 0 instead.
    bar.setMin(2.5);
    EXPECT_EQ(bar.getFraction(), 0.0f);
}

TEST(ProgressBarValue, DirectionByFirstLetter)
{
    // Directions are numbered clockwise from north: 0 north, 1 east, 2 south, 3 west. Case does
    // not matter, the rest of the word is not read ("nope" is north), and empty or unknown text
    // falls back to east.
    const std::pair<const char*, int> cases[] = {
        {"N", 0}, {"north", 0}, {"nope", 0}, {"S", 2}, {"s", 2}, {"W", 3}, {"west", 3}, {"E", 1}, {"", 1}, {"x", 1},
    };
    for (const auto& [text, direction] : cases)
        EXPECT_EQ(ProgressBarWidget::parseDirection(text), direction) << text;
}

// A device whose vertex buffers draw with GL, for the radial pie.
class GlDevice : public testsupport::FakeDevice {
public:
    std::unique_ptr<OGLVertexBuffer> createVertexBuffer(unsigned size) override
    {
        // A size of zero gives no buffer at all, so callers must be ready for null.
        return size == 0 ? nullptr : std::make_unique<OGLVertexBuffer>(size);
    }
};

// Hands the widgets the manager of the running test. The pointer does not own it; the fixture
// does, and has to keep it alive while the services are set.
class Pictures : public PictureServices {
public:
    ImageManager* getImageManager() override { return manager; }
    ImageManager* manager = nullptr;
};

// Headless frames, pictures of 100 × 20 (bar red, background blue) and 40 × 40 (red disc
// source) in a temporary image set.
class Bars : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame comes first because the drawing below needs its GL context. A null window ends
        // SetUp here, and Google Test then skips the test body but still runs TearDown.
        m_window = rendertest::drawingFrame();
        ASSERT_NE(m_window, nullptr);
        registerWidgetTypes();
        registerImageWidgetTypes();
        // The pictures have to lie under resolution/set, because the manager is pointed at the
        // temporary folder and at the directory "set" below.
        const auto set = m_dir.path() / "resolution" / "set";
        rendertest::writePng(set / "bar.png", rendertest::solid(100, 20, kRed));
        rendertest::writePng(set / "bkg.png", rendertest::solid(100, 20, kBlue));
        rendertest::writePng(set / "glow.png", rendertest::solid(10, 20, 0x00ff00ffu));
        rendertest::writePng(set / "pie.png", rendertest::solid(40, 40, kRed));
        m_images = std::make_unique<ImageManager>(nullptr, false);
        m_images->setResourceFolder(m_dir.str() + "/");
        m_images->setDirectory({"set", 1.0f}, 0);
        m_pictures.manager = m_images.get();
        setPictureServices(&m_pictures);
        Device::setInstance(std::make_unique<GlDevice>());
    }
    void TearDown() override
    {
        // The global services go first, so that nobody can reach the manager through them once it
        // is destroyed.
        setPictureServices(nullptr);
        m_images.reset();
    }

    // Builds a bar from three pieces of XML: properties inside its Properties element, attributes
    // on its own tag and extra children after the two images. The widget sits at (10, 10), so a
    // local x of 50 is read at pixel 60, while both images fill its 100 × 20 area.
    std::unique_ptr<ProgressBarWidget> bar(const std::string& properties, const std::string& attributes = "",
                                           const std::string& extra = "")
    {
        auto widget = std::make_unique<ProgressBarWidget>();
        read(*widget, "<ProgressBarWidget x=\"10\" y=\"10\" width=\"100\" height=\"20\" " + attributes +
                          "><Properties>" + properties +
                          "</Properties><Image name=\"bkg\" image=\"/bkg.png\" width=\"100\" height=\"20\"/>"
                          "<Image name=\"bar\" image=\"/bar.png\" width=\"100\" height=\"20\"/>" +
                          extra + "</ProgressBarWidget>");
        return widget;
    }
    // The text goes into the XML as it is, so keys and values must not hold characters that XML
    // reserves.
    static std::string property(const std::string& key, const std::string& value)
    {
        return "<Property key=\"" + key + "\">" + value + "</Property>";
    }
    // Draws one widget on a fresh frame and reads it back. White as the drawing colour lets the
    // picture colours through unchanged, and glFinish completes the drawing before the pixels are
    // read.
    host::Pixels frame(Widget& widget)
    {
        rendertest::freshFrame();
        ofEnableAlphaBlending();
        ofSetHexColor(0xffffffffu);
        widget.draw();
        glFinish();
        return m_window->readPixels();
    }
    // Gives null both when no child has the name and when the child is not an image.
    static ZImage* image(Widget& w, const char* name) { return dynamic_cast<ZImage*>(w.findChild(name, true)); }

    host::HostWindow* m_window = nullptr;
    testsupport::FakeWidgetServices m_services;
    testsupport::TempDir m_dir;
    std::unique_ptr<ImageManager> m_images;
    Pictures m_pictures;
};

TEST_F(Bars, ValueEventShowsHalfTheBarAndTheOtherHalfOfTheBackground)
{
    // The bar starts empty through its val property, so the half seen later can only come from the
    // event.
    auto widget = bar(property("val", "0"), "event=\"loading\"");
    widget->onShow();
    EXPECT_EQ(widget->getValue(), 0.0);
    // Half of the range 0 to 10, so the fill takes 50 of the 100 units.
    Json json(R"({"min":0,"max":10,"val":5})");
    dispatchNamedEvent("loading", nullptr, &json);
    EXPECT_EQ(widget->getMax(), 10.0);
    EXPECT_EQ(widget->getValue(), 5.0);

    ZImage* fill = image(*widget, "bar");
    ZImage* back = image(*widget, "bkg");
    // Rectangle and texture part are cut alike: the fill keeps the left half of its picture and
    // the background moves right by 50 with the matching half of its own. Neither picture is
    // scaled or shifted.
    EXPECT_EQ(fill->getRect(), ofRectangle(0, 0, 50, 20));
    EXPECT_EQ(fill->getTexturePart().rect, ofRectangle(0, 0, 50, 20));
    EXPECT_EQ(back->getRect(), ofRectangle(50, 0, 50, 20));
    EXPECT_EQ(back->getTexturePart().rect, ofRectangle(50, 0, 50, 20));

    // On screen the bar runs from x 10 to 110 and the fill ends at 60. The samples keep two pixels
    // away from each edge: 58 is still red, 62 already blue, and 112 is past the bar and black.
    const host::Pixels pixels = frame(*widget);
    EXPECT_EQ(pixels.at(15, 20), kRed);
    EXPECT_EQ(pixels.at(58, 20), kRed);
    EXPECT_EQ(pixels.at(62, 20), kBlue);
    EXPECT_EQ(pixels.at(105, 20), kBlue);
    EXPECT_EQ(pixels.at(112, 20), 0x000000ffu);

    // A missing key keeps its field; no parameter changes nothing; not heard once deactivated.
    Json onlyValue(R"({"val":7.5})");
    // The max of 10 from the earlier event still holds, so 7.5 gives a fraction of 0.75 and a fill
    // 75 wide.
    dispatchNamedEvent("loading", nullptr, &onlyValue);
    EXPECT_EQ(widget->getMax(), 10.0);
    EXPECT_EQ(fill->getRect().width, 75.0f);
    dispatchNamedEvent("loading", nullptr);
    EXPECT_EQ(widget->getValue(), 7.5);
    widget->onDeactivate();
    // This event would set the value back to 5 if the bar still listened.
    dispatchNamedEvent("loading", nullptr, &json);
    EXPECT_EQ(widget->getValue(), 7.5);
}

TEST_F(Bars, CropsInEachDirection)
{
    struct Case {
        const char* dir;
        ofRectangle barRect;
        ofRectangle backRect;
    };
    // A quarter of 100 × 20 is 5 high or 25 wide. The direction says where the fill grows to, so
    // "N" starts at the bottom edge (y 15) and "W" at the right edge (x 75); the background takes
    // what is left.
    const Case cases[] = {
        {"N", {0, 15, 100, 5}, {0, 0, 100, 15}},
        {"E", {0, 0, 25, 20}, {25, 0, 75, 20}},
        {"S", {0, 0, 100, 5}, {0, 5, 100, 15}},
        {"W", {75, 0, 25, 20}, {0, 0, 75, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        auto widget = bar(property("dir", c.dir) + property("val", "0.25"));
        widget->onShow();
        EXPECT_EQ(image(*widget, "bar")->getRect(), c.barRect);
        EXPECT_EQ(image(*widget, "bar")->getTexturePart().rect, c.barRect) << "cut, not squeezed";
        EXPECT_EQ(image(*widget, "bkg")->getRect(), c.backRect);
    }
}

TEST_F(Bars, InitialisesOnceFullByDefaultAndShowsWholeOnRequest)
{
    // No properties at all, so the first show has to supply the value itself. It then marks the
    // bar as initialised in needInit, which is why the second show below does not fill it again.
    auto widget = bar("");
    widget->onShow();
    EXPECT_EQ(widget->getValue(), 1.0) << "without val a new bar is full";
    EXPECT_EQ(widget->getString("needInit", ""), "0");
    // A full bar leaves the background no width.
    EXPECT_EQ(image(*widget, "bkg")->getRect().width, 0.0f);

    widget->setValue(0.5);
    widget->onDeactivate();
    widget->onHide();
    widget->onShow();
    EXPECT_EQ(widget->getValue(), 0.5) << "later shows keep the value";
    // Cropping the already cropped image again would give 25; the width stays 50 only because each
    // crop is worked out from the uncropped size.
    EXPECT_EQ(image(*widget, "bar")->getRect().width, 50.0f) << "crops still start from the whole image";

    // Lays both images out whole, over each other, without touching the value; the crop returns
    // only when the bar is cropped again.
    widget->layoutParts();
    EXPECT_EQ(image(*widget, "bar")->getRect().width, 100.0f);
    EXPECT_EQ(image(*widget, "bkg")->getRect().width, 100.0f);
    EXPECT_EQ(widget->getValue(), 0.5);
}

TEST_F(Bars, EmptyRangeShowsTheBackgroundWhole)
{
    auto widget = bar(property("val", "0.5"));
    widget->onShow();
    // Max meets min at 0 and the value of 0.5 is clamped to 0. The fraction of such a range is 0,
    // so the fill vanishes instead of taking an undefined width.
    widget->setMax(0.0);
    EXPECT_EQ(image(*widget, "bar")->getRect().width, 0.0f);
    EXPECT_EQ(image(*widget, "bkg")->getRect(), ofRectangle(0, 0, 100, 20));
}

TEST_F(Bars, GlowSitsAtTheEndOfTheFill)
{
    // The fill ends at x 30, and an offset of -0.5 moves the 10 wide glow back by half its width,
    // to 25. At 0.8 the same sum is 80 - 5 = 75. The second number, 9, leaves y at the 3 of the
    // layout.
    auto widget = bar(property("val", "0.3") + property("glow_offset", "-0.5,9"), "",
                      "<Image name=\"glow_bar\" image=\"/glow.png\" y=\"3\" width=\"10\" height=\"20\"/>");
    widget->onShow();
    EXPECT_NEAR(image(*widget, "glow_bar")->getPosition().x, 25.0f, 1e-4f);
    EXPECT_EQ(image(*widget, "glow_bar")->getPosition().y, 3.0f);
    widget->setValue(0.8);
    EXPECT_NEAR(image(*widget, "glow_bar")->getPosition().x, 75.0f, 1e-4f);
}

TEST_F(Bars, MissingImagesLeaveTheirPartsEmpty)
{
    auto widget = std::make_unique<ProgressBarWidget>();
    // The bar child is of the wrong type and the background is missing altogether. Showing and
    // setting a value must work with neither.
    read(*widget, "<ProgressBarWidget width=\"100\" height=\"20\"><Widget name=\"bar\"/></ProgressBarWidget>");
    widget->onShow();
    widget->setValue(0.5);
    EXPECT_EQ(widget->getBar().image, nullptr) << "a child that is not an image counts as absent";
    EXPECT_EQ(widget->getBackground().image, nullptr);
}

TEST_F(Bars, SplashBarSlidesItsChildInFromTheLeft)
{
    auto splash = std::make_unique<SplashProgressBarWidget>();
    // The child starts at x 5 in the layout so that its untouched place can be told from the
    // places the bar works out, which do not take the 5 into account.
    read(*splash, "<SplashProgressBarWidget x=\"10\" y=\"10\" width=\"100\" height=\"20\">"
                  "<Image name=\"progress\" image=\"/bar.png\" x=\"5\" width=\"100\" height=\"20\"/>"
                  "</SplashProgressBarWidget>");
    ASSERT_NE(splash->getProgressChild(), nullptr);
    splash->onShow();
    EXPECT_EQ(splash->getClipMode(), Widget::kClipBounds);
    EXPECT_EQ(splash->getProgressChild()->getPosition(), ofPoint(5, 0)) << "kept until a value other than 0";

    // The child's x is the fraction less one times the width: (0.25 - 1) × 100 = -75. Its last
    // quarter is then what shows inside the bar.
    Json quarter(R"({"val":0.25})");
    dispatchNamedEvent(kEventApplicationProgressLoading, nullptr, &quarter);
    EXPECT_EQ(splash->getProgressChild()->getPosition(), ofPoint(-75, 0));
    const host::Pixels pixels = frame(*splash);
    // On screen the child reaches from -65 to 35. Pixel 20 is therefore red and 40 lies past its
    // end, while 5 is covered by the child and stays black only because the bar clips at 10.
    EXPECT_EQ(pixels.at(20, 20), kRed);
    EXPECT_EQ(pixels.at(40, 20), 0x000000ffu) << "clipped to the filled strip";
    EXPECT_EQ(pixels.at(5, 20), 0x000000ffu) << "clipped to the bar";

    // Unlike the first show, this one moves the child fully out to the left, since the value goes
    // from 0.25 back to 0.
    splash->onDeactivate();
    splash->onShow();
    EXPECT_EQ(splash->getValue(), 0.0) << "restarts at every show";
    EXPECT_EQ(splash->getProgressChild()->getPosition(), ofPoint(-100, 0));
}

TEST_F(Bars, RadialPieCountsWholeDegrees)
{
    RadialProgressBarWidget pie;
    // The pie has one wedge for each full degree and drops the rest: 1/400 of a circle is 0.9
    // degrees and gives none, and 0.999 gives 359.64, cut to 359.
    const std::pair<double, int> cases[] = {{0.0, 0}, {0.5, 180}, {1.0, 360}, {1.0 / 400.0, 0}, {0.999, 359}};
    for (const auto& [value, wedges] : cases) {
        pie.setValue(value);
        EXPECT_EQ(pie.wedgeCount(), wedges) << value;
    }
    pie.setMax(0.0);
    EXPECT_EQ(pie.wedgeCount(), 0) << "an empty range draws nothing";
}

TEST_F(Bars, RadialPieDrawsClockwiseFromTwelve)
{
    auto pie = std::make_unique<RadialProgressBarWidget>();
    // The rectangle puts the centre at (60, 60) with a radius of 40, which the pixels below are
    // chosen from; y grows downwards, so twelve o'clock is at y 20.
    read(*pie, "<RadialProgressBarWidget x=\"20\" y=\"20\" width=\"80\" height=\"80\" image=\"/pie.png\"/>");
    pie->onShow();
    pie->setValue(0.5);
    host::Pixels pixels = frame(*pie);
    EXPECT_EQ(pixels.at(80, 60), kRed) << "three o'clock";
    EXPECT_EQ(pixels.at(62, 30), kRed) << "just after twelve";
    EXPECT_EQ(pixels.at(62, 90), kRed) << "just before six";
    EXPECT_EQ(pixels.at(40, 60), 0x000000ffu) << "nine o'clock is not reached";
    // This corner point lies inside the rectangle but about 49 from the centre, so it stays empty
    // only if a disc is drawn and not the whole picture.
    EXPECT_EQ(pixels.at(95, 25), 0x000000ffu) << "outside the disc";

    // Three quarters end at nine o'clock. The point at (40, 65) is just before that and filled;
    // (58, 30) is just left of twelve and still open.
    pie->setValue(0.75);
    pixels = frame(*pie);
    EXPECT_EQ(pixels.at(40, 65), kRed);
    EXPECT_EQ(pixels.at(58, 30), 0x000000ffu) << "the last quarter before twelve";

    // Built without XML, so it has no picture. A value of 1 closes the circle, which is why nine
    // o'clock is covered here.
    RadialProgressBarWidget plain;
    plain.setRect({20, 20, 80, 80});
    plain.setValue(1.0);
    pixels = frame(plain);
    EXPECT_EQ(pixels.at(40, 60), 0xffffffffu) << "untextured white without a picture";
}

// Our sample layout of the containers, read by tag with our pictures.
TEST_F(Bars, SampleContainersLayout)
{
    registerTextAndButtonTypes();
    const std::filesystem::path resources = testsupport::resourcesDir();
    // The device gets its files before it is moved into the global slot, where it replaces the one
    // from SetUp.
    auto device = std::make_unique<GlDevice>();
    device->addFilesFrom(resources / "aspect", resources.string() + "/aspect");
    Device::setInstance(std::move(device));
    // The application lives on this stack frame while the global instance only points to it, so
    // the pointer has to be cleared before the test returns.
    Application application;
    application.setResourceFolder(resources.string());
    application.setAspectFolder("1024x768");
    Application::setInstance(&application);
    m_images->setResourceFolder(resources.string() + "/");
    m_images->setDirectory({"1024x768", 1.0f}, 0);
    {
        // The inner block destroys the whole widget tree before the application pointer is cleared
        // and the document cache emptied below.
        Widget root;
        root.loadXmlFile("layouts/samples/containers.xml");
        ASSERT_TRUE(root.isXmlLoaded());
        root.onShow();
        root.onActivate();
        // One step of 17 ms, about a frame at 60 Hz, so that the checks see the layout after
        // showing, activating and updating.
        root.update(ZTime::fromMilliseconds(17));

        auto* list = dynamic_cast<ScrollView*>(root.findChild("list"));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isCullMode());
        EXPECT_EQ(list->findChild("row1")->getPosition().y, 70.0f);
        EXPECT_EQ(list->getContent()->getRect().height, 10.0f + 720.0f + 10.0f);

        auto* tabs = dynamic_cast<TabWidget*>(root.findChild("tabs"));
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->getTabs().front()->getState(), "selected");

        auto* pages = dynamic_cast<PageController*>(root.findChild("pages"));
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->getCurrentPage(), "elements");
        Widget* elements = pages->findChild("elements");
        EXPECT_EQ(elements->getChildren()[3]->getPosition(), ofPoint(0, 160)) << "the hidden one takes no cell";
        // The event carries a list of names, of which the first picks the page; the controller has
        // to hide "elements" in the same step.
        std::vector<std::string> shop{"shop"};
        dispatchNamedEvent("sample_page", nullptr, &shop);
        EXPECT_TRUE(pages->findChild("shop")->isVisible());
        EXPECT_FALSE(elements->isVisible());
        Widget* offers = pages->findChild("offers", true);
        EXPECT_EQ(offers->findChild("mana1000")->getPosition(), ofPoint(160, 0));
        EXPECT_EQ(offers->findChild("mana2500")->getPosition(), ofPoint(0, 90));

        auto* loading = dynamic_cast<ProgressBarWidget*>(root.findChild("loading"));
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->getBar().image->getRect().width, 200.0f);
        EXPECT_NE(loading->getBar().image->getTexture(), nullptr);
        EXPECT_NE(dynamic_cast<SplashProgressBarWidget*>(root.findChild("splash")), nullptr);
        EXPECT_NE(dynamic_cast<RadialProgressBarWidget*>(root.findChild("timer")), nullptr);
        auto* light = dynamic_cast<SynergyWidget*>(root.findChild("light"));
        ASSERT_NE(light, nullptr);
        ASSERT_NE(light->getMask(), nullptr);
        EXPECT_NE(light->getMask()->getBar().image, nullptr);
        auto* parallax = dynamic_cast<ParallaxController*>(root.findChild("parallax"));
        ASSERT_NE(parallax, nullptr);
        EXPECT_EQ(parallax->getItems().size(), 2u);
        EXPECT_EQ(parallax->getSource(), nullptr) << "no gallery on this screen";
        // Leaving goes in the reverse order of entering: deactivated first, then hidden.
        root.onDeactivate();
        root.onHide();
    }
    Application::setInstance(nullptr);
    XmlDocumentCache::instance().clear();
}

// The light power display over a pentagram whose power lives in the configuration.
class LightDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::FakeDevice::install();
        Application::setInstance(&m_app);
        m_app.setDocumentsFolder("docs");
        // The configuration must exist before the powers are written to it. With 80 of at most
        // 200, every test that does not change it starts at 40 %.
        m_app.createConfig();
        m_app.getConfig()->setULong(cfg::kLightpowerMaxPower, 200);
        m_app.getConfig()->setULong(cfg::kInitgameParamsLightPower, 80);
        registerWidgetTypes();
    }
    void TearDown() override { Application::setInstance(nullptr); }

    // The display finds its mask by the name "_mask", and it must be a progress bar;
    // WithoutAMaskNothingShows gives it a plain widget instead.
    std::unique_ptr<SynergyWidget> load()
    {
        auto widget = std::make_unique<SynergyWidget>();
        read(*widget, "<SynergyWidget><ProgressBarWidget name=\"_mask\"/></SynergyWidget>");
        return widget;
    }
    double mask(SynergyWidget& w) const { return w.getMask()->getValue(); }

    // Declared first, so it is constructed before the application and the pentagram and destroyed
    // after them.
    LightEconomyOverride m_economy{true};
    Application m_app;
    Pentagram m_pentagram;
};

TEST_F(LightDisplay, MaskCoversTheMissingShare)
{
    auto widget = load();
    widget->onShow();
    ASSERT_NE(widget->getMask(), nullptr);
    // The mask covers what is missing and not what is there: 1 - 80 / 200 = 0.6.
    EXPECT_DOUBLE_EQ(mask(*widget), 0.6);
}

TEST_F(LightDisplay, FallShowsTheOldLevelThenClosesSmoothly)
{
    auto widget = load();
    widget->onShow();
    m_pentagram.setPower(60); // 30 %
    // The power has already fallen, but the mask keeps the old level through the update as well;
    // only the event dispatched below starts the movement.
    EXPECT_DOUBLE_EQ(mask(*widget), 0.6);
    widget->update(ZTime::fromMilliseconds(17));
    EXPECT_DOUBLE_EQ(mask(*widget), 0.6) << "still until the second event";

    dispatchNamedEvent(kPentagramPowerChangedD, nullptr);
    // The level shown, in percent, starts at the old 40 and moves towards 30.
    double expected = 40.0;
    for (int i = 0; i < 3; ++i) {
        widget->update(ZTime::fromMilliseconds(17));
        // Each update closes 2.6 % of the gap that is left, so the first step goes from 40 to
        // 39.74 and the mask to 0.6026. The cast rounds every step to single precision before the
        // next one builds on it.
        expected = static_cast<float>(expected + (expected - 30.0) * -0.026);
        EXPECT_NEAR(mask(*widget), 1.0 - expected * 0.01, 1e-6);
    }
    // The gap shrinks by a factor of 0.974 per update, so after 600 more almost nothing of the 10
    // percent is left.
    for (int i = 0; i < 600; ++i)
        widget->update(ZTime::fromMilliseconds(17));
    EXPECT_NEAR(mask(*widget), 0.7, 1e-4);
    // Reaching the target does not end the animation; deactivation does, as the next check shows.
    EXPECT_TRUE(widget->isAnimating());

    widget->onDeactivate();
    EXPECT_FALSE(widget->isAnimating());
    widget->onShow();
    EXPECT_NEAR(mask(*widget), 0.7, 1e-9) << "a new show shows the current power directly";
}

TEST_F(LightDisplay, RiseShowsAtTheNextShow)
{
    // Written after the pentagram member was constructed, and still in time, because the power is
    // read from the configuration. 60 of 200 gives 30 % and a mask of 0.7.
    m_app.getConfig()->setULong(cfg::kInitgameParamsLightPower, 60);
    auto widget = load();
    widget->onShow();
    EXPECT_DOUBLE_EQ(mask(*widget), 0.7);
    m_pentagram.setPower(100); // 50 %
    // The percentage follows the rise at once, while the mask stays at 0.7 until the display is
    // shown again, without any animation.
    EXPECT_EQ(widget->getShownPercent(), 50);
    EXPECT_DOUBLE_EQ(mask(*widget), 0.7);
    widget->onHide();
    widget->onShow();
    EXPECT_DOUBLE_EQ(mask(*widget), 0.5);
}

TEST_F(LightDisplay, WithoutAMaskNothingShows)
{
    auto widget = std::make_unique<SynergyWidget>();
    read(*widget, "<SynergyWidget><Widget name=\"_mask\"/></SynergyWidget>");
    widget->onShow();
    EXPECT_EQ(widget->getMask(), nullptr);
    // 20 of 200 is 10 %. The event and the update have no mask to move, yet the target is still
    // tracked.
    m_pentagram.setPower(20);
    dispatchNamedEvent(kPentagramPowerChangedD, nullptr);
    widget->update(ZTime::fromMilliseconds(17));
    EXPECT_EQ(widget->getTargetPercent(), 10);
}

} // namespace
