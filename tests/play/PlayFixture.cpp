/*
 * Builds the surroundings in which play widgets are tested: pictures painted in code and saved as
 * PNG files, a GL window, fonts, texts and games. SetUp() writes the pictures, points the image
 * manager at them and installs the shared instances, which TearDown() withdraws again. After that
 * a test adds what it needs through loadAtlas(), loadGroups(), loadFonts(), useTexts() and
 * startWorld(); the atlas and groups reach widgets through the application's frame, the game flow
 * through the widget services. drawn() then renders a widget, and count() and near() compare its
 * pixels with the colours painted here.
 */
#include "PlayFixture.h"

#include "render/GlContextProvider.h"

#include <cstdlib>

namespace playtest {

namespace {

// Alpha is 0 too, so whatever is not filled later lets the pictures beneath show through. Colours
// for solid() carry alpha in the low byte, whereas fill() takes 0xRRGGBB.
rendertest::Picture blank(int width, int height)
{
    return rendertest::solid(width, height, 0x00000000u);
}

// x1 and y1 are exclusive and nothing is clipped, so the rectangle must lie inside the picture.
// The filled pixels become fully opaque.
void fill(rendertest::Picture& picture, int x0, int y0, int x1, int y1, std::uint32_t rgb)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Rows follow each other at 4 bytes a pixel: in an 80 wide picture, x = 40, y = 1
            // starts at byte (80 + 40) * 4 = 480.
            std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            p[0] = static_cast<std::uint8_t>(rgb >> 16);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb);
            p[3] = 0xFF;
        }
}

// Four strips 3 pixels wide that overlap at the corners, leaving the inner 58 × 58 pixels
// transparent.
rendertest::Picture ring(std::uint32_t rgb)
{
    rendertest::Picture picture = blank(64, 64);
    fill(picture, 0, 0, 64, 3, rgb);
    fill(picture, 0, 61, 64, 64, rgb);
    fill(picture, 0, 0, 3, 64, rgb);
    fill(picture, 61, 0, 64, 64, rgb);
    return picture;
}

rendertest::Picture block(int x0, int y0, int x1, int y1, std::uint32_t rgb, int size = 64)
{
    rendertest::Picture picture = blank(size, size);
    fill(picture, x0, y0, x1, y1, rgb);
    return picture;
}

} // namespace

void writeTestPictures(const std::filesystem::path& root)
{
    // The same folder as setPath() names, and "set" is the directory SetUp() gives the image
    // manager; the three must agree.
    const std::filesystem::path set = root / "resolution" / "set";
    rendertest::writePng(set / "elements/border_solid.png", ring(kSolidRing));
    rendertest::writePng(set / "elements/border_orange.png", ring(kGhostRing));
    rendertest::writePng(set / "elements/border_gray.png", ring(kFinalRing));
    rendertest::writePng(set / "elements/border_wide.png", rendertest::solid(80, 48, 0x808080ffu));
    // The 8 × 8 blocks cover 3 to 11 or 53 to 61 on each axis, while the ring covers 0 to 3 and 61
    // to 64. So nothing overlaps, and a test can count each picture's colour by itself.
    rendertest::writePng(set / "elements/border_shadow.png", block(3, 53, 11, 61, kShadow));
    rendertest::writePng(set / "elements/border_overflow.png", block(3, 3, 11, 11, kOverflow));
    rendertest::writePng(set / "elements/border_select.png", block(53, 3, 61, 11, kSelect));
    rendertest::writePng(set / "elements/substrate.png", rendertest::solid(64, 64, 0xffffffffu));
    rendertest::writePng(set / "elements/quest.png", block(53, 53, 61, 61, kAddition));
    // Two cells of 40 × 24, the size and order kElementsXml gives for Fire and Water.
    rendertest::Picture atlas = blank(80, 24);
    fill(atlas, 0, 0, 40, 24, kFireKey);
    fill(atlas, 40, 0, 80, 24, kWaterKey);
    rendertest::writePng(set / "elements/atlas.png", atlas);
    // Three cells of 32 × 32 in a row, addressed by x = 0, 1 and 2 in loadGroups().
    rendertest::Picture sheet = blank(96, 32);
    fill(sheet, 0, 0, 32, 32, 0xC00000);
    fill(sheet, 32, 0, 64, 32, 0x00C000);
    fill(sheet, 64, 0, 96, 32, 0x0000C0);
    rendertest::writePng(set / "groups/sheet.png", sheet);
    rendertest::writePng(set / "groups/sketch/Basics.png", rendertest::solid(16, 16, 0xff00ffffu));
    rendertest::writePng(set / "interface/group_select.png", rendertest::solid(32, 32, 0xffffffffu));
    rendertest::writePng(set / "interface/new1.png", rendertest::solid(8, 8, 0xff00ffffu));
    rendertest::writePng(set / "interface/new2.png", rendertest::solid(8, 8, 0x00ffffffu));
    rendertest::writePng(set / "interface/new3.png", rendertest::solid(8, 8, 0xffff00ffu));
    rendertest::writePng(set / "interface/empty.png", rendertest::solid(16, 16, 0x606060ffu));
}

void PlayTest::SetUp()
{
    GameFlowTest::SetUp();
    window = rendertest::drawingFrame();
    // Skipping returns from here with images and pictures still null. GoogleTest calls TearDown()
    // all the same, so that must cope with a half-built fixture.
    if (window == nullptr)
        GTEST_SKIP() << "no GL context";
    ScalingImage::setContentScaleSource(nullptr);
    registerWidgetTypes();
    registerImageWidgetTypes();
    registerTextAndButtonTypes();
    registerAnimationFactories(FactoryRegistry::instance());
    registerPlayTypes();
    // Written before the image manager is pointed at the folder, so the files are there when a
    // widget asks for one.
    writeTestPictures(root.path());
    images = std::make_unique<ImageManager>(nullptr, false);
    images->setResourceFolder(root.str() + "/");
    images->setDirectory({"set", 1.0f}, 0);
    pictures = std::make_unique<testsupport::ScopedPictureImages>(images.get());
    application->setFrame(&frame);
    FontManager::setInstance(&fonts);
}

void PlayTest::TearDown()
{
    // The shared instances point at members of this fixture, so they are withdrawn before those
    // members are destroyed. Clearing the document cache keeps one test's XML from serving the
    // next.
    FontManager::setInstance(nullptr);
    Localization::setInstance(nullptr);
    XmlDocumentCache::instance().clear();
    widgets.flow = nullptr;
    if (application)
        application->setFrame(nullptr);
    GameFlowTest::TearDown();
    pictures.reset();
}

// The description goes to the fake device, while the pictures it names lie on disk. Until this has
// run, the frame hands out a null atlas.
void PlayTest::loadAtlas(const std::string& text)
{
    device->setFile(setPath("elements/elements.xml"), text);
    atlas.load(setPath("elements/elements.xml"));
    frame.atlas = &atlas;
}

void PlayTest::loadGroups()
{
    device->setFile(setPath("groups/groups.xml"), R"(<Background><Size width="32" height="32"/>
        <Layer name="Basics" path="sheet.png" x="0" y="0" bgcolor="FF800000"/>
        <Layer name="Mix" path="sheet.png" x="1" y="0" bgcolor="8000FF00"/>
        <Layer name="Rock" path="sheet.png" x="2" y="0"/>
      </Background>)");
    groups.load(setPath("groups/groups.xml"));
    frame.groups = &groups;
}

// A name missing from the table makes at() throw. A font that fails to load ends just this helper,
// because ASSERT_NE returns from the function it stands in.
void PlayTest::loadFonts(const std::vector<std::string>& names)
{
    const std::map<std::string, std::pair<int, float>> sizes = {{"element", {14, 12}},  {"small", {14, 12}},
                                                                {"verysmall", {11, 9}}, {"veryverysmall", {8, 7}},
                                                                {"group", {14, 12}},    {"medium", {14, 12}}};
    for (const std::string& name : names) {
        const auto [lineHeight, size] = sizes.at(name);
        ASSERT_NE(fonts.loadFont(name, fonttest::fontFile("DejaVuSans-Bold.ttf"), lineHeight, size, mapper.table),
                  nullptr);
    }
}

// Keys and texts are put into the XML unescaped, so a text with "&" must be passed as "&amp;".
void PlayTest::useTexts(const std::map<std::string, std::string>& texts, const std::string& alphabet)
{
    std::string table = "<Localization>";
    for (const auto& [key, text] : texts)
        table += "<String name=\"" + key + "\">" + text + "</String>";
    device->setFile("loc/EN/interface.xml", table + "</Localization>");
    if (!alphabet.empty())
        device->setFile("loc/EN/alphabet.xml", alphabet);
    // A second call destroys the earlier localization in the next statement, so the shared pointer
    // must let go of it first.
    Localization::setInstance(nullptr);
    localization = std::make_unique<Localization>("loc", "EN");
    localization->setLanguage("EN", charset);
    Localization::setInstance(localization.get());
}

// The list must not be empty, as its first package becomes the current game.
GameFlow& PlayTest::startWorld(const std::vector<gameflow::PackageText>& packages)
{
    GameFlow& loaded = loadWorld(packages);
    loaded.switchToGame(packages.front().name);
    widgets.flow = &loaded;
    return loaded;
}

host::Pixels PlayTest::drawn(Widget& widget)
{
    rendertest::freshFrame();
    ofEnableAlphaBlending();
    // White leaves the pictures' own colours unchanged, and glFinish() completes the drawing
    // before the pixels are read.
    ofSetHexColor(0xffffffffu);
    widget.draw();
    glFinish();
    return window->readPixels();
}

// Channels are compared one by one: 0xFF9A1F and 0xFF901F differ by 10 in green and pass at 12.
// The casts to int keep a negative difference from wrapping round.
bool PlayTest::near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

int PlayTest::count(const host::Pixels& pixels, int x0, int y0, int x1, int y1, std::uint32_t colour, int tolerance)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += near(rgb(pixels, x, y), colour, tolerance) ? 1 : 0;
    return n;
}

} // namespace playtest
