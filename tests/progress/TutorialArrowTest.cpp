// The tutorial arrows: direction names and codes, placement next to a rectangle, a widget or
// inside the target, the target's properties, the swing, and removal; on our arrow layouts.
#include "ProgressFixture.h"

#include "core/text/OfUtils.h"
#include "progress/tutorial/TutorialArrow.h"
#include "progress/tutorial/TutorialPopup.h"
#include "render/widgets/Label.h"
#include "render/widgets/XmlDocumentCache.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"

#include <cmath>
#include <numbers>

using namespace progresstest;

namespace {

// Slack for placement results in pixels: they are worked out in float, with divisions such as 50 /
// 2.2 that have no exact value.
constexpr float kNear = 1e-3f;

// The layout manager's aspect for the arrows' placement rules.
class AspectServices : public ScreenServices {
public:
    // Loads the aspect first and registers itself last, so whoever asks for the screen services
    // already finds a layout manager that knows whether it is portrait or landscape.
    explicit AspectServices(bool landscape)
    {
        (void)layouts.loadConfigText(std::string("<Layouts aspect=\"") + (landscape ? "landscape" : "portrait") +
                                     "\"/>");
        setScreenServices(this);
    }
    // Clears the global registration instead of putting back an earlier one, so two of these must
    // not be alive at the same time.
    ~AspectServices() override { setScreenServices(nullptr); }
    LayoutManager* layoutManager() override { return &layouts; }
    LayoutManager layouts;
};

// Gives each test a bare 1024x768 screen as the current layout and one popup. An arrow shown by
// rectangle is attached to this screen unless the screen has an animated area; an arrow shown
// inside a target lives in that target.
class TutorialArrowTest : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        const std::string resources = VY_RESOURCES_DIR;
        // The layouts are registered under the path they have on disk, and the resource folder is
        // set to the same root, so a name such as tutorial/tutorial_arrow_up.xml resolves to one
        // of them.
        device->addFilesFrom(resources + "/aspect", resources + "/aspect");
        application->setResourceFolder(resources);
        application->setAspectFolder("1024x768");
        // The cache is one shared instance for the whole process. It is emptied here and in
        // TearDown so that no document parsed by one test is reused by the next.
        XmlDocumentCache::instance().clear();
        screen = std::make_unique<Widget>("screen");
        screen->setRect(ofRectangle(0, 0, 1024, 768));
        // A plain pointer to a screen owned by the fixture, which is why TearDown sets it back to
        // null before the screen goes.
        widgets.currentLayout = screen.get();
        widgets.virtualWidth = 1024.0f;
        widgets.virtualHeight = 768.0f;
    }
    void TearDown() override
    {
        // Arrows attached to the screen go with it, so the popup lets go of them while they still
        // exist; only then is the screen unhooked and destroyed.
        popup.hideAll();
        widgets.currentLayout = nullptr;
        screen.reset();
        XmlDocumentCache::instance().clear();
        ProgressTest::TearDown();
    }

    // The parent owns the new widget. The returned pointer is good only until the parent removes
    // that child or is itself destroyed.
    Widget* addTarget(Widget& parent, const std::string& name, const ofRectangle& rect)
    {
        auto target = std::make_unique<Widget>(name);
        target->setRect(rect);
        return parent.addOwnedChild(std::move(target));
    }

    std::unique_ptr<Widget> screen;
    TutorialPopup popup;
};

// The lookup is exact and respects case: an unknown name, an empty one and "Down_Left" all fall
// back to 5, the code of "left".
TEST_F(TutorialArrowTest, DirectionNamesGiveTheirCodes)
{
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"up", 4},           {"left", 5},         {"right", 6},     {"down", 7},      {"down_left", 901},
        {"down_right", 902}, {"up_left", 69},     {"up_right", 70}, {"left_up", 164}, {"left_down", 167},
        {"right_up", 388},   {"right_down", 391}, {"sideways", 5},  {"", 5},          {"Down_Left", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TutorialPopup::directionFromName(c.name), c.code) << c.name;
}

// The fallback for codes differs from the one for names: an unknown name becomes left, while an
// unknown code such as 12345 or 0 takes the file of the up arrow.
TEST_F(TutorialArrowTest, EveryDirectionHasItsOwnFileAndUnknownCodesTakeUp)
{
    const struct {
        int code;
        const char* file;
    } cases[] = {
        {4, "tutorial/tutorial_arrow_up.xml"},          {5, "tutorial/tutorial_arrow_left.xml"},
        {6, "tutorial/tutorial_arrow_right.xml"},       {7, "tutorial/tutorial_arrow_down.xml"},
        {901, "tutorial/tutorial_arrow_down_left.xml"}, {902, "tutorial/tutorial_arrow_down_right.xml"},
        {69, "tutorial/tutorial_arrow_up_left.xml"},    {70, "tutorial/tutorial_arrow_up_right.xml"},
        {164, "tutorial/tutorial_arrow_left_up.xml"},   {167, "tutorial/tutorial_arrow_left_down.xml"},
        {388, "tutorial/tutorial_arrow_right_up.xml"},  {391, "tutorial/tutorial_arrow_right_down.xml"},
        {12345, "tutorial/tutorial_arrow_up.xml"},      {0, "tutorial/tutorial_arrow_up.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TutorialPopup::defaultFile(c.code), c.file) << c.code;
    // Each file is one of ours and reads as an arrow with a picture and a text label.
    for (const std::string& file : popup.files()) {
        SCOPED_TRACE(file);
        TutorialArrow arrow("probe");
        arrow.loadXmlFile(file);
        ASSERT_TRUE(arrow.isXmlLoaded());
        // The name given to the constructor survives the loading of the file.
        EXPECT_EQ(arrow.getName(), "probe");
        EXPECT_NE(arrow.findChild("arrow"), nullptr);
        EXPECT_NE(dynamic_cast<Label*>(arrow.findChild("text", true)), nullptr);
    }
}

// The tip starts at the centre of the rectangle and moves by the side divided by 2.2, a little
// less than half, so it ends just inside the edge. For 100, 200, 50, 40 the centre is 125, 220; a
// left arrow moves right by 50 / 2.2 = 22.73 to 147.73, where the edge is at 150, and the offset
// of 3 makes it 150.73.
TEST_F(TutorialArrowTest, ShowAtRectPlacesTheArrowBesideTheRectangle)
{
    const struct {
        int direction;
        const char* file;
        float x, y;
    } cases[] = {
        // Left: the right edge, a little inside; the offset goes into the anchor.
        {TutorialPopup::kLeft, "tutorial/tutorial_arrow_left.xml", 100 + 25 + static_cast<float>(50 / 2.2) + 3,
         200 + 20 + 4},
        {TutorialPopup::kRight, "tutorial/tutorial_arrow_right.xml", 100 + 25 - static_cast<float>(50 / 2.2) + 3,
         200 + 20 + 4},
        {TutorialPopup::kDownLeft, "tutorial/tutorial_arrow_down_left.xml", 100 + 25 + 3,
         200 + 20 - static_cast<float>(40 / 2.2) + 4},
        {12345, "tutorial/tutorial_arrow_up.xml", 100 + 25 + 3, 200 + 20 + static_cast<float>(40 / 2.2) + 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        popup.showAtRect("arrow_a", "TUT_A", c.direction, ofRectangle(100, 200, 50, 40), ofPoint(3, 4, 0), nullptr);
        TutorialArrow* arrow = popup.findArrow("arrow_a");
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->getXmlFile(), c.file);
        // With no animated area on the screen, the current layout itself becomes the parent.
        EXPECT_EQ(arrow->getParent(), screen.get());
        EXPECT_EQ(arrow->getZOrder(), TutorialPopup::kArrowZ);
        EXPECT_TRUE(arrow->isVisible());
        // The anchor is compared and not the position, because the position also carries the
        // swing.
        EXPECT_NEAR(arrow->getAnchor().x, c.x, kNear);
        EXPECT_NEAR(arrow->getAnchor().y, c.y, kNear);
        EXPECT_EQ(arrow->getAnchor().z, 0.0f);
        // The offset is kept on the arrow as well as being added to the anchor, which is what the
        // swing test below builds on.
        EXPECT_EQ(arrow->getOffset(), ofPoint(3, 4, 0));
        popup.hideAll();
        // An update of zero time deletes the widgets that hideAll marked for removal without
        // moving anything else, so the next case starts with an empty screen.
        screen->update(ZTime::zero);
    }
}

// showAtRect adds the offset to the anchor and also stores it on the arrow, and the swing adds the
// stored one again. Across, that gives 125 + 22.73 + 3 + 3 = 153.73; down, 220 + 4 + 4 = 228.
TEST_F(TutorialArrowTest, TheOffsetCountsTwiceInTheSwing)
{
    popup.showAtRect("arrow_a", "TUT_A", TutorialPopup::kLeft, ofRectangle(100, 200, 50, 40), ofPoint(3, 4, 0),
                     nullptr);
    TutorialArrow* arrow = popup.findArrow("arrow_a");
    ASSERT_NE(arrow, nullptr);
    // The swing centre lies at the anchor plus the offset: (125 + 50/2.2 + 6, 228).
    float lowest = 1e9f;
    float highest = -1e9f;
    // The frames have to cover at least one whole swing, since the start point within the swing is
    // not fixed and both extremes must be reached for the centre and the width to come out.
    for (int frame = 0; frame < 150; ++frame) {
        screen->update(kFrame);
        lowest = std::min(lowest, arrow->getPosition().x);
        highest = std::max(highest, arrow->getPosition().x);
        // The default speed has no y part, so the height must not change in any frame.
        EXPECT_NEAR(arrow->getPosition().y, 228.0f, kNear);
    }
    const float centre = 125.0f + static_cast<float>(50 / 2.2) + 6.0f;
    // The tolerance is wider than kNear because frames sample the swing and may step just past its
    // extreme points.
    EXPECT_NEAR((lowest + highest) / 2, centre, 0.05f);
    EXPECT_NEAR(highest - lowest, 2 * arrow->getAmplitude(), 0.05f);
}

// On each axis the position is anchor + offset + amplitude * sin(speed * t * pi), so a full swing
// takes 2 / speed seconds: 2 s at speed 1, 1 s at speed 2 and 4 s at speed 0.5. Speed changes only
// the pace; the amplitude is the reach in pixels to either side.
TEST_F(TutorialArrowTest, TheArrowSwingsAlongItsSpeed)
{
    const struct {
        const char* xml;
        ofPoint speed;
        float amplitude;
        // Seconds per full swing along x and along y; 0 when the arrow stays on that axis.
        double periodX, periodY;
    } cases[] = {
        {"<TutorialArrow/>", {1, 0, 0}, 3, 2.0, 0},
        {"<TutorialArrow speed=\"0 2 0\"/>", {0, 2, 0}, 3, 0, 1.0},
        {"<TutorialArrow speed=\"0.5\" amp=\"10\"/>", {0.5f, 0, 0}, 10, 4.0, 0},
        {"<TutorialArrow speed=\"fast\" amp=\"big\"/>", {1, 0, 0}, 3, 2.0, 0},
        // Not wholly numbers: refused, the defaults kept.
        {"<TutorialArrow speed=\"0 2x 0\" amp=\"10px\"/>", {1, 0, 0}, 3, 2.0, 0},
        {"<TutorialArrow speed=\"nan 1\" amp=\"inf\"/>", {1, 0, 0}, 3, 2.0, 0},
        {"<TutorialArrow speed=\"0 1 0 4\" amp=\"\"/>", {1, 0, 0}, 3, 2.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        auto arrow = make<TutorialArrow>(c.xml);
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->getSpeed(), c.speed);
        EXPECT_EQ(arrow->getAmplitude(), c.amplitude);
        // The position set from outside becomes the anchor; the later checks expect 50 + 1 = 51
        // and 60 + 2 = 62 as the centre of the swing.
        arrow->setPosition(ofPoint(50, 60, 0));
        arrow->setOffset(ofPoint(1, 2, 0));
        arrow->onShow();
        // onShow chooses where in the swing the arrow starts, somewhere from 0 to pi seconds. The
        // test reads the value back and computes from it instead of assuming one.
        const double start = arrow->getElapsed().toSeconds();
        EXPECT_GE(start, 0.0);
        EXPECT_LE(start, std::numbers::pi);
        // Eight steps of an eighth of a second make one second: half a swing at speed 1, a whole
        // one at speed 2 and a quarter at speed 0.5.
        for (int step = 0; step < 8; ++step) {
            arrow->update(ZTime::fromSeconds(0.125));
            const double t = start + 0.125 * (step + 1);
            const auto expected = [&](double period) {
                // A period of 0 marks an axis without movement and has to be caught before the
                // division.
                return period == 0 ? 0.0 : c.amplitude * std::sin(t * 2.0 / period * std::numbers::pi);
            };
            EXPECT_NEAR(arrow->getPosition().x, 51 + expected(c.periodX), 1e-3);
            EXPECT_NEAR(arrow->getPosition().y, 62 + expected(c.periodY), 1e-3);
            // The swing leaves the anchor where it was.
            EXPECT_EQ(arrow->getAnchor(), ofPoint(50, 60, 0));
        }
    }
}

// The target is at 100, 100 inside a holder at 300, 200, so on the screen it starts at 400, 300
// and its centre is 450, 330. The left placement then gives 450 + 100 / 2.2 = 495.45 across, which
// proves that the parents' positions are counted in.
TEST_F(TutorialArrowTest, TargetPropertiesAdjustTheArrow)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> properties;
        bool visible;
        const char* file;
        float x, y;
    } cases[] = {
        {"none", {}, true, "tutorial/tutorial_arrow_left.xml", 400 + 50 + static_cast<float>(100 / 2.2), 330},
        {"empty file",
         {{"tutorial_file", ""}},
         true,
         "tutorial/tutorial_arrow_left.xml",
         400 + 50 + static_cast<float>(100 / 2.2),
         330},
        {"own file",
         {{"tutorial_file", "tutorial/tutorial_arrow_up.xml"}},
         true,
         "tutorial/tutorial_arrow_up.xml",
         400 + 50 + static_cast<float>(100 / 2.2),
         330},
        {"offset",
         {{"tut_offset", "10, -20"}},
         true,
         "tutorial/tutorial_arrow_left.xml",
         400 + 50 + static_cast<float>(100 / 2.2) + 10,
         330 - 20},
        {"no show", {{"tut_no_show", "0"}}, false, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto holder = std::make_unique<Widget>("holder");
        holder->setRect(ofRectangle(300, 200, 400, 400));
        Widget* target = addTarget(*holder, "target", ofRectangle(100, 100, 100, 60));
        // Set before the arrow is shown, because the popup reads them during the call.
        for (const auto& [key, value] : c.properties)
            target->setProperty(key, value);
        Widget* added = screen->addOwnedChild(std::move(holder));
        popup.showAtWidget("arrow_b", "TUT_B", TutorialPopup::kLeft, target, ofPoint(0, 0, 0));
        TutorialArrow* arrow = popup.findArrow("arrow_b");
        // Even a hidden arrow is made and can be found by its id.
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->isVisible(), c.visible);
        if (c.visible) {
            EXPECT_EQ(arrow->getXmlFile(), c.file);
            EXPECT_NEAR(arrow->getAnchor().x, c.x, kNear);
            EXPECT_NEAR(arrow->getAnchor().y, c.y, kNear);
        }
        // The popup lets go of the arrow before its target is removed, and the zero update then
        // clears what was marked.
        popup.hideAll();
        screen->removeChild(added);
        screen->update(ZTime::zero);
    }
}

// The name in tutorial_direction picks both the file and the side. The centre of the target is at
// 330, and down puts the tip above it at 330 - 60 / 2.2 = 302.73.
TEST_F(TutorialArrowTest, TheTargetsDirectionChoosesThePlacement)
{
    // Low enough on the screen for the bubble above the arrow.
    Widget* target = addTarget(*screen, "target", ofRectangle(100, 300, 100, 60));
    target->setProperty("tutorial_direction", "down");
    popup.showWithTargetDirection("arrow_c", "TUT_C", target, ofPoint(0, 0, 0));
    TutorialArrow* arrow = popup.findArrow("arrow_c");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getXmlFile(), "tutorial/tutorial_arrow_down.xml");
    EXPECT_NEAR(arrow->getAnchor().y, 330 - static_cast<float>(60 / 2.2), kNear);
    // Without a target nothing is made.
    popup.showWithTargetDirection("arrow_d", "TUT_D", nullptr, ofPoint(0, 0, 0));
    EXPECT_EQ(popup.findArrow("arrow_d"), nullptr);
}

// Here the arrow becomes a child of the target, so it moves with it and its anchor counts from the
// target's corner and not the screen's. The target's property and the argument are added up: 100 +
// 1 - 120 = -19 across, 40 - 36.36 + 2 = 5.64 down, and 3 + 1 = 4 for z.
TEST_F(TutorialArrowTest, ShowPutsTheArrowInsideTheTarget)
{
    Widget* target = addTarget(*screen, "target", ofRectangle(300, 400, 200, 80));
    target->setProperty("tut_offset", "1,2,3");
    popup.show("arrow_e", "TUT_E", TutorialPopup::kDownLeft, target, ofPoint(-120, 0, 1));
    TutorialArrow* arrow = popup.findArrow("arrow_e");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getParent(), target);
    EXPECT_EQ(arrow->getXmlFile(), "tutorial/tutorial_arrow_down_left.xml");
    EXPECT_TRUE(arrow->isVisible());
    // In the target's own coordinates: the middle, the down shift, both offsets.
    EXPECT_NEAR(arrow->getAnchor().x, 100 + 1 - 120, kNear);
    EXPECT_NEAR(arrow->getAnchor().y, 40 - static_cast<float>(80 / 2.2) + 2, kNear);
    EXPECT_NEAR(arrow->getAnchor().z, 4, kNear);
    // Unlike showAtRect, show leaves no offset on the arrow, so here it counts only once in the
    // swing.
    EXPECT_EQ(arrow->getOffset(), ofPoint(0, 0, 0));

    // The target's direction wins over the given one.
    target->setProperty("tutorial_direction", "up_right");
    popup.show("arrow_e", "TUT_E", TutorialPopup::kDownLeft, target, ofPoint(0, 0, 0));
    // A second call with the same id reuses the arrow and loads the other file into it, so
    // pointers to it stay good.
    EXPECT_EQ(popup.findArrow("arrow_e"), arrow);
    EXPECT_EQ(arrow->getXmlFile(), "tutorial/tutorial_arrow_up_right.xml");
    // The new file replaced the pictures of the old one.
    int pictures = 0;
    for (Widget* child : arrow->getChildren())
        pictures += child->getName() == "arrow" ? 1 : 0;
    EXPECT_EQ(pictures, 1);

    // Hiding also works on an arrow that is already showing, once it is shown again.
    target->setProperty("tut_no_show", "");
    popup.show("arrow_e", "TUT_E", TutorialPopup::kDownLeft, target, ofPoint(0, 0, 0));
    EXPECT_FALSE(arrow->isVisible());
}

// The label receives the key together with the mark that it is one; getText gives back the key and
// not the sentence it stands for.
TEST_F(TutorialArrowTest, TheArrowCarriesTheText)
{
    useTexts({{"TUT_F", "Combine these two"}});
    popup.showAtRect("arrow_f", "TUT_F", TutorialPopup::kUp, ofRectangle(10, 10, 40, 40), ofPoint(0, 0, 0), nullptr);
    TutorialArrow* arrow = popup.findArrow("arrow_f");
    ASSERT_NE(arrow, nullptr);
    auto* label = dynamic_cast<Label*>(arrow->findChild("text", true));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "TUT_F");
    EXPECT_TRUE(label->isTextKey());
    // An arrow without a label shows without text.
    TutorialArrow bare("bare");
    bare.setText(true, "TUT_F");
    EXPECT_EQ(bare.findChild("text", true), nullptr);
}

// An empty rectangle, no current layout and a null target all end the same way: the arrow exists
// under its id but stays hidden, and in the first two cases is seen to have no parent.
TEST_F(TutorialArrowTest, NothingToPointAtLeavesTheArrowHidden)
{
    popup.showAtRect("arrow_g", "TUT_G", TutorialPopup::kLeft, ofRectangle(0, 0, 0, 0), ofPoint(0, 0, 0), nullptr);
    ASSERT_NE(popup.findArrow("arrow_g"), nullptr);
    EXPECT_FALSE(popup.findArrow("arrow_g")->isVisible());
    // Without a parent there is no widget tree to delete the arrow, so that remains the popup's
    // task until it is attached.
    EXPECT_EQ(popup.findArrow("arrow_g")->getParent(), nullptr);

    widgets.currentLayout = nullptr;
    popup.showAtRect("arrow_h", "TUT_H", TutorialPopup::kLeft, ofRectangle(5, 5, 10, 10), ofPoint(0, 0, 0), nullptr);
    ASSERT_NE(popup.findArrow("arrow_h"), nullptr);
    EXPECT_FALSE(popup.findArrow("arrow_h")->isVisible());
    EXPECT_EQ(popup.findArrow("arrow_h")->getParent(), nullptr);

    popup.showAtWidget("arrow_h", "TUT_H", TutorialPopup::kLeft, nullptr, ofPoint(0, 0, 0));
    EXPECT_FALSE(popup.findArrow("arrow_h")->isVisible());
    // Arrows never attached go with hideAll.
    popup.hideAll();
    EXPECT_EQ(popup.arrowCount(), 0u);
}

// A widget named animated_area on the current layout is taken as the parent in place of the
// layout. In portrait it is also raised from 5 to 999, while in landscape its order stays as it
// was.
TEST_F(TutorialArrowTest, AnimatedAreaTakesTheArrowAndComesForwardOnPortraitScreens)
{
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        // Made anew in each pass and gone at the end of it, so only one services object is
        // registered at a time.
        AspectServices aspect(landscape);
        // Each pass needs a fresh area, because the portrait pass changes the order that the
        // landscape pass checks.
        Widget* area = addTarget(*screen, "animated_area", ofRectangle(0, 0, 1024, 768));
        area->setZOrder(5);
        popup.showAtRect("arrow_i", "TUT_I", TutorialPopup::kLeft, ofRectangle(5, 5, 10, 10), ofPoint(0, 0, 0),
                         nullptr);
        ASSERT_NE(popup.findArrow("arrow_i"), nullptr);
        EXPECT_EQ(popup.findArrow("arrow_i")->getParent(), area);
        EXPECT_EQ(area->getZOrder(), landscape ? 5 : 999);
        popup.hideAll();
        screen->removeChild(area);
    }
}

// hideAll hides the arrow at once and forgets its id, but the widget lives on, marked for removal,
// until the next update of the screen.
TEST_F(TutorialArrowTest, HideAllRemovesTheArrowsAndANewOneStartsHidden)
{
    popup.showAtRect("arrow_j", "TUT_J", TutorialPopup::kLeft, ofRectangle(5, 5, 10, 10), ofPoint(0, 0, 0), nullptr);
    TutorialArrow* first = popup.findArrow("arrow_j");
    ASSERT_NE(first, nullptr);
    popup.hideAll();
    // The old pointer may still be read here, as the screen has not been updated yet; after the
    // update below it must not be used.
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(first->isMarkedForRemoval());
    EXPECT_EQ(popup.findArrow("arrow_j"), nullptr);
    screen->update(ZTime::zero);
    EXPECT_EQ(screen->findChild("arrow_j"), nullptr);

    // getArrow makes an arrow when the id is unknown, hidden and without a parent. The showAtRect
    // call that follows fills and attaches this same one.
    TutorialArrow* second = popup.getArrow("arrow_j");
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->getParent(), nullptr);
    popup.showAtRect("arrow_j", "TUT_J", TutorialPopup::kLeft, ofRectangle(5, 5, 10, 10), ofPoint(0, 0, 0), nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->getParent(), screen.get());
}

// An arrow inside a target is deleted together with it, behind the popup's back. The popup has to
// notice this, so that findArrow answers null and getArrow makes a new arrow instead of handing
// out a dead pointer.
TEST_F(TutorialArrowTest, AnArrowItsParentDeletedIsMadeAgain)
{
    Widget* target = addTarget(*screen, "target", ofRectangle(300, 400, 200, 80));
    popup.show("arrow_k", "TUT_K", TutorialPopup::kUp, target, ofPoint(0, 0, 0));
    ASSERT_NE(popup.findArrow("arrow_k"), nullptr);
    screen->removeChild(target);
    EXPECT_EQ(popup.findArrow("arrow_k"), nullptr);
    TutorialArrow* again = popup.getArrow("arrow_k");
    EXPECT_EQ(again->getParent(), nullptr);
    EXPECT_EQ(popup.arrowCount(), 1u);
    // Nothing is touched of the deleted arrow.
    popup.hideAll();
}

} // namespace

namespace {

// A child's rectangle on the screen (the arrow's tree has no scale).
ofRectangle onScreen(Widget& widget)
{
    // A null widget as the destination means screen coordinates; the cast gives the null a type so
    // that the right overload is chosen.
    const ofPoint origin = widget.convertPoint(ofPoint(0, 0, 0), static_cast<const Widget*>(nullptr));
    return {origin.x, origin.y, widget.getRect().width, widget.getRect().height};
}

// Inside the screen with room for the swing along the axes the arrow moves on.
bool within(const ofRectangle& r, const ofRectangle& screen, const TutorialArrow& arrow)
{
    // With the default speed only x needs room: at amplitude 3 a widget must lie between 3 and
    // 1021 across, but may touch the edges above and below.
    const float mx = arrow.getSpeed().x != 0.0f ? arrow.getAmplitude() : 0.0f;
    const float my = arrow.getSpeed().y != 0.0f ? arrow.getAmplitude() : 0.0f;
    return r.x >= screen.x + mx && r.y >= screen.y + my && r.x + r.width <= screen.width - mx &&
           r.y + r.height <= screen.height - my;
}

} // namespace

// Regression: a bubble beside a target near an edge was cut by it (the first element's
// "Tap the element" at the left edge, a down arrow at a button at the top, which showed only
// its arrow coming from above). The arrow turns round where it would point from outside the
// screen; the bubble goes to the other side of the tip or slides along the edge; the tip
// stays on the target.
TEST_F(TutorialArrowTest, ArrowsAndBubblesStayOnTheScreenAtEveryEdge)
{
    const ofRectangle window(0, 0, 1024, 768);
    const struct {
        int direction;
        ofRectangle target;
        const char* file; // the file used in the end
    } cases[] = {
        {TutorialPopup::kLeft, {8, 300, 64, 64}, "tutorial/tutorial_arrow_left.xml"},
        {TutorialPopup::kLeft, {8, 10, 64, 64}, "tutorial/tutorial_arrow_left.xml"},
        {TutorialPopup::kLeft, {950, 690, 64, 64}, "tutorial/tutorial_arrow_right.xml"},
        {TutorialPopup::kRight, {950, 300, 64, 64}, "tutorial/tutorial_arrow_right.xml"},
        {TutorialPopup::kRight, {4, 300, 64, 64}, "tutorial/tutorial_arrow_left.xml"},
        {TutorialPopup::kRight, {950, 10, 64, 64}, "tutorial/tutorial_arrow_right.xml"},
        {TutorialPopup::kDown, {912, 24, 88, 88}, "tutorial/tutorial_arrow_up.xml"},
        {TutorialPopup::kDown, {480, 600, 64, 64}, "tutorial/tutorial_arrow_down.xml"},
        {TutorialPopup::kUp, {480, 700, 64, 64}, "tutorial/tutorial_arrow_down.xml"},
        {TutorialPopup::kUp, {12, 100, 64, 64}, "tutorial/tutorial_arrow_up.xml"},
        {TutorialPopup::kDownLeft, {960, 10, 60, 60}, "tutorial/tutorial_arrow_up_right.xml"},
        {TutorialPopup::kUpRight, {10, 700, 60, 60}, "tutorial/tutorial_arrow_down_left.xml"},
        {TutorialPopup::kLeftUp, {960, 700, 60, 60}, "tutorial/tutorial_arrow_right_down.xml"},
    };
    // The cases run once with the arrow on the layout and once with it inside the target; the
    // outcome on the screen has to be the same although the coordinates differ.
    for (const bool child : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.direction << " at " << c.target.x << "," << c.target.y
                                            << (child ? " inside the target" : " on the screen"));
            Widget* target = addTarget(*screen, "target", c.target);
            if (child)
                popup.show("arrow_edge", "TUT_EDGE", c.direction, target, ofPoint(0, 0, 0));
            else
                popup.showAtWidget("arrow_edge", "TUT_EDGE", c.direction, target, ofPoint(0, 0, 0));
            TutorialArrow* arrow = popup.findArrow("arrow_edge");
            ASSERT_NE(arrow, nullptr);
            EXPECT_EQ(arrow->getXmlFile(), c.file);
            // Picture and bubble are checked one by one, since either can be cut off while the
            // other is in full view.
            EXPECT_TRUE(within(onScreen(*arrow->findChild("arrow")), window, *arrow));
            EXPECT_TRUE(within(onScreen(*arrow->findChild("bubble")), window, *arrow));
            // The text keeps its place in the bubble.
            const ofRectangle bubble = onScreen(*arrow->findChild("bubble"));
            const ofRectangle text = onScreen(*arrow->findChild("text"));
            // The text must start 10 pixels right of the bubble's left edge wherever the bubble
            // went, so the two have to be moved together.
            EXPECT_NEAR(text.x - bubble.x, 10, kNear);
            // The arrow's own origin is its tip, so converting 0, 0 tells where it points.
            const ofPoint tip = arrow->convertPoint(ofPoint(0, 0, 0), static_cast<const Widget*>(nullptr));
            EXPECT_TRUE(c.target.contains(tip)) << tip.x << ", " << tip.y;
            // The arrow goes first and the target after it, each with an update that deletes what
            // was marked. The next case then finds neither an old target nor an arrow pointing at
            // it.
            popup.hideAll();
            screen->update(ZTime::zero);
            target->markForRemoval();
            screen->update(ZTime::zero);
        }
}

// Showing the same arrow again at another place starts from the bubble its file gives.
TEST_F(TutorialArrowTest, AMovedBubbleGoesBackWhenTheArrowMoves)
{
    popup.showAtRect("arrow_m", "TUT_M", TutorialPopup::kLeft, ofRectangle(8, 300, 64, 64), ofPoint(0, 0, 0), nullptr);
    TutorialArrow* arrow = popup.findArrow("arrow_m");
    ASSERT_NE(arrow, nullptr);
    EXPECT_GT(arrow->findChild("bubble")->getRect().x, -179.0f);
    popup.showAtRect("arrow_m", "TUT_M", TutorialPopup::kLeft, ofRectangle(500, 300, 64, 64), ofPoint(0, 0, 0),
                     nullptr);
    EXPECT_EQ(popup.findArrow("arrow_m"), arrow);
    // Compared exactly: the place must be the file's own again, not one reached by undoing the
    // earlier shift.
    EXPECT_EQ(arrow->findChild("bubble")->getRect().x, -179.0f);
    EXPECT_EQ(arrow->findChild("bubble")->getRect().y, -132.0f);
}

// Regression: on the first planet visit two tutorials pointed at the back button at once, one
// of them from beyond the top edge. The arrow there keeps the target; another one stays hidden
// while it shows.
TEST_F(TutorialArrowTest, OneArrowAtATimePointsAtATarget)
{
    Widget* back = addTarget(*screen, "back", ofRectangle(912, 24, 88, 88));
    TutorialPopup other;
    other.show("back_popup", "TUT_BACK", TutorialPopup::kRightUp, back, ofPoint(0, 0, 0));
    TutorialArrow* first = other.findArrow("back_popup");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    popup.show("arrow_late", "TUT_LATE", TutorialPopup::kDown, back, ofPoint(0, 0, 0));
    TutorialArrow* late = popup.findArrow("arrow_late");
    ASSERT_NE(late, nullptr);
    EXPECT_FALSE(late->isVisible());
    EXPECT_TRUE(first->isVisible());
    // Both look again: nothing changes.
    other.show("back_popup", "TUT_BACK", TutorialPopup::kRightUp, back, ofPoint(0, 0, 0));
    popup.show("arrow_late", "TUT_LATE", TutorialPopup::kDown, back, ofPoint(0, 0, 0));
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(late->isVisible());
    // Once the first one has gone, the other one points.
    other.hideAll();
    popup.show("arrow_late", "TUT_LATE", TutorialPopup::kDown, back, ofPoint(0, 0, 0));
    EXPECT_TRUE(late->isVisible());
    // Another target is free.
    Widget* slot = addTarget(*screen, "slot", ofRectangle(100, 300, 88, 88));
    other.show("slot_popup", "TUT_SLOT", TutorialPopup::kLeft, slot, ofPoint(0, 0, 0));
    ASSERT_NE(other.findArrow("slot_popup"), nullptr);
    EXPECT_TRUE(other.findArrow("slot_popup")->isVisible());
}
