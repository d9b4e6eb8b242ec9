/*
 * Checks how widgets are built from XML layout texts: attributes, properties, child order,
 * create_if and show_if conditions, templates, nesting limits and finally drawing. A test stores a
 * layout in the fake device, has a Widget load it by its name relative to the aspect folder, and
 * inspects the resulting tree. Parsed documents stay in one shared cache keyed by file, so a test
 * that writes new text under a name it has already loaded must empty the cache first. The last two
 * tests load a sample layout from the real resources and check its structure, then its pixels.
 */
#include "RenderTestSupport.h"
#include "WidgetTestSupport.h"

#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/Config.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/Anchor.h"
#include "render/widgets/RectWidget.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"
#include "support/FakeDevice.h"
#include "support/FakeWidgetServices.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Must spell the same folder that SetUp configures: resource folder "res", then "aspect", then
// aspect folder "1024x768". The trailing slash is needed because file names are appended to it
// directly.
constexpr const char* kAspect = "res/aspect/1024x768/";

// The resources' aspect folder in a fake device, an application with its configuration,
// the widget tags registered and an empty document cache.
class WidgetXml : public ::testing::Test {
protected:
    // Real resources are copied into the fake device under the path that the configured folders
    // lead to. The cache outlives a fixture, so it is emptied here too; otherwise a test could be
    // given a document parsed by an earlier one.
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        device->addFilesFrom(testsupport::resourcesDir() / "aspect", "res/aspect");
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->setResourceFolder("res");
        application->setAspectFolder("1024x768");
        application->createConfig();
        registerWidgetTypes();
        XmlDocumentCache::instance().clear();
    }
    // The global application pointer is reset while the object still exists, because the
    // unique_ptr destroys it only when the fixture itself goes, after TearDown.
    void TearDown() override
    {
        XmlDocumentCache::instance().clear();
        Application::setInstance(nullptr);
    }

    // Reads a layout text as the element of a file of that name.
    std::unique_ptr<Widget> load(const std::string& text, const std::string& file = "layouts/test.xml")
    {
        // The device wants the full path while loadXmlFile takes the name below the aspect folder.
        // The widget is returned even if loading failed, so callers ask isXmlLoaded. A second call
        // with the same file name needs the cache emptied in between, or the earlier document is
        // used again.
        device->setFile(kAspect + file, text);
        auto widget = std::make_unique<Widget>();
        widget->loadXmlFile(file);
        return widget;
    }

    // Lists direct children only, in the order the widget keeps them, which is z order rather than
    // document order.
    static std::vector<std::string> childNames(const Widget& widget)
    {
        std::vector<std::string> names;
        for (const Widget* child : widget.getChildren())
            names.push_back(child->getName());
        return names;
    }

    // Not owned: it points at the object that install returned a reference to.
    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    // Constructed with the fixture, before SetUp runs, and as the last member destroyed first,
    // before the application.
    testsupport::FakeWidgetServices services;
};

// One element carries many attributes at once, so this also shows that they do not disturb one
// another. The table in the next test takes the variants one by one.
TEST_F(WidgetXml, CommonAttributes)
{
    auto w = load(R"(<Widget name="w" x="5" y="6" width="100" scale="2" center_x="1" center_y="2" rotation="-90"
        color="FFFF0000" anchor="SE" align_direction="v" preload="A,,B" show_if="a == a" additive_blending="true"
        replaceable="1" intermediate="TRUE"/>)");
    EXPECT_EQ(w->getName(), "w");
    EXPECT_EQ(w->getRect(), ofRectangle(5, 6, 100, 0)) << "no height: it keeps its own";
    EXPECT_EQ(w->getOriginalRect(), ofRectangle(5, 6, 100, 0));
    // A single scale number sets both x and y; z stays 0.
    EXPECT_EQ(w->getOriginalScale(), ofPoint(2, 2, 0));
    EXPECT_EQ(w->getPivot(), ofPoint(1, 2, 0)) << "explicit pivot replaces the automatic one";
    // Angles come back wrapped into one turn: -90 + 360 = 270. In the same way 720 reads as 0 in
    // the table below.
    EXPECT_FLOAT_EQ(w->getRotation().degrees(), 270.0f);
    EXPECT_EQ(w->getColor(), 0xFFFF0000u);
    EXPECT_EQ(w->getAnchor(), 0x233u);
    EXPECT_FALSE(w->isHorizontalFlow());
    // The empty item between the two commas of "A,,B" is dropped, not kept as an empty name.
    EXPECT_EQ(w->getPreloadList(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(w->getShowIf(), "a == a");
    EXPECT_TRUE(w->isAdditiveBlending());
    EXPECT_TRUE(w->isReplaceable());
    EXPECT_FALSE(w->isIntermediate()) << "only \"1\" and \"true\"";
    EXPECT_TRUE(w->isXmlLoaded());
}

TEST_F(WidgetXml, ValueTable)
{
    // One attribute text and the complete state expected after it, so a row also proves that the
    // other values stayed at their defaults.
    struct Case {
        const char* attributes;
        // The hexadecimal text is taken as it stands: six digits leave the top byte zero, so
        // "FF0000" gives 0x00FF0000. Empty or unreadable text leaves the default 0xFFFFFFFF.
        std::uint32_t color;
        float rotation;
        // The clip attribute decides whether there is clipping, and clip_rect only refines it. A
        // clip_rect without clip therefore still ends as kClipNone.
        int clipMode;
        bool visible;
        // Anchor letters are case-sensitive: "nw" is not recognised and leaves the default 0x200.
        unsigned anchor;
    };
    const Case cases[] = {
        {R"(color="FF0000")", 0x00FF0000u, 0, 0, true, 0x200},
        {R"(color="FFFF0000")", 0xFFFF0000u, 0, 0, true, 0x200},
        {R"(color="")", 0xFFFFFFFFu, 0, 0, true, 0x200},
        {R"(color="red")", 0xFFFFFFFFu, 0, 0, true, 0x200},
        {R"(rotation="720")", 0xFFFFFFFFu, 0, 0, true, 0x200},
        {R"(clip="1")", 0xFFFFFFFFu, 0, Widget::kClipBounds, true, 0x200},
        {R"(clip="0")", 0xFFFFFFFFu, 0, Widget::kClipOff, true, 0x200},
        {R"(clip="2" clip_rect="screen")", 0xFFFFFFFFu, 0, Widget::kClipScreen, true, 0x200},
        {R"(clip="1" clip_rect="1,2,3,4")", 0xFFFFFFFFu, 0, Widget::kClipRect, true, 0x200},
        {R"(clip_rect="1,2,3,4")", 0xFFFFFFFFu, 0, Widget::kClipNone, true, 0x200},
        {R"(visible="0")", 0xFFFFFFFFu, 0, 0, false, 0x200},
        {R"(debug="1")", 0xFFFFFFFFu, 0, 0, false, 0x200},
        {R"(debug="0")", 0xFFFFFFFFu, 0, 0, true, 0x200},
        {R"(anchor="nw")", 0xFFFFFFFFu, 0, 0, true, 0x200},
        {R"(anchor="*W")", 0xFFFFFFFFu, 0, 0, true, 0x621},
    };
    for (const Case& c : cases) {
        auto w = load(std::string("<Widget ") + c.attributes + "/>");
        EXPECT_EQ(w->getColor(), c.color) << c.attributes;
        EXPECT_FLOAT_EQ(w->getRotation().degrees(), c.rotation) << c.attributes;
        EXPECT_EQ(w->getClipMode(), c.clipMode) << c.attributes;
        EXPECT_EQ(w->isVisible(), c.visible) << c.attributes;
        EXPECT_EQ(w->getAnchor(), c.anchor) << c.attributes;
        // All rows are written to the same layouts/test.xml. Without this the second row would be
        // given the first row's document. The clearing after the last row also serves the load
        // below the loop.
        XmlDocumentCache::instance().clear();
    }
    auto clipped = load(R"(<Widget clip="1" clip_rect="1,2,3,4" width="50" height="60"/>)");
    EXPECT_EQ(clipped->getClipRect(), ofRectangle(1, 2, 3, 4));
}

// A number that is not wholly one (finite, in range) is refused: the widget keeps what it
// had, and the log names the layout, the widget and the attribute.
TEST_F(WidgetXml, RefusedNumbersKeepTheDefaultAndNameTheFile)
{
    // Holds the attribute text, the log item expected and the widget's state afterwards. An empty
    // logged text means that no error may be logged.
    struct Case {
        const char* attributes;
        const char* logged; // the item in the log line
        ofRectangle rect;
        float scale;
        float rotation;
        bool visible;
        int clipMode;
    };
    // The first row shows that a refusal concerns one attribute only: x stays 0 while y becomes 3.
    // Other rows reach past the number types: 1e39 is above the largest float, about 3.4e38,
    // 99999999999 does not fit 32 bits, and neither do the nine digits of 1FFFFFFFF. Two rows
    // differ from the rest: debug="1 " is no error and still hides the widget, and a refused clip
    // ends as kClipBounds.
    const Case cases[] = {
        {R"(x="12px" y="3")", "w x", {0, 3, 0, 0}, 1, 0, true, 0},
        {R"(width="nan" height="4")", "w width", {0, 0, 0, 4}, 1, 0, true, 0},
        {R"(height="inf")", "w height", {0, 0, 0, 0}, 1, 0, true, 0},
        {R"(y="1e39")", "w y", {0, 0, 0, 0}, 1, 0, true, 0},
        {R"(x="")", "w x", {0, 0, 0, 0}, 1, 0, true, 0},
        {R"(scale="2x")", "w scale", {0, 0, 0, 0}, 1, 0, true, 0},
        {R"(rotation="-90deg")", "w rotation", {0, 0, 0, 0}, 1, 0, true, 0},
        {R"(visible="0x")", "w visible", {0, 0, 0, 0}, 1, 0, true, 0},
        {R"(visible="99999999999")", "w visible", {0, 0, 0, 0}, 1, 0, true, 0},
        {R"(debug="1 ")", "", {0, 0, 0, 0}, 1, 0, false, 0},
        {R"(clip="no")", "w clip", {0, 0, 0, 0}, 1, 0, true, Widget::kClipBounds},
        {R"(color="1FFFFFFFF")", "w color", {0, 0, 0, 0}, 1, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The log goes to standard output, so capturing has to begin before the load. Only one
        // capture may be open at a time, so it is closed again before the checks.
        testing::internal::CaptureStdout();
        auto w = load(std::string(R"(<Widget name="w" )") + c.attributes + "/>");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(w->getRect(), c.rect);
        EXPECT_FLOAT_EQ(w->getScale().x, c.scale);
        EXPECT_FLOAT_EQ(w->getRotation().degrees(), c.rotation);
        EXPECT_EQ(w->isVisible(), c.visible);
        EXPECT_EQ(w->getClipMode(), c.clipMode);
        EXPECT_EQ(w->getColor(), 0xFFFFFFFFu);
        // For the first row the text searched for is "layouts/test.xml: w x: ". Rows with an empty
        // item turn the check round and demand a log without OF_ERROR.
        if (*c.logged != '\0')
            EXPECT_NE(log.find(std::string("layouts/test.xml: ") + c.logged + ": "), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("OF_ERROR"), std::string::npos) << log;
        XmlDocumentCache::instance().clear();
    }
}

// Numbers among a widget's properties are read the same way, and named by its layout.
TEST_F(WidgetXml, RefusedPropertyNumbersNameTheLayoutAndTheWidget)
{
    auto w = load(R"(<Widget name="bar"><Properties><Property key="steps">3x</Property>)"
                  R"(<Property key="speed">nan</Property><Property key="tint">FF00FF00</Property>)"
                  R"(<Property key="count">7</Property></Properties></Widget>)");
    // Capturing starts after the load, yet both messages are found below: property values are kept
    // as text, and a bad number is reported when a getter converts it. The second argument of the
    // getter is the value returned in that case.
    testing::internal::CaptureStdout();
    EXPECT_EQ(w->getInt("steps", 5), 5);
    EXPECT_FLOAT_EQ(w->getFloat("speed", 0.5f), 0.5f);
    // getUInt reads the text as hexadecimal digits, while getInt below reads "7" as a decimal
    // number.
    EXPECT_EQ(w->getUInt("tint", 1), 0xFF00FF00u);
    EXPECT_EQ(w->getInt("count", 5), 7);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("layouts/test.xml bar: steps: \"3x\""), std::string::npos) << log;
    EXPECT_NE(log.find("layouts/test.xml bar: speed: \"nan\""), std::string::npos) << log;
}

// Covers what loading does with child elements: known tags become owned children, an unknown tag
// is passed over without harming its neighbours, and several Properties blocks fill the same
// store.
TEST_F(WidgetXml, ChildrenPropertiesAndZOrder)
{
    auto w = load(R"(<Widget>
        <Properties><Property key="a">1</Property><Property key="">x</Property></Properties>
        <Widget name="late"/>
        <RectWidget name="first5" z="5"/>
        <Unknown name="skipped"/>
        <Widget name="second5" z="5"/>
        <Properties><Property key="a">2</Property><Property key="b"/></Properties>
      </Widget>)");
    // A higher z comes earlier in the list, so both children with z 5 precede "late", although it
    // stands first in the document. Children of equal z keep their document order.
    EXPECT_EQ(childNames(*w), (std::vector<std::string>{"first5", "second5", "late"}));
    EXPECT_EQ(w->getString("a", ""), "2") << "a later key replaces an earlier one";
    // A property without text still exists; a property with an empty key is not stored.
    EXPECT_TRUE(w->hasProperty("b"));
    EXPECT_FALSE(w->hasProperty(""));
    EXPECT_NE(dynamic_cast<RectWidget*>(w->getChildren().front()), nullptr);
    for (const Widget* child : w->getChildren())
        EXPECT_TRUE(child->isOwnedByParent());
}

// A create_if condition is evaluated against the widget whose children are being read. "made"
// finds p on the root; "blind" asks "child", which has no p and no link to the root yet.
TEST_F(WidgetXml, CreateIfSeesTheWidgetBeingLoadedNotItsParents)
{
    auto w = load(R"(<Widget>
        <Properties><Property key="p">yes</Property></Properties>
        <Widget name="made" create_if="$property.p == yes"/>
        <Widget name="skipped" create_if="$property.p == no"><Widget name="grandchild"/></Widget>
        <Widget name="child">
          <Widget name="blind" create_if="$property.p == yes"/>
        </Widget>
        <Widget name="broken" create_if="( a == a"/>
      </Widget>)");
    // "skipped" is left out together with its subtree, and "broken" because its condition does not
    // parse: a faulty condition counts as not met.
    EXPECT_EQ(childNames(*w), (std::vector<std::string>{"made", "child"}));
    EXPECT_EQ(w->findChild("grandchild", true), nullptr);
    EXPECT_EQ(w->findChild("blind", true), nullptr) << "the parent is not linked while its child loads";
}

TEST_F(WidgetXml, FileIsReadOnceUntilTheCacheIsEmptied)
{
    device->setFile(std::string(kAspect) + "layouts/shared.xml", R"(<Widget name="shared" width="7"/>)");
    // Two spellings of one file. A plain name is resolved from the folder of the including layout,
    // a name with a leading slash from the aspect folder, and both arrive at layouts/shared.xml.
    // The cache has to work on the resolved name for the count to stay at 1.
    const std::string text = R"(<Widget><Widget xml="shared.xml"/><Widget xml="/layouts/shared.xml"/></Widget>)";
    auto w = load(text);
    ASSERT_EQ(w->getChildren().size(), 2u);
    EXPECT_EQ(w->getChildren()[1]->getName(), "shared");
    EXPECT_EQ(device->readCount(std::string(kAspect) + "layouts/shared.xml"), 1);

    // The device still holds test.xml, so loading it again needs no new text. Its two includes add
    // one further read, which makes 2.
    XmlDocumentCache::instance().clear();
    Widget again;
    again.loadXmlFile("layouts/test.xml");
    EXPECT_EQ(device->readCount(std::string(kAspect) + "layouts/shared.xml"), 2);
}

TEST_F(WidgetXml, MissingOrBrokenFileLeavesTheWidgetEmpty)
{
    Widget missing;
    missing.loadXmlFile("layouts/none.xml");
    EXPECT_FALSE(missing.isXmlLoaded());
    // The last end tag lacks its bracket and the root is not closed. The inner element could be
    // read, but a document with a parse error yields no children at all.
    auto broken = load("<Widget><Widget></Widget");
    EXPECT_FALSE(broken->isXmlLoaded());
    EXPECT_TRUE(broken->getChildren().empty());
}

TEST_F(WidgetXml, TemplateThatIncludesItselfIsRefused)
{
    // Only the include is refused. The element's own attributes and children are still applied, so
    // "inner" appears once instead of the load failing.
    auto w =
        load(R"(<Widget name="loop" xml="loop.xml" width="10"><Widget name="inner"/></Widget>)", "layouts/loop.xml");
    EXPECT_EQ(w->getName(), "loop");
    EXPECT_EQ(childNames(*w), (std::vector<std::string>{"inner"})) << "the inner copy is not read";

    device->setFile(std::string(kAspect) + "layouts/a.xml",
                    R"(<Widget name="a" xml="b.xml"><Widget name="fromA"/></Widget>)");
    device->setFile(std::string(kAspect) + "layouts/b.xml",
                    R"(<Widget name="b" xml="a.xml"><Widget name="fromB"/></Widget>)");
    // Template content comes before the element's own. Loading a starts b, whose include of a is
    // refused because a is still being loaded; b then adds "fromB", and back in a "fromA" follows.
    // The check thus has to cover the whole chain of open files, not just the innermost.
    Widget mutual;
    mutual.loadXmlFile("layouts/a.xml");
    EXPECT_EQ(childNames(mutual), (std::vector<std::string>{"fromB", "fromA"}));
}

// Each spelling of the file's own name is the same file: one level of inner copy at most
// would be refused, and two includes per level would double the work at every level.
TEST_F(WidgetXml, TemplateThatIncludesItselfIsRefusedInEverySpelling)
{
    // Plain names start from layouts/, the folder of the including file: "../layouts/loop.xml"
    // becomes layouts/../layouts/loop.xml and so layouts/loop.xml. The folder x need not exist,
    // since the path is reduced as text.
    const char* spellings[] = {"./loop.xml",          ".//loop.xml",   "../layouts/loop.xml", "/layouts/loop.xml",
                               "/layouts/./loop.xml", "x/../loop.xml", "./././loop.xml"};
    for (const char* spelling : spellings) {
        // The same file gets a different text in each round, so the document of the round before
        // must go.
        XmlDocumentCache::instance().clear();
        auto w = load(std::string(R"(<Widget name="loop" xml=")") + spelling + R"("><Widget name="inner"/></Widget>)",
                      "layouts/loop.xml");
        EXPECT_EQ(childNames(*w), (std::vector<std::string>{"inner"})) << spelling;
    }
    XmlDocumentCache::instance().clear();
    // With two includes per level, ten unrefused levels would already mean 1024 copies. The two
    // children themselves are still created; they just stay empty.
    auto twice = load(R"(<Widget><Widget xml="./loop.xml"/><Widget xml="loop.xml"/></Widget>)", "layouts/loop.xml");
    ASSERT_EQ(twice->getChildren().size(), 2U);
    for (const Widget* child : twice->getChildren())
        EXPECT_TRUE(child->getChildren().empty()) << "the inner copies are not read";
}

// Two separate bounds are tested: one on the nesting within a single document, which makes the
// load fail, and one on the depth of the widget tree, which cuts the tree off but keeps the load
// successful.
TEST_F(WidgetXml, AbsurdNestingIsRefused)
{
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<Widget>";
    for (int i = 0; i < 5000; ++i)
        deep += "</Widget>";
    auto w = load(deep);
    EXPECT_FALSE(w->isXmlLoaded());

    // Each file within the parser's bound, but past the widget bound through a template
    // at the bottom of the first file.
    auto nested = [](int levels, const std::string& innermost) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "<Widget>";
        text += innermost;
        for (int i = 0; i < levels; ++i)
            text += "</Widget>";
        return text;
    };
    // The including widget lies 40 steps below the root. The root element of deep2.xml merges into
    // it and brings 39 further steps, so the uncut tree would be 40 + 39 = 79 deep.
    device->setFile(std::string(kAspect) + "layouts/deep.xml", nested(40, R"(<Widget xml="deep2.xml"/>)"));
    device->setFile(std::string(kAspect) + "layouts/deep2.xml", nested(40, ""));
    Widget chained;
    chained.loadXmlFile("layouts/deep.xml");
    EXPECT_TRUE(chained.isXmlLoaded());
    int depth = 0;
    // Counts the steps down from the root; there is one child per level, so following the last
    // child walks the whole chain. More than 40 proves that part of the second file was read, and
    // at most 64 that the rest was cut off.
    for (const Widget* widget = &chained; !widget->getChildren().empty(); widget = widget->getChildren().back())
        ++depth;
    EXPECT_LE(depth, 64);
    EXPECT_GT(depth, 40);
}

TEST_F(WidgetXml, SetXmlFileLoadsAtTheNextShow)
{
    // Counts onLoadResources calls, to show that resources are loaded again only after a new file
    // has been read.
    struct Loader : Widget {
        void onLoadResources(bool) override { ++loads; }
        int loads = 0;
    };
    device->setFile(std::string(kAspect) + "layouts/one.xml", R"(<Widget><Widget name="one"/></Widget>)");
    device->setFile(std::string(kAspect) + "layouts/two.xml", R"(<Widget><Widget name="two"/></Widget>)");
    Loader w;
    // Only records the name and marks the load as pending; the reading is done by onShow.
    w.setXmlFile("layouts/one.xml");
    EXPECT_TRUE(w.isXmlLoadPending());
    w.onShow();
    EXPECT_TRUE(w.isXmlLoaded());
    EXPECT_EQ(childNames(w), (std::vector<std::string>{"one"}));
    EXPECT_EQ(w.loads, 1);

    w.setXmlFile("layouts/one.xml");
    w.onShow();
    EXPECT_EQ(childNames(w), (std::vector<std::string>{"one"})) << "the same name does not reload";
    EXPECT_EQ(w.loads, 1);

    // A different name loads again, but the earlier children are not removed first. Whoever wants
    // to replace the content has to clear it beforehand.
    w.setXmlFile("layouts/two.xml");
    w.onShow();
    EXPECT_EQ(childNames(w), (std::vector<std::string>{"one", "two"})) << "loading adds to the children";
    EXPECT_EQ(w.loads, 2);
}

// The sample screen of the resources, with the configuration and sale state it asks about.
TEST_F(WidgetXml, SampleScreenLoads)
{
    // Set before the load, because create_if is decided while the tree is being built.
    application->getConfig()->setString("sample_badge", "2");
    Widget screen;
    screen.loadXmlFile("layouts/samples/widgets.xml");
    ASSERT_TRUE(screen.isXmlLoaded());
    screen.onShow();
    // A time step of zero is enough to arrange the anchored children without moving time forward.
    // The position checks below depend on it.
    screen.update(ZTime::zero);

    EXPECT_EQ(screen.getName(), "sample");
    EXPECT_EQ(screen.getPreloadList(), (std::vector<std::string>{"MainMenu", "Options"}));
    const std::vector<std::string> order = childNames(screen);
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order.front(), "backdrop");
    EXPECT_EQ(order.back(), "overlay");
    EXPECT_EQ(std::vector<std::string>(order.begin() + 1, order.begin() + 7),
              (std::vector<std::string>{"viewport", "window", "panel_a", "panel_b", "toolbar", "stack"}));

    // Factory tags.
    EXPECT_NE(dynamic_cast<RectWidget*>(screen.findChild("backdrop")), nullptr);
    EXPECT_EQ(dynamic_cast<RectWidget*>(screen.findChild("viewport")), nullptr);
    EXPECT_EQ(screen.findChild("viewport")->getClipMode(), Widget::kClipBounds);
    EXPECT_EQ(screen.findChild("escape", true)->getClipMode(), Widget::kClipOff);
    EXPECT_EQ(screen.findChild("window")->getClipMode(), Widget::kClipRect);

    // Templates: the file first, then the element's own attributes, properties and children.
    Widget* panelA = screen.findChild("panel_a");
    Widget* panelB = screen.findChild("panel_b");
    EXPECT_EQ(panelA->getRect(), ofRectangle(600, 120, 300, 200));
    EXPECT_EQ(childNames(*panelA), (std::vector<std::string>{"accent", "frame", "header", "extra"}));
    EXPECT_FALSE(panelA->isIntermediate()) << "the outer element resets the flags";
    EXPECT_FALSE(panelA->hasProperty("kind")) << "and the property store";
    EXPECT_FALSE(panelA->findChild("header")->isConditionVisible());
    EXPECT_EQ(panelB->getColor(), 0xFFFF8080u);
    EXPECT_EQ(panelB->getString("kind", ""), "framed");
    EXPECT_TRUE(panelB->findChild("header")->isVisible());

    // Conditions: properties, device, configuration, offers, and one that does not parse.
    EXPECT_TRUE(screen.findChild("night_only")->isVisible());
    EXPECT_FALSE(screen.findChild("day_only")->isVisible());
    EXPECT_NE(screen.findChild("linux_only"), nullptr);
    EXPECT_EQ(screen.findChild("other_platform"), nullptr);
    EXPECT_NE(screen.findChild("badge"), nullptr);
    EXPECT_FALSE(screen.findChild("sale")->isVisible());
    EXPECT_EQ(screen.findChild("broken"), nullptr);
    EXPECT_FALSE(screen.findChild("debug_marker")->isVisible());

    // Arrangement of the anchored rows after the first update.
    Widget* toolbar = screen.findChild("toolbar");
    // These positions belong to the sample layout and must change with it. In the stack, for
    // instance, "above_bottom" at 320 stands 30 above "bottom" at 350.
    EXPECT_EQ(toolbar->findChild("back")->getPosition(), ofPoint(0, 10));
    EXPECT_EQ(toolbar->findChild("home")->getPosition(), ofPoint(80, 10));
    EXPECT_EQ(toolbar->findChild("shop")->getPosition(), ofPoint(904, 10));
    EXPECT_EQ(toolbar->findChild("title")->getPosition(), ofPoint(395, 20));
    EXPECT_EQ(toolbar->findChild("ribbon")->getPosition(), ofPoint(596, 5));
    Widget* stack = screen.findChild("stack");
    EXPECT_EQ(stack->findChild("top")->getPosition(), ofPoint(0, 0));
    EXPECT_EQ(stack->findChild("bottom")->getPosition(), ofPoint(0, 350));
    EXPECT_EQ(stack->findChild("above_bottom")->getPosition(), ofPoint(0, 320));

    // Re-showing applies show_if again with the current state.
    services.activeSale = true;
    screen.onShow();
    EXPECT_TRUE(screen.findChild("sale")->isVisible());

    application->getConfig()->setString("sample_badge", "0");
    // A changed configuration reaches create_if only through a new load, so a second widget is
    // needed. The cache may stay filled: conditions are evaluated when widgets are built, not when
    // the file is parsed.
    Widget again;
    again.loadXmlFile("layouts/samples/widgets.xml");
    EXPECT_EQ(again.findChild("badge"), nullptr);
}

// The sample screen drawn at an eighth of its size (content scale 1/8) in the 128-pixel frame.
TEST_F(WidgetXml, SampleScreenDraws)
{
    host::HostWindow* window = rendertest::drawingFrame();
    ASSERT_NE(window, nullptr);
    // Needed for the overlay, whose colour has to mix with what lies under it.
    ofEnableAlphaBlending();
    // 1024 x 768 virtual units times 0.125 give 128 x 96 pixels, which fits the frame.
    services.contentScale = 0.125f;
    services.virtualWidth = 1024;
    services.virtualHeight = 768;
    Widget screen;
    screen.loadXmlFile("layouts/samples/widgets.xml");
    screen.onShow();
    screen.update(ZTime::zero);
    screen.draw();
    // Drawing must have finished before the pixels are read back.
    glFinish();
    const host::Pixels pixels = window->readPixels();
    // Takes virtual coordinates, divides by 8 and drops the lowest byte, leaving 24 bits to
    // compare. The points below fall on pixel centres: (52, 300) gives 6.5 and 37.5, so pixel (6,
    // 37).
    auto at = [&pixels](float vx, float vy) { return pixels.at(int(vx / 8), int(vy / 8)) >> 8; };
    // Compares the three colour bytes separately and allows a difference of 3 in each, which
    // leaves room for rounding when blending.
    auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 3)
                return false;
        return true;
    };
    EXPECT_TRUE(near(at(52, 300), 0x203040u)) << std::hex << at(52, 300);
    EXPECT_TRUE(near(at(204, 204), 0xFFCC00u)) << "inside the clipped viewport" << std::hex << at(204, 204);
    // Same row as the point before but further right. The backdrop's colour shows here, so the
    // viewport's content was cut off.
    EXPECT_TRUE(near(at(540, 204), 0x203040u)) << "the viewport's clip" << std::hex << at(540, 204);
    // Half black halves each byte of the backdrop: 0x20, 0x30, 0x40 become 0x10, 0x18, 0x20.
    EXPECT_TRUE(near(at(52, 740), 0x101820u)) << "the half-black overlay on top" << std::hex << at(52, 740);
    EXPECT_TRUE(near(at(620, 180), 0x808080u)) << "the template's frame" << std::hex << at(620, 180);
}

} // namespace
