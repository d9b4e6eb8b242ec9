/*
 * Checks how font entries are read from an XML configuration, merged into a section per language
 * and turned into loaded fonts. A test usually puts XML text behind a fixed path of a fake device,
 * calls readConfig(), then either looks at section() or calls loadLanguage() with a code-point
 * table and asks getFont(). The scale has to be set before loadLanguage(), because a font keeps
 * the scale and table of the moment its language was loaded. Application, device and current
 * code-point table are process-wide, so they are cleared again after use.
 */
#include "render/font/FontManager.h"
#include "FontTestSupport.h"
#include "RenderTestSupport.h"
#include "core/app/Application.h"
#include "render/image/ScalingImage.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using fonttest::Mapper;

// The XML comes from memory, while the font files it names are read from the real resource folder.
// A test therefore chooses its entries with config() and still measures genuine faces.
class FontConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading a font makes atlas textures and needs a current GL context, so the frame comes
        // first. A null here is a fatal failure, and the test body is then skipped.
        ASSERT_NE(rendertest::drawingFrame(), nullptr);
        ScalingImage::setContentScaleSource(nullptr);
        m_device = &testsupport::FakeDevice::install();
        m_app.setResourceFolder(testsupport::resourcesDir().string());
        Application::setInstance(&m_app);
    }
    void TearDown() override
    {
        // The instance pointer refers to m_app, a member of this fixture, so it has to be cleared
        // before the fixture is destroyed.
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    void config(const std::string& xml) { m_device->setFile(kPath, xml); }

    static constexpr const char* kPath = "/res/resolution/1024x768/fontconfig.xml";
    testsupport::FakeDevice* m_device = nullptr;
    Application m_app;
};

// Section names are kept in upper case, so "ja" is found as "JA". DE has no entries of its own:
// what it holds can only come from the common ones.
const char* const kSections = R"(<Fonts>
  <Font name="Title" path="/fonts/DejaVuSans-Bold.ttf" size="30" line_height="36"/>
  <Font name="Body" path="/fonts/DejaVuSans.ttf" size="18" line_height="25.9"/>
  <Language name="ja"><Font name="Body" path="/fonts/ja.ttf" size="18"/></Language>
  <Language name="DE"/>
  <Language name="en"><Font name="Extra" path="/fonts/DejaVuSans.ttf" size="12"/></Language>
  <Language name="EN"><Font name="Late" path="/fonts/DejaVuSans.ttf" size="12"/></Language>
  <Language name=""><Font name="Lost" path="/fonts/DejaVuSans.ttf" size="12"/></Language>
</Fonts>)";

// Regression: one working table ran through all sections, so DE inherited the Body of JA.
TEST_F(FontConfig, EachLanguageGetsTheCommonEntriesPlusItsOwn)
{
    config(kSections);
    FontManager manager;
    manager.readConfig(kPath);
    ASSERT_TRUE(manager.hasConfig());
    const auto common = manager.section("common");
    ASSERT_TRUE(common);
    EXPECT_EQ(common->size(), 2u);
    // A leading slash stands for the resource folder: "/fonts/DejaVuSans.ttf" is kept as
    // "fonts/DejaVuSans.ttf".
    EXPECT_EQ(common->at("Body").path, "fonts/DejaVuSans.ttf");

    const auto ja = manager.section("JA");
    ASSERT_TRUE(ja);
    // An entry of the language replaces the common one of the same name, while Title, which JA
    // does not name, is carried over.
    EXPECT_EQ(ja->at("Body").path, "fonts/ja.ttf");
    EXPECT_EQ(ja->at("Title").path, "fonts/DejaVuSans-Bold.ttf");

    const auto de = manager.section("DE");
    ASSERT_TRUE(de);
    EXPECT_EQ(de->at("Body").path, "fonts/DejaVuSans.ttf");
    EXPECT_EQ(de->size(), 2u);

    // en and EN are one section: the first stays.
    const auto en = manager.section("EN");
    ASSERT_TRUE(en);
    EXPECT_EQ(en->count("Extra"), 1u);
    EXPECT_EQ(en->count("Late"), 0u);
    EXPECT_FALSE(manager.section(""));
}

// A negative size loaded with no glyphs; now it is refused with the sizes above the limit.
TEST_F(FontConfig, EntriesWithoutNamePathOrSizeAreSkipped)
{
    // Nine entries go in and one comes out. A size must be a number to its last character, above
    // zero and within the upper limit: "12pt" fails although it starts with a number, and "nan"
    // must fail although comparisons with it are false.
    config(R"(<Fonts>
      <Font name="NoSize" path="/fonts/DejaVuSans.ttf"/>
      <Font name="Zero" path="/fonts/DejaVuSans.ttf" size="0"/>
      <Font path="/fonts/DejaVuSans.ttf" size="10"/>
      <Font name="NoPath" size="10"/>
      <Font name="Rel" path="../../fonts/DejaVuSans.ttf" size="10" load_all_characters="2"/>
      <Font name="Negative" path="/fonts/DejaVuSans.ttf" size="-12"/>
      <Font name="Huge" path="/fonts/DejaVuSans.ttf" size="100000"/>
      <Font name="NotANumber" path="/fonts/DejaVuSans.ttf" size="nan"/>
      <Font name="Trailing" path="/fonts/DejaVuSans.ttf" size="12pt"/>
    </Fonts>)");
    FontManager manager;
    manager.readConfig(kPath);
    const auto common = manager.section("common");
    ASSERT_TRUE(common);
    ASSERT_EQ(common->size(), 1u);
    EXPECT_EQ(common->at("Rel").path, "/res/fonts/DejaVuSans.ttf"); // relative to the file's folder
    // The value "2" counts as true, so the attribute is not limited to "1".
    EXPECT_TRUE(common->at("Rel").loadAllCharacters);
}

TEST_F(FontConfig, BrokenOrMissingFilesConfigureNothing)
{
    // The first text is cut off inside an element, the second is well-formed but has another root.
    // Both must leave no common section at all, rather than an empty one.
    const char* texts[] = {"<Fonts><Font name=", "<Other/>", ""};
    for (const char* text : texts) {
        config(text);
        FontManager manager;
        manager.readConfig(kPath);
        EXPECT_FALSE(manager.section("common")) << text;
    }
    FontManager missing;
    missing.readConfig("/res/none.xml");
    // hasConfig() is true although the file does not exist. It does not tell whether entries were
    // found; section() does.
    EXPECT_TRUE(missing.hasConfig());
    EXPECT_FALSE(missing.section("common"));
}

TEST_F(FontConfig, LoadLanguageBeforeReadingLoadsNothing)
{
    Mapper mapper("");
    FontManager manager;
    // Without readConfig() there are no sections to take fonts from, so the manager stays empty
    // and getFont() answers null.
    manager.loadLanguage("EN", mapper.table);
    EXPECT_EQ(manager.getFont("Body"), nullptr);
}

TEST_F(FontConfig, LanguageLoadsCommonAndOwnFontsWithLineHeights)
{
    config(R"(<Fonts>
      <Font name="Title" path="/fonts/DejaVuSans-Bold.ttf" size="30" line_height="36"/>
      <Font name="Body" path="/fonts/DejaVuSans.ttf" size="18" line_height="25.9"/>
      <Font name="Flat" path="/fonts/DejaVuSans.ttf" size="18"/>
      <Language name="DE"><Font name="Body" path="/fonts/DejaVuSans-Bold.ttf" size="16" line_height="20"/></Language>
      <Language name="XX"><Font name="Broken" path="/fonts/none.ttf" size="16"/></Language>
    </Fonts>)");
    Mapper mapper("");
    FontManager manager;
    manager.readConfig(kPath);

    // The file has no EN section, so the common entries are used. Body's line height of 25.9 is
    // cut to 25, not rounded to 26.
    manager.loadLanguage("EN", mapper.table);
    ScalingFont* body = manager.getFont("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getLineHeight(), 25.0f);
    EXPECT_EQ(body->getPixelSize(), 18.0f);
    ASSERT_NE(manager.getFont("Flat"), nullptr);
    // An entry without line_height gives 0, not the pixel size × 1.43 (here 25.74) that a font
    // loaded directly starts with.
    EXPECT_EQ(manager.getFont("Flat")->getLineHeight(), 0.0f);

    // Loading another language changes the fonts behind the names, so Body is asked for again
    // instead of using the earlier pointer.
    manager.loadLanguage("DE", mapper.table);
    body = manager.getFont("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getPixelSize(), 16.0f);
    EXPECT_NE(body->getPath().find("DejaVuSans-Bold.ttf"), std::string::npos);
    EXPECT_NE(manager.getFont("Title"), nullptr);

    // A font that does not load is skipped; the others load.
    manager.loadLanguage("XX", mapper.table);
    EXPECT_EQ(manager.getFont("Broken"), nullptr);
    EXPECT_NE(manager.getFont("Title"), nullptr);
    EXPECT_EQ(manager.getFont("Unknown"), nullptr);
}

TEST_F(FontConfig, ScaleRasterisesLargerButMeasuresTheSame)
{
    config(R"(<Fonts><Font name="Body" path="/fonts/DejaVuSans.ttf" size="20" line_height="24"/></Fonts>)");
    Mapper mapper("");
    FontManager manager;
    manager.readConfig(kPath);
    manager.loadLanguage("EN", mapper.table);
    const float width1 = manager.getFont("Body")->stringWidth("Scaling text", false);
    // A new scale takes effect with the next loadLanguage(), hence the second call. Size 20 × 2 is
    // rasterised at 40 pixels, while line height and text width stay in unscaled units.
    manager.setScale(2.0f);
    manager.loadLanguage("EN", mapper.table);
    ScalingFont* twice = manager.getFont("Body");
    EXPECT_EQ(twice->getPixelSize(), 40.0f);
    EXPECT_EQ(twice->getLineHeight(), 24.0f);
    // Glyph metrics are rounded separately at 20 and at 40 pixels, so the two widths may differ by
    // a few units.
    EXPECT_NEAR(twice->stringWidth("Scaling text", false), width1, 3.0f);
}

TEST_F(FontConfig, LanguageChangeMakesANewSharedTable)
{
    config(R"(<Fonts><Font name="Body" path="/fonts/DejaVuSans.ttf" size="20" line_height="24"/></Fonts>)");
    FontManager manager;
    manager.readConfig(kPath);
    manager.reloadForLanguage("EN", "abc");
    // reloadForLanguage() builds a table from the given characters and makes it the current one,
    // so no Mapper is needed here.
    uniMapper* first = uniMapper::current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager.getFont("Body")->getCharMapper(), first);
    // The table has one slot more than it has code points: four code points give 5.
    EXPECT_EQ(first->count(), 5u); // a b c and the space
    // The bytes are UTF-8 for U+00E4 and U+00F6. The new table replaces the old characters instead
    // of adding to them, so 'a' has no glyph afterwards.
    manager.reloadForLanguage("DE", "\xC3\xA4\xC3\xB6");
    EXPECT_NE(uniMapper::current(), first);
    EXPECT_NE(manager.getFont("Body")->glyphFor(0xE4), nullptr);
    EXPECT_EQ(manager.getFont("Body")->glyphFor('a'), nullptr);
    // A font made now shares the current table.
    ScalingFont fresh;
    EXPECT_EQ(fresh.getCharMapper(), uniMapper::current());
    manager.clear();
    // The current table is static and would otherwise carry this character set into the next test.
    uniMapper::setCurrent(nullptr);
}

// Fonts load when first asked for: one asked for after its language's table stopped being
// current and lost its other holders still rasterises that table, and a scale set later
// does not reach it.
TEST_F(FontConfig, AFontFirstAskedForLaterLoadsWithItsLanguage)
{
    config(R"(<Fonts>
      <Font name="Body" path="/fonts/DejaVuSans.ttf" size="20" line_height="24"/>
      <Font name="Broken" path="/fonts/none.ttf" size="16"/>
    </Fonts>)");
    FontManager manager;
    manager.readConfig(kPath);
    manager.setScale(2.0f);
    {
        // The holder gives up its reference at the end of this block, so the table lives on only
        // if the manager took a reference of its own.
        Mapper language("xyz");
        manager.loadLanguage("EN", language.table);
    }
    Mapper other("abc");
    uniMapper::setCurrent(other.table);
    manager.setScale(1.0f);

    ScalingFont* body = manager.getFont("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->getCharMapper(), other.table);
    EXPECT_NE(body->glyphFor('x'), nullptr);
    EXPECT_EQ(body->glyphFor('a'), nullptr);
    // The scale was 2 when EN was loaded and is 1 when Body is first asked for: the earlier value
    // must win.
    EXPECT_EQ(body->getFontScale(), 2.0f);
    // A second request gives the same object, so pointers handed out before stay usable.
    EXPECT_EQ(manager.getFont("Body"), body);
    // A file that does not load answers null each time it is asked for.
    EXPECT_EQ(manager.getFont("Broken"), nullptr);
    EXPECT_EQ(manager.getFont("Broken"), nullptr);
    manager.clear();
    uniMapper::setCurrent(nullptr);
}

// The project's own configuration, in each image set, for each language.
TEST_F(FontConfig, ShippedConfigurationLoadsForEveryLanguage)
{
    const auto resources = testsupport::resourcesDir();
    for (const char* set : {"1024x768", "512x384"}) {
        const auto path = resources / "resolution" / set / "fontconfig.xml";
        // readConfig() gets its text through the device, so the shipped file is copied from disk
        // into the fake one under its own path.
        m_device->setFile(path.string(), testsupport::readFileBytes(path));
        // The literal is split because a hex escape takes in all hex digits that follow: "\x9Fe"
        // would be read as one escape.
        Mapper mapper("Gr\xC3\xBC\xC3\x9F"
                      "e");
        FontManager manager;
        manager.readConfig(path.string());
        for (const char* language : {"EN", "DE"}) {
            SCOPED_TRACE(std::string(set) + " " + language);
            ASSERT_TRUE(manager.section(language));
            manager.loadLanguage(language, mapper.table);
            for (const char* name : {"Title", "Body", "Small", "Button", "Caption"}) {
                ScalingFont* font = manager.getFont(name);
                ASSERT_NE(font, nullptr) << name;
                EXPECT_GT(font->stringWidth("Gr\xC3\xBC\xC3\x9F"
                                            "e",
                                            false),
                          0.0f)
                    << name;
            }
        }
        // DE needs a smaller Button of its own; if both languages took the common entry, the sizes
        // would be equal and this would fail.
        EXPECT_LT(manager.section("DE")->at("Button").size, manager.section("EN")->at("Button").size);
    }
}

// A damaged font file left the labels of its fonts blank with a log line only: the manager
// names the first file of its sections that is missing, cut or not a font.
TEST_F(FontConfig, TheFirstDamagedFontFileIsNamed)
{
    testsupport::TempDir dir;
    const auto fonts = dir.path() / "fonts";
    std::filesystem::create_directories(fonts);
    const std::string whole = testsupport::readFileBytes(testsupport::resourcesDir() / "fonts" / "DejaVuSans.ttf");
    testsupport::writeFileBytes(fonts / "whole.ttf", whole);
    testsupport::writeFileBytes(fonts / "half.ttf", whole.substr(0, whole.size() / 2));
    // The start of this file is intact, so looking at its header alone could not tell it from the
    // whole one.
    testsupport::writeFileBytes(fonts / "tail.ttf", whole.substr(0, whole.size() - 1000));
    testsupport::writeFileBytes(fonts / "text.ttf", "not a font at all");
    testsupport::writeFileBytes(fonts / "empty.ttf", "");
    // From here "/fonts/..." leads into the temporary folder, where the expected path also lies.
    m_app.setResourceFolder(dir.str());
    struct Case {
        const char* file;
        bool damaged;
    };
    for (const Case c : {Case{"whole", false}, Case{"half", true}, Case{"tail", true}, Case{"text", true},
                         Case{"empty", true}, Case{"missing", true}}) {
        SCOPED_TRACE(c.file);
        const std::string path = (fonts / (std::string(c.file) + ".ttf")).string();
        EXPECT_EQ(ofTrueTypeFont::isWholeFontFile(path), !c.damaged);
        // Title is whole in each case, so a damaged file can only be found through the DE section.
        // The search must cover language sections although no language has been loaded.
        config(std::string("<Fonts><Font name=\"Title\" path=\"/fonts/whole.ttf\" size=\"30\"/>"
                           "<Language name=\"DE\"><Font name=\"Body\" path=\"/fonts/") +
               c.file + ".ttf\" size=\"18\"/></Language></Fonts>");
        FontManager manager;
        manager.readConfig(kPath);
        const std::optional<std::string> damaged = manager.firstDamagedFontFile();
        EXPECT_EQ(damaged.has_value(), c.damaged);
        if (damaged)
            EXPECT_EQ(*damaged, path);
    }
}

} // namespace
