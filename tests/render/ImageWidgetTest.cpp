/*
 * Draws picture widgets into a small window and compares pixels, rectangles and reference counts
 * with values worked out by hand. The fixture writes small PNG files into a temporary resource
 * folder, builds an ImageManager over it and publishes that through a PictureServices stub, which
 * also supplies the game properties and the screen rectangle. A typical test reads a widget from
 * XML text, calls onShow so that it takes its picture, draws it through frame() and looks at
 * chosen pixels. Some tests change the stub's fields before a step to steer the widget. The final
 * test loads a complete layout from the resources folder instead.
 */
#include "RenderTestSupport.h"
#include "core/app/Application.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "core/text/StringStringProperty.h"
#include "render/GlContextProvider.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageLoaderThread.h"
#include "render/image/ImageManager.h"
#include "render/widgets/BkgImage.h"
#include "render/widgets/DynamicImage.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"
#include "render/widgets/ZImage.h"
#include "render/widgets/ZImageScale9.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kSet = "set";
// Expected colours are packed as RGBA with red in the top byte, the order in which
// host::Pixels::at() returns a pixel. Colour attributes in the XML put alpha first instead, so
// "FF00FFFF" there is 0x00ffffff here.
constexpr std::uint32_t kBlack = 0x000000ffu;
constexpr std::uint32_t kRed = 0xff0000ffu;
constexpr std::uint32_t kGreen = 0x00ff00ffu;
constexpr std::uint32_t kBlue = 0x0000ffffu;
constexpr std::uint32_t kWhite = 0xffffffffu;

// The nine cells of the nine-patch fixture, row by row.
constexpr std::uint32_t kCells[9] = {0xff0000ffu, 0x00ff00ffu, 0x0000ffffu, 0xffff00ffu, 0xff00ffffu,
                                     0x00ffffffu, 0xffffffffu, 0x808080ffu, 0xff8000ffu};

// Hands out whatever its public fields hold at the moment of the call and owns none of it. A test
// can therefore swap the game or the screen rectangle between two steps on the same widget.
class TestPictures : public PictureServices {
public:
    ImageManager* getImageManager() override { return manager; }
    StringStringProperty* getCurrentGameProperties() override { return game; }
    ofRectangle getScreenRect() override { return screen; }

    ImageManager* manager = nullptr;
    StringStringProperty* game = nullptr;
    ofRectangle screen{0, 0, 128, 128};
};

// One expected colour at a window position. The origin is the top left corner: the red quadrant of
// quad.png is found at small x and small y.
struct Pixel {
    int x;
    int y;
    std::uint32_t rgba;
};

// GoogleTest builds a new fixture object for each test, so folder, manager and stub start afresh
// and no reference count carries over from one test to the next.
class ImageWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = rendertest::drawingFrame();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // m_window without checking it.
        ASSERT_NE(m_window, nullptr);
        m_manager = std::make_unique<ImageManager>(nullptr, false);
        // The slash is added by hand because the temporary folder's path comes without one.
        // Together with the directory set in the next step, pictures are looked up under
        // "<root>/resolution/set/", which is where put() writes them.
        m_manager->setResourceFolder(m_root.str() + "/");
        m_manager->setDirectory({kSet, 1.0f}, 0);
        m_services.manager = m_manager.get();
        // The services are global, so the stub gets its manager first and is published afterwards.
        // Widgets created in the test bodies then find both in place.
        setPictureServices(&m_services);

        // Red, green / blue, white quadrants, 40 × 20.
        put("quad.png", rendertest::quadrants(40, 20));
        // Nine cells of 30 × 20 in distinct colours.
        rendertest::Picture nine = rendertest::solid(90, 60, 0);
        // Integer division picks the cell: pixel (65, 25) is in row 25 / 20 = 1 and column 65 / 30
        // = 2, so it takes kCells[5]. Its bytes start at (25 * 90 + 65) * 4 = 9260. Distinct
        // colours let a single pixel tell which cell was drawn there.
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 90; ++x) {
                const std::uint32_t c = kCells[(y / 20) * 3 + x / 30];
                std::uint8_t* d = &nine.rgba[(static_cast<std::size_t>(y) * 90 + x) * 4];
                d[0] = static_cast<std::uint8_t>(c >> 24);
                d[1] = static_cast<std::uint8_t>(c >> 16);
                d[2] = static_cast<std::uint8_t>(c >> 8);
                d[3] = static_cast<std::uint8_t>(c);
            }
        }
        put("nine.png", nine);
        put("square.png", rendertest::solid(40, 40, kGreen));
    }
    void TearDown() override
    {
        // The global pointer is withdrawn first, so that nothing can reach the manager through the
        // stub once it has been destroyed.
        setPictureServices(nullptr);
        m_manager.reset();
    }

    void put(const std::string& file, const rendertest::Picture& picture)
    {
        rendertest::writePng(m_root.path() / "resolution" / kSet / file, picture);
    }

    // Entries are looked up by full path without the file extension, so the name is "quad" and not
    // "quad.png". An entry that does not exist also counts as 0, so a result of 0 does not show
    // whether the picture is cached.
    std::uint64_t references(const std::string& name) const
    {
        auto e = m_manager->findEntry(m_root.str() + "/resolution/" + kSet + "/" + name);
        return e ? e->references : 0;
    }

    // Reads the element text into the widget as if it stood in "samples/test.xml".
    static void read(Widget& widget, const std::string& xml)
    {
        // The document is local, so the element handed to the widget is valid during loadFromXml
        // and gone when this function returns.
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        // This leaves read() alone when it fails; the calling test is marked as failed but carries
        // on with a widget that has read nothing.
        ASSERT_NE(doc.RootElement(), nullptr) << xml;
        widget.loadFromXml("samples/test.xml", doc.RootElement());
    }

    // The widget drawn into a fresh frame, virtual units scaled by `fit` onto the pixels.
    host::Pixels frame(Widget& widget, float fit = 1.0f)
    {
        rendertest::freshFrame();
        // Scales around the top left corner after the frame has been reset, so positions in
        // expectPixels are window pixels, not widget units, whenever fit is not 1.
        glScalef(fit, fit, 1.0f);
        // Starts from opaque white, so a drawing colour left by an earlier frame cannot influence
        // the result.
        ofSetHexColor(0xffffffffu);
        widget.draw();
        // Waits until the drawing is complete before the pixels are read back.
        glFinish();
        return m_window->readPixels();
    }

    static void expectPixels(const host::Pixels& px, const std::vector<Pixel>& pixels, const std::string& what)
    {
        // The comparison is exact and covers alpha as well. Failures are not fatal, so a wrong
        // picture reports all its wrong points at once, which helps to see whether it was shifted,
        // mirrored or scaled.
        for (const Pixel& p : pixels)
            EXPECT_EQ(px.at(p.x, p.y), p.rgba) << what << " at (" << p.x << ", " << p.y << ")";
    }

    testsupport::TempDir m_root;
    host::HostWindow* m_window = nullptr;
    std::unique_ptr<ImageManager> m_manager;
    TestPictures m_services;
};

// The expected places follow from the scale. AspectFit takes the smaller of 64 / 40 = 1.6 and 64 /
// 20 = 3.2, giving 64 × 32 at y 48 to 80, so y = 40 and y = 84 stay black. AspectFill takes 3.2,
// giving 128 × 64 at x 0 to 128, beyond the widget's own sides. Mode names are case-sensitive, and
// a flip attribute of 5 counts as set just as 1 does.
TEST_F(ImageWidgets, ContentModesAndFlipsOnScreen)
{
    struct Case {
        const char* what;
        const char* attributes;
        std::vector<Pixel> pixels;
    };
    // A 40 × 20 picture in a 64 × 64 widget at (32, 32).
    const Case cases[] = {
        {"stretch", "", {{40, 40, kRed}, {88, 40, kGreen}, {40, 88, kBlue}, {88, 88, kWhite}, {20, 20, kBlack}}},
        {"fit: 64 × 32 centred",
         "content_mode=\"AspectFit\"",
         {{40, 40, kBlack}, {40, 52, kRed}, {88, 52, kGreen}, {40, 76, kBlue}, {88, 76, kWhite}, {40, 84, kBlack}}},
        {"fill: 128 × 64, overflowing sideways",
         "content_mode=\"AspectFill\"",
         {{4, 40, kRed}, {124, 40, kGreen}, {4, 90, kBlue}, {124, 90, kWhite}, {40, 20, kBlack}}},
        {"other mode text stretches", "content_mode=\"aspectfit\"", {{40, 40, kRed}, {88, 88, kWhite}}},
        {"flip x", "flip_x=\"1\"", {{40, 40, kGreen}, {88, 40, kRed}, {40, 88, kWhite}, {88, 88, kBlue}}},
        {"flip y", "flip_y=\"1\"", {{40, 40, kBlue}, {88, 40, kWhite}, {40, 88, kRed}}},
        {"flip both", "flip_x=\"5\" flip_y=\"1\"", {{40, 40, kWhite}, {88, 88, kRed}}},
        {"fit mirrored: same place, mirrored picture",
         "content_mode=\"AspectFit\" flip_x=\"1\"",
         {{40, 40, kBlack}, {40, 52, kGreen}, {88, 52, kRed}, {40, 84, kBlack}}},
        {"fill mirrored both ways",
         "content_mode=\"AspectFill\" flip_x=\"1\" flip_y=\"1\"",
         {{4, 40, kWhite}, {124, 90, kRed}}},
    };
    for (const auto& c : cases) {
        ZImage image;
        read(image,
             std::string("<Image image=\"/quad\" x=\"32\" y=\"32\" width=\"64\" height=\"64\" ") + c.attributes + "/>");
        // The picture is taken here and not while reading the XML; onHide at the end of the pass
        // gives it back before the next case starts.
        image.onShow();
        ASSERT_NE(image.getTexture(), nullptr) << c.what;
        expectPixels(frame(image), c.pixels, c.what);
        image.onHide();
    }
}

// With the panel at (4, 4), the column borders lie at x = 34 and 94 and the row borders at y = 24
// and 84. The later points sit close to both sides of these borders: (32, 22) is still in the
// first corner, while (35, 22) is already in the top edge and (32, 26) in the left edge. A corner
// scaled by even a few pixels would fail there.
TEST_F(ImageWidgets, NinePatchKeepsCornersAndStretchesTheRest)
{
    ZImageScale9 panel;
    read(panel, "<ImageScale9 image=\"/nine\" x=\"4\" y=\"4\" width=\"120\" height=\"100\"/>");
    panel.onShow();
    // Corners 30 × 20 at their own size; edges and centre stretched.
    expectPixels(frame(panel),
                 {{6, 6, kCells[0]},
                  {64, 6, kCells[1]},
                  {122, 6, kCells[2]},
                  {6, 54, kCells[3]},
                  {64, 54, kCells[4]},
                  {122, 54, kCells[5]},
                  {6, 102, kCells[6]},
                  {64, 102, kCells[7]},
                  {122, 102, kCells[8]},
                  {32, 22, kCells[0]},
                  {35, 22, kCells[1]},
                  {32, 26, kCells[3]},
                  {92, 86, kCells[7]},
                  {97, 86, kCells[8]}},
                 "120 × 100");
}

// Two corners need 2 * 30 = 60 units across and 2 * 20 = 40 down. At width 59 the picture is
// stretched whole, so the point (29, 20) shows source pixel (29 * 90 / 59, 20 * 60 / 40), about
// (44, 30), which belongs to the centre cell.
TEST_F(ImageWidgets, NinePatchTooSmallDrawsOnePicture)
{
    struct Case {
        float width;
        std::uint32_t at29x20; // the pixel (29, 20) of a panel at the origin
    };
    // 60 × 40 is just wide enough for two corners: the left-bottom corner cell lies there.
    // At 59 the whole picture is stretched into the bounds and the centre cell lies there.
    const Case cases[] = {{60, kCells[6]}, {59, kCells[4]}};
    for (const auto& c : cases) {
        ZImageScale9 panel;
        read(panel,
             "<ImageScale9 image=\"/nine\" x=\"0\" y=\"0\" width=\"" + std::to_string(c.width) + "\" height=\"40\"/>");
        panel.onShow();
        expectPixels(frame(panel), {{29, 20, c.at29x20}, {2, 2, kCells[0]}}, "width " + std::to_string(c.width));
    }
}

// The panel has the picture's own size, so unmirrored drawing puts the first cell at the top left
// and the last at the bottom right. A mirrored one would show kCells[2] at (5, 5).
TEST_F(ImageWidgets, NinePatchIgnoresMirroringAndContentMode)
{
    ZImageScale9 panel;
    read(panel, "<ImageScale9 image=\"/nine\" width=\"90\" height=\"60\" flip_x=\"1\" content_mode=\"AspectFit\"/>");
    panel.onShow();
    expectPixels(frame(panel), {{5, 5, kCells[0]}, {85, 55, kCells[8]}}, "mirrored flags");
}

TEST_F(ImageWidgets, OwnColoursTintedOnlyByTheTree)
{
    struct Case {
        const char* what;
        const char* color; // the parent's colour
        std::uint32_t pixel;
    };
    const Case cases[] = {
        {"a red drawing colour left behind does not tint", "FFFFFFFF", kWhite},
        {"the tree's colour does", "FF00FFFF", 0x00ffffffu},
    };
    for (const auto& c : cases) {
        Widget parent;
        read(parent, std::string("<Widget width=\"64\" height=\"64\" color=\"") + c.color + "\"/>");
        ZImage image;
        read(image, "<Image image=\"/quad\" width=\"64\" height=\"64\"/>");
        parent.addChild(&image);
        parent.onShow();
        rendertest::freshFrame();
        // Set after freshFrame and directly before drawing, so this red really is the current
        // colour when the tree starts to draw. The point (48, 48) lies in the white quadrant,
        // where the drawn pixel equals the tint itself.
        ofSetColor(255, 0, 0, 255);
        parent.draw();
        glFinish();
        EXPECT_EQ(m_window->readPixels().at(48, 48), c.pixel) << c.what;
        parent.onHide();
        // The image is a local that addChild received by plain pointer, and it is destroyed before
        // the parent. Taking it out first leaves the parent without a pointer to a dead child.
        parent.removeChild(&image);
    }
}

// Nothing is shown here, so the values are those straight after reading, before a picture has been
// loaded. The tex_rect numbers may be separated by spaces, commas or semicolons, and a missing
// fourth number becomes 0, as "10;0,20" shows.
TEST_F(ImageWidgets, AttributesAsRead)
{
    ZImage plain;
    read(plain, "<Image tex_rect=\"1 2 3 4\" prior=\"3\"/>");
    EXPECT_EQ(plain.getTexturePart().rect, ofRectangle()) << "tex_rect without a picture is ignored";
    EXPECT_EQ(plain.getLoadPriority(), 3);
    EXPECT_TRUE(plain.isAutoSize()) << "no size in the XML";

    ZImage part;
    read(part, "<Image image=\"pics/a\" tex_rect=\"10;0,20\" width=\"5\" flip_y=\"2\"/>");
    EXPECT_EQ(part.getImagePath(), "samples/pics/a") << "relative to the layout file";
    EXPECT_EQ(part.getTexturePart().rect, ofRectangle(10, 0, 20, 0));
    EXPECT_EQ(part.getTexturePart().image, nullptr);
    // One given dimension is enough to switch automatic sizing off; the height is absent here.
    EXPECT_FALSE(part.isAutoSize());
    EXPECT_FALSE(part.isFlipX());
    EXPECT_TRUE(part.isFlipY());

    ZImage rooted;
    read(rooted, "<Image image=\"/interface/logo\"/>");
    EXPECT_EQ(rooted.getImagePath(), "interface/logo");

    struct ModeCase {
        const char* attribute;
        int expected;
    };
    // The starting mode is 1, which separates two cases: an unknown text resets the mode to 0,
    // whereas an absent attribute leaves it at 1.
    const ModeCase modes[] = {{"content_mode=\"AspectFit\"", 2},
                              {"content_mode=\"AspectFill\"", 1},
                              {"content_mode=\"Fit\"", 0},
                              {"", 1}};
    for (const auto& m : modes) {
        ZImage image;
        image.setContentMode(1);
        read(image, std::string("<Image ") + m.attribute + "/>");
        EXPECT_EQ(image.getContentMode(), m.expected) << m.attribute;
    }
}

// The rectangle is settled in onShow, when the picture's size becomes known; the position from the
// XML is kept throughout.
TEST_F(ImageWidgets, SizeFollowsThePicture)
{
    // Without a size in the XML the widget takes the size of its drawn part.
    ZImage autoSized;
    read(autoSized, "<Image image=\"/quad\" x=\"7\" y=\"9\" tex_rect=\"5,5,0,10\"/>");
    autoSized.onShow();
    EXPECT_EQ(autoSized.getTexturePart().rect, ofRectangle(0, 0, 40, 20)) << "a zero-width tex_rect takes it all";
    EXPECT_EQ(autoSized.getRect(), ofRectangle(7, 9, 40, 20));

    ZImage cut;
    read(cut, "<Image image=\"/quad\" tex_rect=\"10,0,20,20\"/>");
    cut.onShow();
    EXPECT_EQ(cut.getTexturePart().rect, ofRectangle(10, 0, 20, 20));
    EXPECT_EQ(cut.getRect(), ofRectangle(0, 0, 20, 20));
    // getImage takes a reference for the test itself, which the releaseImage call below gives
    // back.
    cut.setTexture(m_manager->getImage("square"));
    EXPECT_EQ(cut.getRect(), ofRectangle(0, 0, 40, 40)) << "a set picture resizes an auto-sized widget";
    m_manager->releaseImage("square");

    // With a size in the XML the widget keeps it unless the picture size is forced.
    ZImage sized;
    read(sized, "<Image image=\"/quad\" x=\"1\" y=\"2\" width=\"64\" height=\"30\"/>");
    sized.onShow();
    EXPECT_EQ(sized.getRect(), ofRectangle(1, 2, 64, 30));
    // Forces the picture's 40 × 20 onto a widget that has an XML size. The 64 × 30 from the XML is
    // not lost: setAutoSize(true) brings it back.
    EXPECT_TRUE(sized.fitToChildren(false));
    EXPECT_EQ(sized.getRect(), ofRectangle(1, 2, 40, 20));
    sized.setAutoSize(true);
    EXPECT_EQ(sized.getRect(), ofRectangle(1, 2, 64, 30)) << "auto size without force restores the XML rect";
}

// Follows the count of "quad" through showing and hiding. A widget holds one reference from onShow
// to onHide, and none after merely preloading.
TEST_F(ImageWidgets, ReferencesAreTakenAndGivenBack)
{
    ZImage image;
    read(image, "<Image image=\"/quad\" width=\"10\" height=\"10\"/>");
    image.onLoadResources(true);
    EXPECT_EQ(image.getTexture(), nullptr) << "an asynchronous load only warms the cache";
    EXPECT_EQ(references("quad"), 0u);
    // Runs the loader by hand, so the queued load does not depend on a thread's timing.
    m_manager->loaderThread().runOnce();

    image.onShow();
    ASSERT_NE(image.getTexture(), nullptr);
    EXPECT_EQ(references("quad"), 1u);
    image.onHide();
    EXPECT_EQ(image.getTexture(), nullptr);
    EXPECT_EQ(references("quad"), 0u);
    EXPECT_EQ(image.getRect(), ofRectangle(0, 0, 10, 10));

    // A missing picture holds nothing, so hiding it gives nothing back.
    ScalingImage* held = m_manager->getImage("quad");
    ASSERT_NE(held, nullptr);
    ZImage missing;
    read(missing, "<Image image=\"/missing\" width=\"10\" height=\"10\"/>");
    missing.onShow();
    EXPECT_EQ(missing.getTexture(), nullptr);
    missing.onHide();
    EXPECT_EQ(references("quad"), 1u);

    // The path changed while shown: the picture that was taken is the one given back.
    ZImage changed;
    read(changed, "<Image image=\"/quad\" width=\"10\" height=\"10\"/>");
    changed.onShow();
    EXPECT_EQ(references("quad"), 2u);
    // Releasing by the current path would give back "square" and leave "quad" at 2; the check for
    // 1 after onHide catches that.
    changed.setImagePath("square");
    changed.onHide();
    EXPECT_EQ(references("quad"), 1u);
    m_manager->releaseImage("quad");
}

TEST_F(ImageWidgets, DynamicImageTakesItsPathFromTheGame)
{
    struct Case {
        const char* what;
        bool withGame;
        const char* value; // null: the game lacks the property
        std::uint32_t pixel;
    };
    const Case cases[] = {
        {"game property", true, "square", kGreen},
        {"property missing", true, nullptr, kRed},
        {"no current game", false, "square", kRed},
    };
    for (const auto& c : cases) {
        // Declared before the image so that it outlives it. The pointer to it in the services is
        // replaced in the next pass and cleared after the loop.
        StringStringProperty game;
        if (c.value != nullptr)
            game.setProperty("episode_picture", c.value);
        m_services.game = c.withGame ? &game : nullptr;
        DynamicImage image;
        read(image, "<DynamicImage image=\"/quad\" property=\"episode_picture\" width=\"40\" height=\"40\"/>");
        // The path from the XML stays available as the fallback: a missing property or a missing
        // game shows red, the top left quadrant of quad.png, instead of the green square.
        EXPECT_EQ(image.getDefaultPath(), "quad");
        image.onShow();
        expectPixels(frame(image), {{2, 2, c.pixel}}, c.what);
        image.onHide();
    }
    m_services.game = nullptr;
}

// Counts the events that reach it. It starts listening after the background, so its count shows
// whether the background let the event pass.
class Bystander : public EventListener {
public:
    bool processEvent(Event*) override
    {
        ++heard;
        return false;
    }
    int heard = 0;
};

// The cover scale is the larger of the two ratios of screen to picture. After the resize to 80 ×
// 160 these are 2 and 4, so the picture becomes 160 × 160 and is centred at x = (80 - 160) / 2 =
// -40.
TEST_F(ImageWidgets, BackgroundCoversTheScreen)
{
    m_services.screen = {-10, 0, 200, 100};
    BkgImage background;
    read(background, "<BkgImage image=\"/square\"/>");
    background.onShow();
    // 40 × 40 picture, cover scale 5: 200 × 200, centred on the screen.
    EXPECT_EQ(background.getRect(), ofRectangle(-10, -50, 200, 200));

    Bystander bystander;
    bystander.listen(kEventScreenResized);
    m_services.screen = {0, 0, 80, 160};
    Event resized(kEventScreenResized, nullptr);
    EventBus::instance().dispatch(&resized);
    EXPECT_EQ(background.getRect(), ofRectangle(-40, 0, 160, 160));
    EXPECT_EQ(bystander.heard, 1) << "the event goes on to later listeners";

    background.onHide();
    // A background that still listened would shrink to 40 × 40 at the origin, so the old rectangle
    // proves that onHide ended the listening.
    m_services.screen = {0, 0, 40, 40};
    EventBus::instance().dispatch(&resized);
    EXPECT_EQ(background.getRect(), ofRectangle(-40, 0, 160, 160)) << "not listening while hidden";

    // A size given in the XML is replaced by the picture's own at 0 on that axis.
    BkgImage wide;
    read(wide, "<BkgImage image=\"/square\" width=\"300\"/>");
    m_services.screen = {0, 0, 200, 100};
    wide.onShow();
    // The height was not given, so it follows the cover rule: scale 5 makes 40 into 200, centred
    // at (100 - 200) / 2 = -50. The given width of 300 appears nowhere in the result.
    EXPECT_EQ(wide.getRect(), ofRectangle(0, -50, 40, 200));
    wide.onHide();

    BkgImage empty;
    empty.setRect({1, 2, 3, 4});
    empty.fitToScreen();
    EXPECT_EQ(empty.getRect(), ofRectangle(1, 2, 3, 4)) << "no picture: unchanged";
}

// Our sample layout: every picture widget, read from XML by its tag, with our pictures.
TEST_F(ImageWidgets, SampleLayoutShowsEveryPictureWidget)
{
    // Both registrations must come before loadXmlFile, because the layout creates its widgets by
    // tag name.
    registerWidgetTypes();
    registerImageWidgetTypes();
    const std::filesystem::path resources = testsupport::resourcesDir();
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    device.addFilesFrom(resources / "aspect", resources.string() + "/aspect");
    Application application;
    application.setResourceFolder(resources.string());
    application.setAspectFolder("1024x768");
    // The application is a local published globally, so it is withdrawn at the end of the test.
    Application::setInstance(&application);
    m_manager->setResourceFolder(resources.string() + "/");
    m_manager->setDirectory({"1024x768", 1.0f}, 0);
    m_manager->setDirectory({"512x384", 2.0f}, 1);
    m_services.screen = {0, 0, 1024, 768};

    {
        // The inner block destroys the widget tree before the application is withdrawn and the
        // cached XML documents are cleared.
        Widget root;
        root.loadXmlFile("layouts/samples/image_widgets.xml");
        ASSERT_TRUE(root.isXmlLoaded());
        auto find = [&root](const char* name) { return root.findChild(name, true); };
        EXPECT_NE(dynamic_cast<BkgImage*>(find("background")), nullptr);
        EXPECT_NE(dynamic_cast<DynamicImage*>(find("episode_picture")), nullptr);
        EXPECT_NE(dynamic_cast<ZImageScale9*>(find("panel")), nullptr);
        EXPECT_NE(dynamic_cast<ZImageScale9*>(find("panel_too_small")), nullptr);
        auto* fit = dynamic_cast<ZImage*>(find("fit"));
        auto* mirrored = dynamic_cast<ZImage*>(find("fit_mirrored"));
        auto* arrow = dynamic_cast<ZImage*>(find("arrow_down"));
        auto* sun = dynamic_cast<ZImage*>(find("sun"));
        auto* tile = dynamic_cast<ZImage*>(find("group_tile"));
        ASSERT_TRUE(fit && mirrored && arrow && sun && tile);
        EXPECT_EQ(fit->getContentMode(), 2);
        EXPECT_EQ(dynamic_cast<ZImage*>(find("fill"))->getContentMode(), 1);
        EXPECT_TRUE(mirrored->isFlipX());
        EXPECT_TRUE(arrow->isFlipY());
        EXPECT_EQ(arrow->getLoadPriority(), 1);

        root.onShow();
        // Every picture of the layout is one of ours and loads.
        std::vector<Widget*> pending{&root};
        int pictures = 0;
        // Walks the tree with an explicit stack. The dynamic_cast also accepts classes derived
        // from ZImage, and the exact total guards against a layout or a walk that silently lost
        // pictures, for which the texture check alone would pass.
        while (!pending.empty()) {
            Widget* w = pending.back();
            pending.pop_back();
            if (auto* image = dynamic_cast<ZImage*>(w)) {
                ++pictures;
                EXPECT_NE(image->getTexture(), nullptr) << image->getName() << ": " << image->getImagePath();
            }
            pending.insert(pending.end(), w->getChildren().begin(), w->getChildren().end());
        }
        EXPECT_EQ(pictures, 13);
        EXPECT_EQ(sun->getRect(), ofRectangle(0, 0, 96, 72)) << "sized by its tex_rect";
        EXPECT_EQ(tile->getRect(), ofRectangle(24, 24, 128, 128));
        EXPECT_EQ(find("background")->getRect(), ofRectangle(0, 0, 1024, 768));

        // The 1024 × 768 layout fitted into the 128-pixel window.
        const host::Pixels px = frame(root, 0.125f);
        EXPECT_NE(px.at(2, 2), kBlack) << "the background covers the screen";
        EXPECT_NE(px.at(125, 94), kBlack);
        root.onHide();
    }
    Application::setInstance(nullptr);
    XmlDocumentCache::instance().clear();
}

} // namespace
