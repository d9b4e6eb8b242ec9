/*
 * Tests widgets that turn events, commands, conditions or device data into something visible or
 * into further events. Most tests build a widget, load its attributes from an XML string, show it,
 * send named events or commands, and then compare label text, visibility, properties or what a
 * Recorder heard. The badge tests go further: they write PNG files to a temporary folder, draw
 * into a host window and read a pixel back. Order matters throughout, because widgets are shown
 * before they are sent anything, and a hidden score or a deactivated reset control must no longer
 * react.
 */
#include "RenderTestSupport.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/app/FactoryRegistry.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/json/Json.h"
#include "game/LogicCondition.h"
#include "render/GlContextProvider.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/Badge.h"
#include "render/widgets/EventSwitchWidget.h"
#include "render/widgets/Label.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/ProductID.h"
#include "render/widgets/ResetControl.h"
#include "render/widgets/ScoreWidget.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The ASSERT returns from this helper alone, so after malformed XML the calling test goes on with
// a widget that was never loaded.
void read(Widget& widget, const std::string& xml)
{
    // The document is destroyed on return, so a widget must not keep pointers into its elements.
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    ASSERT_NE(doc.RootElement(), nullptr) << xml;
    widget.loadFromXml("samples/test.xml", doc.RootElement());
}

// Hears one event name and keeps each event's string-list parameter.
class Recorder : public EventListener {
public:
    // Listening starts on construction, so a recorder has to exist before the action whose events
    // it should count.
    explicit Recorder(const std::string& name) { listen(name); }
    bool processEvent(Event* event) override
    {
        const auto* list = event->paramAs<std::vector<std::string>>();
        const Json* json = event->paramAs<Json>();
        // Prefers the first string of a list, then the JSON text. An event with neither still adds
        // an empty string, so the size of heard counts events whatever they carry.
        heard.push_back(list != nullptr && !list->empty() ? list->front() : json != nullptr ? json->toString() : "");
        return false;
    }
    std::vector<std::string> heard;
};

// ---- score

struct ScoreCase {
    const char* name;
    const char* attributes;
    const char* record;
    const char* shown; // label text after the record
    // How many animation events the record must cause.
    std::size_t posts;
};

TEST(ScoreWidgetTest, RecordsFormatTheLabelAndPostTheAnimation)
{
    // A record's numbers go through the alias pattern. An alias with %s, with %f or with more
    // conversions than numbers would make printf-style formatting read arguments that are not
    // there or of the wrong type, so the numbers are joined by a slash instead: [3,10] gives
    // "3/10". A value that is no array leaves the text at "0" but still posts the animation; only
    // playAni false holds it back. With two set, an empty array fills both places with zero.
    const ScoreCase cases[] = {
        {"one number", "", R"({"value":[7]})", "7", 1},
        {"two numbers", R"(two="1")", R"({"value":[3,10]})", "3/10", 1},
        {"first of two", R"(alias="%d")", R"({"value":[3,10]})", "3", 1},
        {"float truncated", "", R"({"value":[4.9]})", "4", 1},
        {"not an array keeps the text", "", R"({"value":5})", "0", 1},
        {"playAni false", "", R"({"value":[1],"playAni":false})", "1", 0},
        {"playAni true", "", R"({"value":[1],"playAni":true})", "1", 1},
        {"empty array gives zeros", R"(two="1")", R"({"value":[]})", "0/0", 1},
        {"percent sign kept", R"(alias="%d%%")", R"({"value":[50]})", "50%", 1},
        {"text conversion refused", R"(alias="%s")", R"({"value":[3,10]})", "3/10", 1},
        {"more conversions than numbers", R"(alias="%d %d %d")", R"({"value":[1,2]})", "1/2", 1},
        {"float conversion refused", R"(alias="%f")", R"({"value":[1]})", "1", 1},
        {"width and flags", R"(alias="%03d")", R"({"value":[7]})", "007", 1},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreWidget score("score");
        // The score widget owns the label. The raw pointer stays usable because score outlives the
        // checks on it.
        auto* label = new Label("value");
        score.addOwnedChild(std::unique_ptr<Widget>(label));
        read(score, std::string(R"(<ScoreWidget catch="got" send="ani" )") + c.attributes + "/>");
        // Created before onShow, so that a post made while showing would be caught.
        Recorder posted("ani");
        score.onShow();
        EXPECT_TRUE(posted.heard.empty()) << "the show posts nothing";
        Json record(c.record);
        dispatchNamedEvent("got", nullptr, &record);
        EXPECT_EQ(label->getText(), c.shown);
        EXPECT_EQ(posted.heard.size(), c.posts);
        if (!posted.heard.empty()) {
            EXPECT_EQ(posted.heard.front(), "play");
        }
        score.onHide();
    }
}

TEST(ScoreWidgetTest, AParameterOfAnotherKindIsIgnored)
{
    ScoreWidget score("score");
    auto* label = new Label("value");
    score.addOwnedChild(std::unique_ptr<Widget>(label));
    read(score, R"(<ScoreWidget catch="got" send="ani"/>)");
    Recorder posted("ani");
    score.onShow();
    // Neither an integer nor a string is accepted, even though the string holds a valid record:
    // the parameter must be a Json object, and text is not parsed on arrival.
    std::int32_t count = 5;
    dispatchNamedEvent("got", nullptr, &count);
    std::string text = R"({"value":[9]})";
    dispatchNamedEvent("got", nullptr, &text);
    EXPECT_EQ(label->getText(), "0");
    EXPECT_TRUE(posted.heard.empty());
    score.onHide();
    // Sends a record that would show 9 if the widget were still listening.
    Json record(R"({"value":[9]})");
    dispatchNamedEvent("got", nullptr, &record);
    EXPECT_EQ(label->getText(), "0") << "no subscription after hide";
}

// ---- badges, drawn headless

constexpr const char* kSet = "set";
// Colours are packed as red, green, blue and alpha from the highest byte down, matching the pixels
// read back. Black is what an empty frame gives.
constexpr std::uint32_t kRed = 0xff0000ffu;
constexpr std::uint32_t kGreen = 0x00ff00ffu;
constexpr std::uint32_t kBlue = 0x0000ffffu;
constexpr std::uint32_t kBlack = 0x000000ffu;

// Hands the badge the fixture's image manager, or null until SetUp has filled it in.
class Pictures : public PictureServices {
public:
    ImageManager* getImageManager() override { return manager; }
    ImageManager* manager = nullptr;
};

class BadgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If no window is available, the fatal failure keeps the test body from running, but
        // TearDown still runs and must cope with a manager that was never made.
        m_window = rendertest::drawingFrame();
        ASSERT_NE(m_window, nullptr);
        m_manager = std::make_unique<ImageManager>(nullptr, false);
        m_manager->setResourceFolder(m_root.str() + "/");
        m_manager->setDirectory({kSet, 1.0f}, 0);
        m_services.manager = m_manager.get();
        setPictureServices(&m_services);
        // Each picture has one solid colour, so a single pixel tells which one was drawn.
        rendertest::writePng(m_root.path() / "resolution" / kSet / "one.png", rendertest::solid(20, 20, kRed));
        rendertest::writePng(m_root.path() / "resolution" / kSet / "two.png", rendertest::solid(20, 20, kGreen));
        rendertest::writePng(m_root.path() / "resolution" / kSet / "three.png", rendertest::solid(20, 20, kBlue));
    }
    void TearDown() override
    {
        // The global services are withdrawn before the manager they point to is destroyed. Badges
        // local to a test body are already gone by now, so they could still release their pictures
        // to a living manager.
        setPictureServices(nullptr);
        m_manager.reset();
    }

    // Draws the widget alone on a fresh frame and returns the pixel at 10,10, the middle of a 20 ×
    // 20 picture at the origin.
    std::uint32_t centre(Widget& widget)
    {
        rendertest::freshFrame();
        // White leaves the picture's own colours untinted.
        ofSetHexColor(0xffffffffu);
        widget.draw();
        // Drawing has to be complete before the pixels are read.
        glFinish();
        return m_window->readPixels().at(10, 10);
    }

    // Returns 0 for a picture that is not in the manager as well as for one without users, so the
    // two cannot be told apart here.
    std::uint64_t references(const std::string& name) const
    {
        auto entry = m_manager->findEntry(m_root.str() + "/resolution/" + kSet + "/" + name);
        return entry ? entry->references : 0;
    }

    testsupport::TempDir m_root;
    host::HostWindow* m_window = nullptr;
    std::unique_ptr<ImageManager> m_manager;
    Pictures m_services;
};

constexpr const char* kThreePictures =
    R"(<Badge events="a; b,,c" image="one"><File>one</File><File></File><File>two</File><File>three</File></Badge>)";

TEST_F(BadgeTest, CountsPickTheirPictureStep)
{
    struct Case {
        std::int32_t count;
        std::int32_t index;
        std::uint32_t colour;
    };
    // The index is the count minus one, capped at the last picture: 2 gives 1, and 7 gives 2 of
    // three pictures. Zero and negative counts give -1 and draw nothing. The final 1 checks the
    // way back from a higher step.
    const Case cases[] = {{1, 0, kRed},  {0, -1, kBlack}, {-5, -1, kBlack}, {2, 1, kGreen},
                          {3, 2, kBlue}, {7, 2, kBlue},   {1, 0, kRed}};
    Badge badge("badge");
    read(badge, kThreePictures);
    // The XML has four File elements, but the empty one is dropped and does not take up a step.
    ASSERT_EQ(badge.getImages(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(badge.getShownIndex(), -1) << "the image attribute is not read";
    for (const Case& c : cases) {
        badge.setCount(c.count);
        EXPECT_EQ(badge.getShownIndex(), c.index) << c.count;
        EXPECT_EQ(centre(badge), c.colour) << c.count;
    }
    EXPECT_EQ(badge.getRect().width, 20.0f) << "a badge of no size takes the picture's";
    // Going back to no picture must also release the one shown before, so no references may
    // remain.
    badge.setCount(0);
    EXPECT_EQ(references("one.png") + references("two.png") + references("three.png"), 0u);
}

TEST_F(BadgeTest, WithoutPicturesNothingIsShown)
{
    Badge badge("badge");
    read(badge, R"(<Badge/>)");
    // A positive count has no picture to pick here, so the index must stay at -1 rather than be
    // capped to an entry of an empty list.
    badge.setCount(4);
    EXPECT_EQ(badge.getShownIndex(), -1);
    EXPECT_EQ(centre(badge), kBlack);
}

TEST_F(BadgeTest, ListedEventsCarryCountsOtherKindsAreIgnored)
{
    Badge badge("badge");
    read(badge, kThreePictures);
    // The list "a; b,,c" is split at semicolons and commas, with blanks trimmed and the empty
    // entry dropped.
    EXPECT_EQ(badge.getEvents(), (std::vector<std::string>{"a", "b", "c"}));
    badge.onShow();
    std::int32_t two = 2;
    dispatchNamedEvent("b", nullptr, &two);
    EXPECT_EQ(badge.getShownIndex(), 1);
    // A JSON object is not read as a count even with a count field in it, and an event without a
    // parameter does not reset the badge: the step from the integer 2 stays.
    Json json(R"({"count":3})");
    dispatchNamedEvent("c", nullptr, &json);
    dispatchNamedEvent("c", nullptr);
    EXPECT_EQ(badge.getShownIndex(), 1);
    // The parameter is of the right kind, but the event name is not in the badge's list.
    std::int32_t three = 3;
    dispatchNamedEvent("d", nullptr, &three);
    EXPECT_EQ(badge.getShownIndex(), 1);
    badge.onHide();
    badge.onShow();
    EXPECT_EQ(badge.getShownIndex(), -1) << "every show starts without a picture";
    badge.onHide();
}

TEST_F(BadgeTest, OurBadgePicturesShowTheirSteps)
{
    // Points the fixture's manager at the real resources instead of the temporary folder.
    m_manager->setResourceFolder(testsupport::resourcesDir().string() + "/");
    m_manager->setDirectory({"1024x768", 1.0f}, 0);
    Badge badge("badge");
    read(
        badge,
        R"(<Badge><File>interface/badge_1</File><File>interface/badge_2</File><File>interface/badge_3</File></Badge>)");
    // A count of 9 is beyond the three pictures and has to fall back to the last one.
    for (std::int32_t count : {1, 2, 3, 9}) {
        badge.setCount(count);
        ASSERT_NE(badge.getTexture(), nullptr) << count;
        // The red disc around the centre, a white dot at the centre for odd steps.
        const std::uint32_t edge = centre(badge);
        // The top byte is red. Red and white both have it high, so the check holds for disc and
        // dot alike while an empty black frame fails.
        EXPECT_GT(edge >> 24, 0xC0u) << std::hex << edge << " at count " << count;
    }
    EXPECT_EQ(badge.getRect().width, 40.0f);
}

// ---- event switch

TEST(EventSwitchTest, PassesGroupsOnOnlyWhileEnabled)
{
    EventSwitchWidget widget("switch");
    // A Case maps an incoming event to a group, and the group's Event elements name what is sent,
    // each with its JSON text as the parameter. One case has an empty id and one names a missing
    // group; neither may send anything.
    read(widget, R"(<EventSwitchWidget event="toggle" enable="0">
        <Case id="go" group="g"/><Case id="" group="g"/><Case id="nowhere" group="missing"/>
        <Group id="g"><Event id="out1">{"n":1}</Event><Event id="out2">{"n":2}</Event></Group>
    </EventSwitchWidget>)");
    Recorder out1("out1");
    Recorder out2("out2");
    widget.onShow();

    struct Step {
        const char* event;
        const char* parameter; // JSON; null: none
        std::size_t out1;
        std::size_t out2;
        bool enabled;
    };
    // The counts are running totals, so a row that repeats them means nothing was sent. "go"
    // passes only while the switch is on. Only a boolean true turns it on: the number 1 leaves it
    // off, and an empty object or a missing parameter turns it off.
    const Step steps[] = {
        {"go", nullptr, 0, 0, false},
        {"toggle", R"({"enable":true})", 0, 0, true},
        {"go", nullptr, 1, 1, true},
        {"nowhere", nullptr, 1, 1, true},
        {"go", nullptr, 2, 2, true},
        {"toggle", R"({"enable":false})", 2, 2, false},
        {"go", nullptr, 2, 2, false},
        {"toggle", R"({"enable":1})", 2, 2, false},
        {"toggle", R"({"enable":true})", 2, 2, true},
        {"toggle", R"({})", 2, 2, false},
        {"toggle", R"({"enable":true})", 2, 2, true},
        {"toggle", nullptr, 2, 2, false},
    };
    for (const Step& s : steps) {
        if (s.parameter != nullptr) {
            // The object lives on the stack for the length of the dispatch, so listeners must copy
            // what they want to keep, as Recorder does.
            Json json(s.parameter);
            dispatchNamedEvent(s.event, nullptr, &json);
        } else {
            dispatchNamedEvent(s.event, nullptr);
        }
        EXPECT_EQ(out1.heard.size(), s.out1) << s.event;
        EXPECT_EQ(out2.heard.size(), s.out2) << s.event;
        EXPECT_EQ(widget.isEnabled(), s.enabled) << s.event;
    }
    // Both sides pass through Json, so the comparison does not depend on how the text is spaced.
    EXPECT_EQ(out1.heard.front(), Json(R"({"n":1})").toString());
    EXPECT_EQ(out2.heard.front(), Json(R"({"n":2})").toString());
    widget.onDeactivate();
}

// ---- condition checker

// A condition whose answer and progress text the test sets.
bool g_holds = false;
class TestCondition : public LogicCondition {
public:
    bool check() override { return g_holds; }
    std::string getProgressText() override { return "3/5"; }
};

TEST(ConditionCheckerTest, PublishesResultsAsProperties)
{
    // Registration under a name lets the class attribute in the XML create this condition.
    FactoryRegistry::instance().registerType<TestCondition>("test_checker_condition");
    ConditionCheckerWidget widget("checker");
    read(widget, R"(<ConditionCheckerWidget>
        <Condition class="test_checker_condition" name="both" value="1" value_false="0"/>
        <Condition class="test_checker_condition" name="only" value="yes"/>
        <Condition class="test_checker_condition" name="text"/>
        <Condition class="no_such_kind" name="ignored" value="1"/>
        <Condition class="test_checker_condition" value="1"/>
    </ConditionCheckerWidget>)");
    // The order matters. The second pass runs on the same widget after a true result, so "only",
    // which has no value_false, must have its property removed and not merely left unset.
    for (bool holds : {true, false}) {
        g_holds = holds;
        widget.onShow();
        EXPECT_EQ(widget.getProperty("both"), holds ? "1" : "0");
        EXPECT_EQ(widget.hasProperty("only"), holds);
        // A condition without a value publishes its progress text under its own name, and the
        // suffixed property carries that text whether or not the condition holds.
        EXPECT_EQ(widget.getProperty("text"), "3/5");
        EXPECT_EQ(widget.getProperty("text_str"), "3/5");
        EXPECT_EQ(widget.getProperty("both_str"), "3/5");
        EXPECT_FALSE(widget.hasProperty("ignored"));
        widget.onHide();
    }
}

// ---- reset control

TEST(ResetControlTest, CommandsToggleThePanelUnlessAnAnimationRuns)
{
    // Builds a panel with three rows: a holds its reset widget directly, b holds one a level
    // deeper, and c has none.
    Widget root("root");
    auto* panel = new Widget("panel");
    auto* rowA = new Widget("a");
    auto* resetA = new Widget("reset");
    rowA->addOwnedChild(std::unique_ptr<Widget>(resetA));
    auto* rowB = new Widget("b");
    auto* inner = new Widget("inner");
    auto* resetB = new Widget("reset");
    inner->addOwnedChild(std::unique_ptr<Widget>(resetB));
    rowB->addOwnedChild(std::unique_ptr<Widget>(inner));
    panel->addOwnedChild(std::unique_ptr<Widget>(rowA));
    panel->addOwnedChild(std::unique_ptr<Widget>(rowB));
    panel->addOwnedChild(std::make_unique<Widget>("c"));
    root.addOwnedChild(std::unique_ptr<Widget>(panel));
    auto* control = new ResetControl("control");
    root.addOwnedChild(std::unique_ptr<Widget>(control));
    read(*control,
         R"(<ResetControl handler="panel_ctl" container="panel" show="p_show" hide="p_hide" showStartup="1"/>)");
    Recorder shows("p_show");
    Recorder hides("p_hide");
    // Hidden beforehand, so that finding it visible after onShow proves the control did it.
    resetA->setVisible(false);
    control->onShow();
    // The search goes below the direct children, keeps the order of the rows and skips the row
    // without a match.
    EXPECT_EQ(control->getResetWidgets(), (std::vector<Widget*>{resetA, resetB}));
    EXPECT_TRUE(resetA->isVisible());
    EXPECT_TRUE(resetB->isVisible());

    // Commands reach the control through the registry under its handler name, not by a direct
    // call.
    auto send = [](const std::string& command) {
        return CommandHandlerRegistry::instance().dispatch(CommandBinding(command, {}, "panel_ctl"));
    };
    struct Step {
        const char* command;
        std::size_t shows;
        std::size_t hides;
        std::int32_t effects;
    };
    // The counts are running totals. The panel starts shown without posting p_show, so the first
    // toggle hides it. After eff_start the effect count is 1, and toggle, hide and show are
    // ignored rather than queued. The second eff_finished must not take the count below zero, or
    // the hide after it could go wrong.
    const Step steps[] = {
        {"toggle", 0, 1, 0}, {"toggle", 1, 1, 0}, {"eff_start", 1, 1, 1},    {"toggle", 1, 1, 1},
        {"hide", 1, 1, 1},   {"show", 1, 1, 1},   {"eff_finished", 1, 1, 0}, {"eff_finished", 1, 1, 0},
        {"hide", 1, 2, 0},   {"show", 2, 2, 0},
    };
    for (const Step& s : steps) {
        send(s.command);
        EXPECT_EQ(shows.heard.size(), s.shows) << s.command;
        EXPECT_EQ(hides.heard.size(), s.hides) << s.command;
        EXPECT_EQ(control->getEffectCount(), s.effects) << s.command;
    }
    control->onDeactivate();
    send("hide");
    EXPECT_EQ(hides.heard.size(), 2u) << "no commands after deactivation";
}

TEST(ResetControlTest, WithShowStartupOffResetWidgetsAreHidden)
{
    Widget root("root");
    auto* panel = new Widget("panel");
    auto* row = new Widget("row");
    auto* reset = new Widget("reset");
    row->addOwnedChild(std::unique_ptr<Widget>(reset));
    panel->addOwnedChild(std::unique_ptr<Widget>(row));
    root.addOwnedChild(std::unique_ptr<Widget>(panel));
    auto* control = new ResetControl("control");
    root.addOwnedChild(std::unique_ptr<Widget>(control));
    // With showStartup left out the control starts hidden, and its reset widgets follow that
    // state.
    read(*control, R"(<ResetControl container="panel"/>)");
    control->onShow();
    EXPECT_FALSE(reset->isVisible());
    EXPECT_FALSE(control->isShown());
}

// ---- identity labels

TEST(ProductIdTest, SevenAnswersJoinedBySlashes)
{
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    device.version = "2.1";
    // An empty id makes the last field empty but must not drop its separator: seven fields still
    // need six slashes.
    device.udid = "";
    ProductID id("id");
    auto* label = new Label("value");
    // The label sits one level down, so the widget has to look beyond its direct children.
    auto* holder = new Widget("holder");
    holder->addOwnedChild(std::unique_ptr<Widget>(label));
    id.addOwnedChild(std::unique_ptr<Widget>(holder));
    id.onShow();
    const std::string text = label->getText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '/'), 6) << text;
    // A match at position 0 means that the text starts with the version.
    EXPECT_EQ(text.rfind("2.1/", 0), 0u) << text;
    EXPECT_EQ(text.back(), '/') << "an empty device id leaves an empty last field";

    ProductID noLabel("id");
    // This child has the expected name but is no label, so onShow must check the type before
    // writing text.
    noLabel.addOwnedChild(std::make_unique<Widget>("value"));
    noLabel.onShow();

    VersionWidget version("version");
    // The device's version wins over the text attribute, and it is shown literally rather than as
    // a text key.
    read(version, R"(<VersionWidget text="not this" align="NW"/>)");
    EXPECT_EQ(version.getText(), "2.1");
    EXPECT_FALSE(version.isTextKey());
    // The device is a global instance, so it is cleared for the tests that follow.
    Device::setInstance(nullptr);
}

} // namespace
