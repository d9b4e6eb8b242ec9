/*
 * Tests GroupImagesManager, which reads an XML list of named layers and answers, for a name, a
 * sheet image with a cell rectangle and an optional background colour. The fixture supplies what
 * it depends on: a fake device that serves the XML, real PNG sheets in a temporary folder, and an
 * ImageManager without a loader thread, reached through the registered PictureServices. A test
 * puts the sheets and the description in place, sets a content scale if it needs one, and then
 * calls load. The last test takes the same path through the bundled content.
 */
#include "render/widgets/GroupImagesManager.h"
#include "RenderTestSupport.h"
#include "render/GlContextProvider.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/ZImage.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Picture services that offer just an image manager. The pointer is not owned and stays null until
// the fixture fills it in.
class ManagerOnly : public PictureServices {
public:
    ImageManager* getImageManager() override { return manager; }
    ImageManager* manager = nullptr;
};

class GroupPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame comes first, because the images loaded later need a current GL context for
        // their textures.
        m_window = rendertest::drawingFrame();
        ASSERT_NE(m_window, nullptr);
        m_device = &testsupport::FakeDevice::install();
        m_manager = std::make_unique<ImageManager>(nullptr, false);
        m_services.manager = m_manager.get();
        setPictureServices(&m_services);
    }
    // The scale source and the services are registered globally and would outlast the fixture. The
    // services are unregistered before the manager is destroyed, so that nobody can reach it
    // through them afterwards.
    void TearDown() override
    {
        ScalingImage::setContentScaleSource(nullptr);
        setPictureServices(nullptr);
        m_manager.reset();
    }

    // The image set "set" in a temporary folder, with a sheet of 4 × 2 quadrant cells
    // (each cell red, green / blue, white) and a second sheet of one green cell.
    void useTemporarySet()
    {
        m_manager->setResourceFolder(m_root.str() + "/");
        m_manager->setDirectory({"set", 1.0f}, 0);
        rendertest::Picture sheet = rendertest::solid(128, 48, 0x000000ffu);
        const rendertest::Picture cell = rendertest::quadrants(32, 24);
        // Repeats the 32 × 24 cell over the sheet by taking each coordinate modulo the cell size:
        // sheet pixel (70, 30) copies cell pixel (6, 6).
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 128; ++x)
                for (int k = 0; k < 4; ++k)
                    sheet.rgba[(static_cast<std::size_t>(y) * 128 + x) * 4 + k] =
                        cell.rgba[(static_cast<std::size_t>(y % 24) * 32 + x % 32) * 4 + k];
        rendertest::writePng(m_root.path() / "resolution/set/groups/sheet.png", sheet);
        rendertest::writePng(m_root.path() / "resolution/set/groups/other.png", rendertest::solid(32, 24, 0x00ff00ffu));
    }

    // Answers 0 both for an entry nobody holds and for a name without an entry, so a zero does not
    // tell the two apart.
    std::uint64_t references(const std::string& name) const
    {
        auto e = m_manager->findEntry(m_root.str() + "/resolution/set/" + name);
        return e ? e->references : 0;
    }

    testsupport::TempDir m_root;
    host::HostWindow* m_window = nullptr;
    testsupport::FakeDevice* m_device = nullptr;
    std::unique_ptr<ImageManager> m_manager;
    ManagerOnly m_services;
};

// Each layer is there for a case: a fractional row, a name repeated within a sheet and across
// sheets, colours with and without the 0x prefix, an unusable colour, no colour, and a sheet with
// no file. x and y count cells, not pixels.
constexpr const char* kDescription = R"(<Background><Size width="32" height="24"/>
    <Layer name="Fire" path="sheet.png" x="2" y="1.7" bgcolor="FFFFFFFF"/>
    <Layer name="Water" path="sheet.png" x="1" y="0" bgcolor="0x10"/>
    <Layer name="Water" path="sheet.png" x="3" y="0"/>
    <Layer name="Earth" path="sheet.png" x="0" y="1" bgcolor="FFZZ"/>
    <Layer name="Fire" path="other.png" x="0" y="0" bgcolor="FF00FF00"/>
    <Layer name="Air" path="other.png" x="0" y="0"/>
    <Layer name="Void" path="absent.png" x="0" y="0"/>
</Background>)";

TEST_F(GroupPictures, CellsColoursAndSheets)
{
    useTemporarySet();
    ScalingImage::setContentScaleSource([] { return 2.0f; });
    m_device->setFile("/res/groups/groups.xml", kDescription);
    {
        // The manager lives in an inner block so that its destructor has run before the last two
        // reference checks.
        GroupImagesManager groups;
        EXPECT_FALSE(groups.isLoaded());
        groups.load("/res/groups/groups.xml");
        EXPECT_TRUE(groups.isLoaded());

        // Sheet pixels divided by the content scale: (96, 0, 32, 24) / 2.
        const TexturePart water = groups.getImageRect("Water");
        ASSERT_NE(water.image, nullptr);
        EXPECT_EQ(water.rect, ofRectangle(48, 0, 16, 12)) << "the later layer wins";
        // Column 0, row 1 of 32 × 24 cells is sheet pixel (0, 24); divided by the content scale 2
        // that is (0, 12), with a size of 16 × 12.
        EXPECT_EQ(groups.getImageRect("Earth").rect, ofRectangle(0, 12, 16, 12));
        // "other.png" sorts before "sheet.png": its Fire is the one kept.
        const TexturePart fire = groups.getImageRect("Fire");
        // The Fire layer of "sheet.png" would have given (32, 12), from column 2 and row 1.
        EXPECT_EQ(fire.rect, ofRectangle(0, 0, 16, 12));
        EXPECT_EQ(fire.image, groups.getImageRect("Air").image);
        EXPECT_NE(fire.image, water.image) << "each sheet its own image";
        EXPECT_EQ(groups.getImageRect("Void").image, nullptr) << "a sheet that does not load";
        // The rectangle is filled in even though the sheet failed, so the image pointer is what
        // tells whether there is something to draw.
        EXPECT_EQ(groups.getImageRect("Void").rect, ofRectangle(0, 0, 16, 12));
        EXPECT_EQ(groups.getMaxWidth(), 16.0f);
        EXPECT_EQ(groups.getMaxHeight(), 12.0f);

        EXPECT_EQ(groups.getBackgroundColor("Fire"), std::optional<std::uint32_t>(0xFF00FF00u));
        // The colour comes from the first Water layer although the rectangle comes from the
        // second: a later layer without bgcolor leaves the earlier colour in place.
        EXPECT_EQ(groups.getBackgroundColor("Water"), std::optional<std::uint32_t>(0x10u));
        // "FFZZ" is refused as a whole; its leading hex digits are not taken as a colour.
        EXPECT_EQ(groups.getBackgroundColor("Earth"), std::nullopt) << "unusable bgcolor";
        EXPECT_EQ(groups.getBackgroundColor("Air"), std::nullopt);
        EXPECT_EQ(groups.getBackgroundColor("Nobody"), std::nullopt);
        const TexturePart nobody = groups.getImageRect("Nobody");
        EXPECT_EQ(nobody.image, nullptr);
        EXPECT_EQ(nobody.rect, ofRectangle());

        // Four layers name "sheet.png", yet the manager holds a single reference to it.
        EXPECT_EQ(references("groups/sheet.png"), 1u) << "each sheet counted once";
        EXPECT_EQ(references("groups/other.png"), 1u);
    }
    EXPECT_EQ(references("groups/sheet.png"), 0u) << "given back when the manager goes";
    EXPECT_EQ(references("groups/other.png"), 0u);
}

TEST_F(GroupPictures, CellsInTheImagesUnits)
{
    useTemporarySet();
    ScalingImage::setContentScaleSource([] { return 2.0f; });
    // The row 1.7 counts as 1: 1 * 96 / 2 = 48, where the fraction would have given 81.6. The cell
    // starts past the right edge of the 128-pixel sheet, so the rectangle follows from the
    // description alone and is not cut to the sheet.
    m_device->setFile("/g.xml", R"(<Background><Size width="128" height="96"/>
        <Layer name="A" path="sheet.png" x="2" y="1.7"/></Background>)");
    GroupImagesManager groups;
    groups.load("/g.xml");
    // (256, 96, 128, 96) sheet pixels at content scale 2.
    EXPECT_EQ(groups.getImageRect("A").rect, ofRectangle(128, 48, 64, 48));
    EXPECT_EQ(groups.getMaxWidth(), 64.0f);
    EXPECT_EQ(groups.getMaxHeight(), 48.0f);
}

// White with full alpha has the same bits as "no tint", so only the empty optional may stand for a
// missing colour.
TEST_F(GroupPictures, OpaqueWhiteIsAColour)
{
    useTemporarySet();
    m_device->setFile("/g.xml", R"(<Background><Size width="32" height="24"/>
        <Layer name="White" path="sheet.png" bgcolor="FFFFFFFF"/>
        <Layer name="Plain" path="sheet.png"/></Background>)");
    GroupImagesManager groups;
    groups.load("/g.xml");
    EXPECT_EQ(groups.getBackgroundColor("White"), std::optional<std::uint32_t>(0xFFFFFFFFu));
    EXPECT_EQ(groups.getBackgroundColor("Plain"), std::nullopt);
}

TEST_F(GroupPictures, BadDescriptionsLeaveItLoadedAndEmpty)
{
    useTemporarySet();
    // 5000 nested elements that are never closed: load has to return from them with an empty
    // result.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    m_device->setFile("/broken.xml", "<Background><Size width=\"32\"");
    m_device->setFile("/nosize.xml", "<Background><Layer name=\"A\" path=\"sheet.png\"/></Background>");
    m_device->setFile("/deep.xml", deep);
    for (const char* path : {"/missing.xml", "/broken.xml", "/nosize.xml", "/deep.xml"}) {
        GroupImagesManager groups;
        groups.load(path);
        // isLoaded tells that load has run, not that it found anything; callers learn of a bad
        // description from the null images and zero sizes.
        EXPECT_TRUE(groups.isLoaded()) << path;
        EXPECT_EQ(groups.getImageRect("A").image, nullptr) << path;
        EXPECT_EQ(groups.getMaxWidth(), 0.0f) << path;
    }
}

TEST_F(GroupPictures, ACellDrawsOnScreen)
{
    useTemporarySet();
    m_device->setFile("/g.xml", kDescription);
    GroupImagesManager groups;
    groups.load("/g.xml");
    // A quadrant cell of the sheet, shown by a picture widget at (10, 10).
    ZImage tile;
    tile.setPosition(10, 10);
    // With auto size the tile takes the part's 32 × 24, as no content scale is set here. It covers
    // x 10 to 41 and y 10 to 33, and its quadrants meet at (26, 22), so each of the first four
    // samples falls in a different one.
    tile.setAutoSize(true);
    tile.setTexturePart(groups.getImageRect("Water"));
    EXPECT_EQ(tile.getRect(), ofRectangle(10, 10, 32, 24));
    // A new frame after the sheets are loaded, so the pixels read back come from the tile alone.
    rendertest::freshFrame();
    tile.draw();
    glFinish();
    const host::Pixels px = m_window->readPixels();
    EXPECT_EQ(px.at(14, 14), 0xff0000ffu);
    EXPECT_EQ(px.at(38, 14), 0x00ff00ffu);
    EXPECT_EQ(px.at(14, 30), 0x0000ffffu);
    EXPECT_EQ(px.at(38, 30), 0xffffffffu);
    EXPECT_EQ(px.at(44, 14), 0x000000ffu) << "nothing beyond the cell";
}

// Our own content: every group of the game data has a picture and a visible colour in
// "groups/groups.xml" of each image set, and every sheet it names loads.
TEST_F(GroupPictures, OurContentCoversEveryGroup)
{
    const fs::path resources = testsupport::resourcesDir();
    std::set<std::string> groupNames;
    // Matches the attribute in the raw text, whatever element carries it, so no knowledge of the
    // episode format is needed.
    const std::regex groupAttribute("group=\"([^\"]+)\"");
    for (const auto& file : fs::directory_iterator(resources / "data" / "episodes")) {
        if (file.path().extension() != ".xml")
            continue;
        // Needs a name of its own: the regex iterators point into this string and would dangle on
        // a temporary.
        const std::string text = testsupport::readFileBytes(file.path());
        for (std::sregex_iterator it(text.begin(), text.end(), groupAttribute), end; it != end; ++it)
            groupNames.insert((*it)[1]);
    }
    // Keeps the test from passing with nothing checked if the folder or the attribute yields no
    // names.
    ASSERT_GE(groupNames.size(), 10u);

    m_manager->setResourceFolder(resources.string() + "/");
    for (const char* set : {"1024x768", "512x384"}) {
        m_manager->setDirectory({set, 1.0f}, 0);
        m_device->addFilesFrom(resources / "resolution" / set / "groups", "/groups");
        // The half set is drawn at content scale 0.5, so its cells match the full set's.
        const float scale = std::string(set) == "1024x768" ? 1.0f : 0.5f;
        // Captures the scale by value, since the source stays registered after this round's local
        // variable is gone.
        ScalingImage::setContentScaleSource([scale] { return scale; });
        GroupImagesManager groups;
        groups.load("/groups/groups.xml");
        // For the half set this means cells of 64 pixels: 64 / 0.5 = 128.
        EXPECT_EQ(groups.getMaxWidth(), 128.0f) << set;
        EXPECT_EQ(groups.getMaxHeight(), 128.0f) << set;
        for (const std::string& name : groupNames) {
            const TexturePart part = groups.getImageRect(name);
            EXPECT_NE(part.image, nullptr) << set << " " << name;
            // EXPECT_NE does not stop the test, so the null case has to be kept away from the size
            // checks.
            if (part.image != nullptr) {
                // The rectangle and the image size are both in scaled units, so the cell's far
                // edge can be compared with them directly.
                EXPECT_LE(part.rect.x + part.rect.width, part.image->getWidth()) << set << " " << name;
                EXPECT_LE(part.rect.y + part.rect.height, part.image->getHeight()) << set << " " << name;
            }
            const auto color = groups.getBackgroundColor(name);
            // An ASSERT, because the next check dereferences the optional.
            ASSERT_TRUE(color.has_value()) << set << " " << name;
            // A colour written with six digits would have 0 here, which ofSetHexColor takes as
            // fully transparent.
            EXPECT_EQ(*color >> 24, 0xFFu) << set << " " << name << ": colours carry their alpha byte";
        }
        // Both sets are served under the same "/groups" path, so the first set's files must go
        // before the second's are added.
        m_device->removeAllFiles();
    }
}

} // namespace
