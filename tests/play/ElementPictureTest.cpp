// Element pictures without drawing: names, fonts, touches routed to the delegate, the
// simulated tap, and the caption's font steps.
#include "PlayFixture.h"

#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "play/pictures/ElementImage.h"
#include "play/pictures/ElementImageDelegate.h"
#include "play/pictures/ElementWidget.h"

#include <ostream>

namespace {

using namespace playtest;

// Records the calls it hears; may clear the picture's delegate when a touch ends.
class RecordingDelegate : public ElementImageDelegate {
public:
    void elementTouchDown(BaseElementImage* picture, const ofPoint& point) override
    {
        calls.push_back(entry("down", point));
    }
    void elementTouchMoved(BaseElementImage* picture, const ofPoint& point) override
    {
        calls.push_back(entry("moved", point));
    }
    void elementTouchUp(BaseElementImage* picture, const ofPoint& point) override
    {
        calls.push_back(entry("up", point));
        // The delegate is cleared while the picture is still inside its own touchUp, so the
        // picture has to look at its delegate again after this call returns.
        if (clearOnUp)
            picture->setDelegate(nullptr);
    }
    // Only the fact of the call is recorded, without points, so a test can count how often
    // multi-touch was passed on.
    void elementTouchesChanged(BaseElementImage* picture) override { calls.push_back("touches"); }

    // Static, so tests can build the expected text the same way. Coordinates are cut to whole
    // numbers: a local point of 0.5, 0.5 is recorded as "0,0".
    static std::string entry(const char* kind, const ofPoint& point)
    {
        return std::string(kind) + " " + std::to_string(static_cast<int>(point.x)) + "," +
               std::to_string(static_cast<int>(point.y));
    }
    std::vector<std::string> calls;
    bool clearOnUp = false;
};

// Counts "e_user_interaction" for as long as the object lives: it registers when built and
// unregisters when destroyed, so declaring it inside a loop starts each round at 0.
class Interactions : public EventListener {
public:
    Interactions() { listen("e_user_interaction"); }
    ~Interactions() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        ++count;
        sender = event->sender;
        return false;
    }
    int count = 0;
    // Kept as a plain address to compare with, never to be called through.
    void* sender = nullptr;
};

// Adds nothing to PlayTest; it gives these tests their suite name and the parameterised suites
// below a common base.
class ElementPictures : public PlayTest { };

TEST_F(ElementPictures, NamesAndRecords)
{
    loadAtlas();
    // The second argument wins as the widget's name, then the element's name, and "empty" stands
    // in when both are blank.
    EXPECT_EQ(ElementImage("", "").getName(), "empty");
    EXPECT_EQ(ElementImage("Fire", "").getName(), "Fire");
    EXPECT_EQ(ElementImage("Fire", "tile").getName(), "tile");

    Game::ElementInfo fire;
    fire.setName("Fire");
    // Built from a record, the picture takes its element name from it but leaves the widget's own
    // name blank.
    ElementImage picture(&fire);
    EXPECT_EQ(picture.getName(), "");
    EXPECT_EQ(picture.getElementName(), "Fire");
    EXPECT_EQ(picture.getRect(), ofRectangle(0, 0, kTile, kTile)) << "sized as the border";
    // Dropping the record also drops the element name, so nothing of "Fire" lingers.
    picture.setElement(nullptr);
    EXPECT_EQ(picture.getElementName(), "");
    EXPECT_EQ(picture.getElement(), nullptr);
    // setElementName refreshes the picture at once, so the "Water" cell at x = 40 is visible
    // without a further call. assignElementName only stores the name, and the old cell stays until
    // something refreshes it.
    picture.setElementName("Water");
    EXPECT_EQ(picture.getPicture().rect, ofRectangle(40, 0, 40, 24));
    picture.assignElementName("Fire");
    EXPECT_EQ(picture.getPicture().rect, ofRectangle(40, 0, 40, 24)) << "assigned only, not refreshed";
}

// A touch point, the two switches that can refuse it, and whether the picture must take it.
struct TouchCase {
    const char* what;
    ofPoint point; // in the parent's coordinates; the picture sits at (10, 20)
    bool withDelegate;
    bool touchEnabled;
    bool taken;

    friend void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.what; }
};

class PictureTouches : public ElementPictures, public testing::WithParamInterface<TouchCase> { };

// Points on the edge are outside; only a picture with a delegate and touches on takes one.
TEST_P(PictureTouches, StrictEdgesDelegateAndSwitch)
{
    const TouchCase& c = GetParam();
    loadAtlas();
    ElementImage picture("Fire", "");
    picture.setPosition(10, 20);
    RecordingDelegate delegate;
    if (c.withDelegate)
        picture.setDelegate(&delegate);
    picture.setTouchEnabled(c.touchEnabled);
    EXPECT_EQ(picture.touchDown(c.point), c.taken);
    // A refused touch must not reach the delegate either, so the return value and the recorded
    // calls are checked together.
    EXPECT_EQ(delegate.calls.size(), c.taken ? 1u : 0u);
    if (c.taken) {
        // The delegate hears local coordinates: (42, 52) less the position (10, 20) is (32, 32).
        EXPECT_EQ(delegate.calls.front(), RecordingDelegate::entry("down", c.point - ofPoint(10, 20, 0)));
    }
}

// The picture is 64 by 64 at (10, 20), so its edges lie at x = 10 and 74 and at y = 20 and 84. A
// point on any of them is refused, while half a unit inside the corner is enough.
INSTANTIATE_TEST_SUITE_P(Cases, PictureTouches,
                         testing::Values(TouchCase{"inside", ofPoint(42, 52, 0), true, true, true},
                                         TouchCase{"left_edge", ofPoint(10, 52, 0), true, true, false},
                                         TouchCase{"right_edge", ofPoint(74, 52, 0), true, true, false},
                                         TouchCase{"top_edge", ofPoint(42, 20, 0), true, true, false},
                                         TouchCase{"bottom_edge", ofPoint(42, 84, 0), true, true, false},
                                         TouchCase{"just_inside_corner", ofPoint(10.5f, 20.5f, 0), true, true, true},
                                         TouchCase{"no_delegate", ofPoint(42, 52, 0), false, true, false},
                                         TouchCase{"touches_off", ofPoint(42, 52, 0), true, false, false}),
                         [](const testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.what); });

// A whole tap: down, move and up reach the delegate in local coordinates, then
// "e_user_interaction" goes out, unless the delegate let go of the picture on the way.
TEST_F(ElementPictures, DelegateThatClearsItselfSuppressesTheInteraction)
{
    loadAtlas();
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        ElementImage picture("Fire", "");
        picture.setPosition(10, 20);
        RecordingDelegate delegate;
        delegate.clearOnUp = clear;
        picture.setDelegate(&delegate);
        // Created anew in each round, so the count covers only this round's tap.
        Interactions interactions;
        ASSERT_TRUE(picture.touchDown(ofPoint(20, 30, 0)));
        picture.touchMoved(ofPoint(25, 35, 0));
        // x = 90 is local 80, beyond the width of 64. Once the touch has been taken, its end is
        // delivered even outside the picture.
        picture.touchUp(ofPoint(90, 35, 0));
        EXPECT_EQ(delegate.calls, (std::vector<std::string>{"down 10,10", "moved 15,15", "up 80,15"}));
        // The event goes out only if the delegate is still set after elementTouchUp; the round
        // that clears it must leave the count at 0.
        EXPECT_EQ(interactions.count, clear ? 0 : 1);
        if (!clear) {
            // The cast goes through Widget first because a base class part may have a different
            // address from the whole object, and a void pointer can no longer be adjusted.
            EXPECT_EQ(interactions.sender, static_cast<void*>(static_cast<Widget*>(&picture)));
        }
        // Multi-touch reaches the delegate before the widget's own handling.
        picture.setDelegate(&delegate);
        // The tap's entries are removed so that the next check sees multi-touch calls alone.
        delegate.calls.clear();
        (void)picture.touchesDown({{0, ofPoint(20, 30, 0)}, {1, ofPoint(30, 30, 0)}});
        picture.touchesCancelled({{0, ofPoint(20, 30, 0)}});
        // One entry for the two calls: the pair of touches going down and the cancel together
        // notify the delegate once.
        EXPECT_EQ(delegate.calls, std::vector<std::string>{"touches"});
    }
}

// select() taps the centre through the picture's own handling.
TEST_F(ElementPictures, SelectTapsTheCentre)
{
    loadAtlas();
    ElementImage picture("Fire", "");
    picture.setPosition(10, 20);
    Interactions interactions;
    picture.select();
    EXPECT_EQ(interactions.count, 0) << "no delegate: ignored";

    RecordingDelegate delegate;
    picture.setDelegate(&delegate);
    picture.select();
    // The local centre of a 64 by 64 picture is 32, 32, whatever its position. A simulated tap has
    // no move between down and up.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"down 32,32", "up 32,32"}));
    EXPECT_EQ(interactions.count, 1);

    delegate.calls.clear();
    // With touches off the down is refused, but select() sends the up regardless. A delegate can
    // therefore hear an up with no down before it.
    picture.setTouchEnabled(false);
    picture.select();
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"up 32,32"});
    EXPECT_TRUE(picture.isVisibleInTree());
    Widget hidden("hidden");
    hidden.setVisible(false);
    hidden.addChild(&picture);
    EXPECT_TRUE(picture.isVisibleInTree()) << "its own visibility only";
    // The picture is a local object, so it is detached before its temporary parent is destroyed.
    hidden.removeChild(&picture);
}

// "element" alone when it exists; else "small", "verysmall" and "veryverysmall". Fonts are
// dropped on hide and taken again with the next caption.
TEST_F(ElementPictures, CaptionFonts)
{
    loadAtlas();
    loadFonts({"small", "verysmall", "veryverysmall"});
    ElementImage picture("Fire", "");
    // The fonts are already chosen when the constructor returns; no onShow is needed for the first
    // caption.
    EXPECT_EQ(picture.getFont(), fonts.getFont("small"));
    EXPECT_EQ(picture.getSmallerFont(), fonts.getFont("verysmall"));
    EXPECT_EQ(picture.getSmallestFont(), fonts.getFont("veryverysmall"));
    picture.onShow();
    picture.onHide();
    EXPECT_EQ(picture.getFont(), nullptr);
    picture.onShow();
    EXPECT_EQ(picture.getFont(), fonts.getFont("small"));

    loadFonts({"element"});
    // Hiding drops the three fonts held so far, so loadFont chooses from the new set and no
    // smaller font is left over from the old one.
    picture.onHide();
    picture.loadFont();
    EXPECT_EQ(picture.getFont(), fonts.getFont("element"));
    EXPECT_EQ(picture.getSmallerFont(), nullptr);
    EXPECT_EQ(picture.getSmallestFont(), nullptr);
}

// The fonts on offer, the caption text, and the font step expected: 0 for the normal font, 1 for
// the smaller, 2 for the smallest.
struct StepCase {
    const char* what;
    std::vector<std::string> fonts;
    // The text shown for the key "Fire"; the element itself keeps its name, so its cell is found
    // in every case.
    std::string name;
    int step;

    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }
};

class CaptionSteps : public ElementPictures, public testing::WithParamInterface<StepCase> { };

// A name that does not fit the caption's 20 units of height falls back to the smaller font,
// and to the smallest only when the smaller one needs more than two of its lines.
TEST_P(CaptionSteps, SmallerFontsForLongNames)
{
    const StepCase& c = GetParam();
    loadAtlas();
    // Fonts and texts must be in place before the picture is built, because the constructor
    // already works out the caption and its font step.
    loadFonts(c.fonts);
    useTexts({{"Fire", c.name}});
    ElementImage picture("Fire", "");
    // The caption spans x 7 to 59 and y 33 to 53 of the tile, the same in every case, so the step
    // depends only on the fonts and the text.
    EXPECT_EQ(picture.getCaptionRect(), ofRectangle(7, 33, 52, 20));
    EXPECT_EQ(picture.getCaptionFontStep(), c.step) << picture.getWrappedCaption();
}

// "Steam Cloud" is too much for the normal font and stops at step 1; the six words go on to step
// 2. A missing font ends the search early: the same six words stay at 0 with "element" alone and
// at 1 without "veryverysmall".
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionSteps,
    testing::Values(
        StepCase{"short", {"small", "verysmall", "veryverysmall"}, "Fire", 0},
        StepCase{"two_lines", {"small", "verysmall", "veryverysmall"}, "Steam Cloud", 1},
        StepCase{"many_lines", {"small", "verysmall", "veryverysmall"}, "Air Earth Fire Water Steam Mud", 2},
        StepCase{"no_smaller_font", {"element"}, "Air Earth Fire Water Steam Mud", 0},
        StepCase{"no_smallest_font", {"small", "verysmall"}, "Air Earth Fire Water Steam Mud", 1}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.what); });

// The layout's picture: element, caption switch, queue and frame.
TEST_F(ElementPictures, ElementWidgetReadsItsAttributes)
{
    loadAtlas();
    TiXmlDocument document;
    document.Parse(R"(<ElementWidget name="icon" element="Fire" show_name="0" queue_key="q_icon" frame="final"/>)");
    ElementWidget widget;
    widget.loadFromXml("layouts/test.xml", document.RootElement());
    EXPECT_EQ(widget.getElementName(), "Fire");
    EXPECT_FALSE(widget.isCaptionOn());
    EXPECT_EQ(widget.getQueueKey(), "q_icon");
    EXPECT_EQ(widget.getState(), ElementImageState::Final);
    // Loading stores the attributes without looking up the cell, so the rectangle stays empty
    // until refreshFromElement.
    EXPECT_EQ(widget.getPicture().rect, ofRectangle()) << "read without a refresh";
    widget.refreshFromElement();
    widget.setElementName("Water");
    // Unlike ElementImage, the widget does not refresh in setElementName: the cell is still that
    // of "Fire" at x = 0, not that of "Water" at x = 40.
    EXPECT_EQ(widget.getPicture().rect, ofRectangle(0, 0, 40, 24)) << "the name is only stored";

    // Frame names are matched with their case: "final" gave Final above, while "Final" gives None,
    // just as an empty name does.
    for (const auto& [frameName, state] : {std::pair{"solid", ElementImageState::Solid},
                                           {"noPair", ElementImageState::NoPair},
                                           {"ghost", ElementImageState::Ghost},
                                           {"transparency", ElementImageState::Transparency},
                                           {"Final", ElementImageState::None},
                                           {"", ElementImageState::None}})
        EXPECT_EQ(ElementWidget::stateFromFrameName(frameName), state) << frameName;
}

} // namespace
