/*
 * Exercises a horizontally scrolling row of widgets and its starry main menu variant by feeding
 * touches, wheel turns and timed frames into them. The fixture builds a gallery from XML, adds it
 * to a screen widget and shows it; the tests then drive it and read back position, target and draw
 * list. Scroll positions run negative: with a spacing of 100, element 2 is in front at -200.
 * Galleries made by the fixture share one name and so one configuration key, which means that what
 * one stores when hidden is what the next one in the same test starts from. The drawing tests at
 * the end add a headless window and real pictures and count lit pixels.
 */
#include "MenuTestSupport.h"
#include "ScreenFixture.h"

#include "core/config/Config.h"
#include "core/text/OfUtils.h"
#include "core/time/Random.h"
#include "render/GlContextProvider.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/ZButton.h"
#include "screens/menus/GalleryWidget.h"
#include "screens/menus/MainMenuGallery.h"
#include "support/PixelFrame.h"
#include "support/ScopedPictureImages.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

using namespace screentest;

namespace {

// One frame at 60 per second, about 16.67 ms, so the 300 frames some tests wait are five seconds
// of gallery time.
constexpr double kFrameMs = 1000.0 / 60.0;

// A 400 × 200 gallery of elements 100 apart in a screen named "screen", read from XML and
// shown; the configuration of a fresh application, under frames of the test clock.
class GalleryTest : public ScreenFixture {
protected:
    // The base fixture goes first, then the documents folder, then the configuration. config()
    // dereferences the application's configuration, so the version key can be written only after
    // createConfig(). It has to be there before a gallery is made, because make() shows the
    // gallery at once and the showing compares versions.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        application.setDocumentsFolder("docs");
        application.createConfig();
        // This version was seen before: no gallery heads for its first element unless a test asks.
        config().setString(GalleryWidget::kVersionKey, "1.0");
        screen.setRect({0, 0, 1024, 768});
    }

    // Elements are named e0, e1 and so on and carry no position, since the gallery places them
    // itself. A count of 0 gives an empty string and therefore a gallery without elements.
    static std::string elementsXml(int count)
    {
        std::string xml;
        for (int i = 0; i < count; ++i)
            xml += "<Widget name=\"e" + std::to_string(i) + "\" width=\"60\" height=\"60\"/>";
        return xml;
    }

    // Loads, then adds to the screen, then shows. The showing comes last because the saved index
    // is looked up under the widget's path, which begins with the screen's name. The screen owns
    // the gallery; the pointer returned is for use only and must not be deleted.
    template <class T = GalleryWidget> T* make(const std::string& attributes, const std::string& children)
    {
        const std::string xml = "<G name=\"gallery\" x=\"100\" y=\"50\" width=\"400\" height=\"200\" " + attributes +
                                ">" + children + "</G>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        auto gallery = std::make_unique<T>();
        gallery->loadFromXml("gallery.xml", document.RootElement());
        T* raw = static_cast<T*>(screen.addOwnedChild(std::move(gallery)));
        raw->onShow();
        return raw;
    }
    // Shorthand for a plain gallery of equal elements. Passing other attributes replaces the
    // spacing of 100 as well, so a caller that still wants it has to repeat base_dist.
    GalleryWidget* make(int count, const std::string& attributes = "base_dist=\"100\"")
    {
        return make(attributes, elementsXml(count));
    }

    // Advances the widget by whole frames without any real waiting: 120 frames are two seconds of
    // animation.
    static void frames(Widget* widget, int count)
    {
        for (int i = 0; i < count; ++i)
            widget->update(ZTime::fromMilliseconds(kFrameMs));
    }

    // A drag in the gallery's parent space: down at x, moves by dx (the last step `step`
    // long), up where the finger stopped.
    static void drag(GalleryWidget* gallery, float dx, float step = 0.0f)
    {
        // The gallery covers x 100 to 500 and y 50 to 250 of the screen, so (300, 150) is its
        // centre.
        const float y = 150.0f;
        ASSERT_TRUE(gallery->touchDown({300.0f, y, 0.0f}));
        // Two moves make the speed of the last one controllable. With dx -40 and step -20 the
        // finger goes to 280 and then to 260, a last step of 20 to the left. With step 0 both
        // moves end at the same x, so the release carries no speed.
        gallery->touchMoved({300.0f + dx - step, y, 0.0f});
        gallery->touchMoved({300.0f + dx, y, 0.0f});
        gallery->touchUp({300.0f + dx, y, 0.0f});
    }

    Config& config() { return *application.getConfig(); }

    // Owns the galleries made during a test. Its name is the first part of the path under which a
    // gallery saves its index.
    Widget screen{"screen"};
};

// Element i is in front at -100 * i, and the index is the nearest element to the position. At -150
// elements 1 and 2 are equally near and the first of them wins; -151 already belongs to 2.
// Positions outside the row, such as 160 or -1000, give the first or the last element.
TEST_F(GalleryTest, CurrentIndexRoundsHalvesTowardsTheFirstElement)
{
    GalleryWidget* gallery = make(4);
    struct Case {
        float position;
        int index;
    };
    for (const Case c :
         {Case{0, 0}, {-49, 0}, {-51, 1}, {-150, 1}, {-151, 2}, {-250, 2}, {-1000, 3}, {40, 0}, {160, 0}}) {
        gallery->setScrollPosition(c.position);
        EXPECT_EQ(gallery->currentIndex(), c.index) << c.position;
    }
    EXPECT_EQ(make(0)->currentIndex(), -1) << "no elements";
}

// Released after a drag, the row coasts with the last step's speed, springs back inside
// its range and settles on the nearest element.
TEST_F(GalleryTest, ReleasedDragsSettleOnAnElement)
{
    // dx is the whole drag, lastStep the part of it that sets the release speed, and settled the
    // position expected once the row has come to rest.
    struct Case {
        const char* name;
        int elements;
        float dx;
        float lastStep;
        float settled;
    };
    // The flings show that speed counts besides distance. A drag of -40 alone falls back to 0, but
    // with a last step of -20 it carries on to -100. A drag of -160 alone goes on to -200, but
    // with a last step of +20 it returns to -100.
    const Case cases[] = {
        {"a little past the first", 4, -40, 0, 0},     {"nearer the second", 4, -60, 0, -100},
        {"exactly half way", 4, -150, 0, -100},        {"just past half way", 4, -160, 0, -200},
        {"a fling carries on", 4, -40, -20, -100},     {"a fling back", 4, -160, 20, -100},
        {"pulled before the first", 4, 80, 0, 0},      {"pushed beyond the last", 4, -380, 0, -300},
        {"flung beyond the last", 4, -280, -30, -300}, {"one element, pulled", 1, 50, 0, 0},
        {"one element, pushed", 1, -50, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GalleryWidget* gallery = make(c.elements);
        drag(gallery, c.dx, c.lastStep);
        EXPECT_FALSE(gallery->isTouching());
        // Read before any frame has run: the release moves the drag into the scroll position
        // unchanged, even where that lies outside the row, as with 80 or -380. Bringing it back is
        // left to the frames that follow.
        EXPECT_FLOAT_EQ(gallery->getScrollPosition(), c.dx) << "the drag is kept at release";
        frames(gallery, 300);
        EXPECT_NEAR(gallery->getScrollPosition(), c.settled, 0.5f);
        // Matters for the cases with one element, whose extent is 0: dividing the position by it
        // would give NaN.
        EXPECT_FALSE(std::isnan(gallery->getParallaxPosition().x));
        screen.removeChild(gallery);
    }
}

// A finger may pull past the end, but the row follows by the power 0.7 of the distance: 100 units
// of pull show as about 25.1, so the first element's centre lies near x 225.1 and not at 300.
TEST_F(GalleryTest, DraggingBeyondAnEndMovesTheRowLessAndLess)
{
    GalleryWidget* gallery = make(4);
    ASSERT_TRUE(gallery->touchDown({300, 150, 0}));
    gallery->touchMoved({400, 150, 0});
    // A step of no time lays the elements out for the new drag without moving any animation on.
    gallery->update(ZTime::zero);
    // The pivot is the centre (200, 100); 100 units past the start show as 100^0.7.
    const ofRectangle first = gallery->getElements()[0]->getRect();
    EXPECT_NEAR(first.x + first.width / 2.0f, 200.0f + std::pow(100.0f, 0.7f), 1e-3f);
    EXPECT_FLOAT_EQ(gallery->getDragOffset(), 100.0f);
    // The elements do not move while the finger is down.
    frames(gallery, 10);
    // While the finger is down the pull is held in the drag offset alone, so the scroll position
    // stays 0 and nothing springs back until the release.
    EXPECT_FLOAT_EQ(gallery->getScrollPosition(), 0.0f);
    gallery->touchUp({400, 150, 0});
    frames(gallery, 300);
    EXPECT_NEAR(gallery->getScrollPosition(), 0.0f, 0.5f);
}

// Checks the look of the row at -100, where e1 is in front. The draw list runs from back to front,
// so the front element, with depth 1, must be its last entry or its neighbours would be painted
// over it.
TEST_F(GalleryTest, RowShrinksAndFadesTowardsTheSidesAndDrawsTheFrontLast)
{
    GalleryWidget* gallery = make(5);
    gallery->setScrollPosition(-100.0f);
    gallery->update(ZTime::zero);
    const auto& list = gallery->getDrawList();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().first->getName(), "e1");
    EXPECT_FLOAT_EQ(list.back().second, 1.0f);
    // The scale falls with the sixth power of the cosine of distance over gallery width. A
    // neighbour 100 away in a gallery 400 wide gets cos(0.25)^6, about 0.827, and the same factor
    // serves as its alpha.
    const float side = std::pow(std::cos(100.0f / 400.0f), 6.0f);
    Widget* second = gallery->getElements()[2];
    EXPECT_NEAR(second->getScale().x, side, 1e-5f);
    // The tolerance is one step of an 8-bit colour channel, so an alpha that is kept in a byte
    // still passes.
    EXPECT_NEAR(second->getAlpha(), side, 1.0f / 255.0f);
    // The window is 400 + 60 wide: element 3, 200 from the front, is in it; element 4 is not.
    std::vector<std::string> drawn;
    for (const auto& [element, depth] : list)
        drawn.push_back(element->getName());
    // Sorted by name because this check is about which elements are in the list, not about their
    // order. Half of the 460 window is 230, which takes in e3 at 200 and leaves out e4 at 300.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::string>{"e0", "e1", "e2", "e3"}));
}

// scrollNext() and scrollPrev() return the index that is in front at the call, not the one they
// head for: the first scrollNext() returns 0 while its target is -100, the place of element 1. At
// an end they set no target. A target is dropped on arrival, which is what the 120 frames wait
// for.
TEST_F(GalleryTest, ScrollNextAndPrevGlideToTheirNeighboursAndStopAtTheEnds)
{
    GalleryWidget* gallery = make(3);
    EXPECT_EQ(gallery->scrollPrev(), 0);
    EXPECT_FALSE(gallery->hasTarget()) << "nothing before the first";
    EXPECT_EQ(gallery->scrollNext(), 0);
    EXPECT_FLOAT_EQ(gallery->getTarget(), -100.0f);
    frames(gallery, 120);
    EXPECT_FALSE(gallery->hasTarget());
    EXPECT_EQ(gallery->currentIndex(), 1);
    gallery->scrollNext();
    frames(gallery, 120);
    EXPECT_EQ(gallery->scrollNext(), 2);
    EXPECT_FALSE(gallery->hasTarget()) << "nothing after the last";
    EXPECT_EQ(gallery->scrollPrev(), 2);
    frames(gallery, 120);
    EXPECT_EQ(gallery->currentIndex(), 1);
}

// The front index is kept under the widget's path; a new application version heads for the
// first element once; a default element wins every time.
TEST_F(GalleryTest, SavedIndexComesBackAtTheNextShowing)
{
    const std::string key = "screen.gallery.selectedElement";
    // Undoes what SetUp stored, so that this first showing meets a version it has not seen. The
    // showing must then write the device's version back.
    config().remove(GalleryWidget::kVersionKey);
    GalleryWidget* gallery = make(4);
    EXPECT_EQ(config().getString(GalleryWidget::kVersionKey), "1.0");
    EXPECT_TRUE(gallery->hasTarget()) << "the first version seen heads for the first element";
    EXPECT_EQ(gallery->getSpacing(), 100.0f);
    // Moving the row by hand does not cancel a target. The gallery is put at element 2 and still
    // glides back to 0, where the target is.
    gallery->setScrollPosition(-200.0f);
    gallery->update(ZTime::zero);
    frames(gallery, 200);
    EXPECT_EQ(gallery->currentIndex(), 0) << "the target wins";

    struct Showing {
        const char* name;
        const char* version;
        float position; // at the showing
        bool target;
    };
    gallery->scrollNext();
    frames(gallery, 100);
    gallery->scrollNext();
    frames(gallery, 100);
    ASSERT_EQ(gallery->currentIndex(), 2);
    // Hiding is the moment at which the front index is written. The showings below read the 2
    // stored here and start at -200.
    gallery->onHide();
    EXPECT_EQ(config().getString(key), "2");
    // The order of these rows matters, since each builds on the version and index left by the one
    // before. The new version still starts at the saved -200 but heads for 0, and the row after it
    // shows that the same version gives no second target.
    for (const Showing& s : {Showing{"same version", "1.0", -200, false},
                             {"new version", "1.1", -200, true},
                             {"after the new version", "1.1", -200, false}}) {
        SCOPED_TRACE(s.name);
        device->version = s.version;
        gallery->onShow();
        EXPECT_FLOAT_EQ(gallery->getScrollPosition(), s.position);
        EXPECT_EQ(gallery->hasTarget(), s.target);
        if (s.target)
            EXPECT_FLOAT_EQ(gallery->getTarget(), 0.0f);
        frames(gallery, 200);
        gallery->onHide();
        EXPECT_EQ(config().getString(key), s.target ? "0" : "2");
        // The glide to the first element has just stored 0. The 2 is put back so that the last
        // showing starts at -200 again and a repeated target would be noticed.
        if (s.target) {
            config().setLong(key, 2);
        }
    }

    GalleryWidget* fixed = make(4, "base_dist=\"100\" def_element=\"3\"");
    // The first showing, inside make(), has already headed for element 3. Hiding and then storing
    // 1 gives the next showing a different saved index, and the default must still win with -300.
    fixed->onHide();
    config().setLong("screen.gallery.selectedElement", 1);
    fixed->onShow();
    EXPECT_TRUE(fixed->hasTarget());
    EXPECT_FLOAT_EQ(fixed->getTarget(), -300.0f);
}

TEST_F(GalleryTest, StoredIndexOutsideTheRowShowsTheFirst)
{
    // Stored before make(), because the index is read during the showing. 99 is beyond the four
    // elements and puts the row at 0 straight away, without a glide.
    config().setLong("screen.gallery.selectedElement", 99);
    GalleryWidget* gallery = make(4);
    EXPECT_FLOAT_EQ(gallery->getScrollPosition(), 0.0f);
    // An empty gallery stores -1, read back as one spacing before the first, from where it returns.
    GalleryWidget* empty = make(0);
    empty->onHide();
    EXPECT_EQ(config().getString("screen.gallery.selectedElement"), "-1");
    screen.removeChild(gallery);
    gallery = make(4);
    // Index i is shown at -100 * i, so the stored -1 comes out as +100. The row then settles on
    // its first element like one that was pulled too far.
    EXPECT_FLOAT_EQ(gallery->getScrollPosition(), 100.0f);
    frames(gallery, 200);
    EXPECT_NEAR(gallery->getScrollPosition(), 0.0f, 0.5f);
}

// Without base_dist the spacing is half of the width of 400. The extent is the distance from the
// first to the last element: two gaps of 200 for three elements.
TEST_F(GalleryTest, HalfTheWidthIsTheDefaultSpacing)
{
    GalleryWidget* gallery = make(3, "");
    EXPECT_FLOAT_EQ(gallery->getSpacing(), 200.0f);
    EXPECT_FLOAT_EQ(gallery->getExtent(), 400.0f);
}

// Progress is the distance scrolled divided by the extent. Five elements 100 apart have an extent
// of 400, so -200 gives 0.5 and -400 gives 1. The vertical part stays at 0.5 in a row that moves
// sideways.
TEST_F(GalleryTest, ParallaxProgressRunsFromTheFirstToTheLastElement)
{
    GalleryWidget* gallery = make(5);
    gallery->setScrollPosition(-200.0f);
    EXPECT_EQ(gallery->getParallaxProgress(), ofPoint(0.5f, 0.5f, 0.0f));
    gallery->setScrollPosition(-400.0f);
    EXPECT_FLOAT_EQ(gallery->getParallaxPosition().x, 1.0f);

    // A single element has no extent: position 0, never a division by zero.
    GalleryWidget* single = make(1);
    // The drag gives the single element an offset of 40, so a division by its extent of 0 would
    // show up here.
    ASSERT_TRUE(single->touchDown({300, 150, 0}));
    single->touchMoved({340, 150, 0});
    EXPECT_EQ(single->getParallaxProgress(), ofPoint(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(make(0)->getParallaxProgress(), ofPoint(0.0f, 0.5f, 0.0f));
}

// Taps reach the front element's button on release; a drag of 10 or more cancels it; a tap on
// a side element brings it to the front instead.
TEST_F(GalleryTest, TapsReachTheFrontElementAndBringSideElementsForward)
{
    // Receives the clicks, as the buttons below name "probe" as their handler. A press is recorded
    // as command and parameter, for example "pressed|e0".
    RecordingCommands handler("probe");
    std::string children;
    for (int i = 0; i < 3; ++i)
        children += "<Widget name=\"e" + std::to_string(i) +
                    "\" width=\"80\" height=\"80\"><Button name=\"b\" width=\"80\" height=\"80\">"
                    "<Click cmd=\"pressed\" param=\"e" +
                    std::to_string(i) + "\" handler=\"probe\"/></Button></Widget>";
    // With a spacing of 120 and the centre at x 300, element 1 is centred at 420, where the side
    // element case taps.
    GalleryWidget* gallery = make("base_dist=\"120\"", children);
    gallery->update(ZTime::zero);
    struct Case {
        const char* name;
        std::vector<float> moves; // x of the touch-moved events, from a down at 300
        float up;
        std::vector<std::string> calls;
        int target; // -1: none
    };
    // What decides between tap and drag is how far the finger is from its starting point at
    // release. At 315 it is 15 away and the press is cancelled; a finger that went out to 330 but
    // came back to 305 is only 5 away, and the button is still pressed.
    const Case cases[] = {
        {"a still tap", {}, 300, {"pressed|e0"}, -1},
        {"a tap that wobbles", {305, 296, 303}, 303, {"pressed|e0"}, -1},
        {"a drag", {315}, 315, {}, -1},
        {"a drag that comes back", {330, 305}, 305, {"pressed|e0"}, -1},
        {"the side element", {}, 420, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.calls.clear();
        // Each case starts with e0 in front, and the update lays the row out there so that the
        // touch meets elements at their new places.
        gallery->setScrollPosition(0.0f);
        gallery->update(ZTime::zero);
        // A case without moves goes down where it comes up, which lets the side element be tapped
        // at 420 rather than at the centre.
        ASSERT_TRUE(gallery->touchDown({c.moves.empty() ? c.up : 300.0f, 150, 0}));
        for (float x : c.moves)
            gallery->touchMoved({x, 150, 0});
        gallery->touchUp({c.up, 150, 0});
        EXPECT_EQ(handler.calls, c.calls);
        EXPECT_EQ(gallery->hasTarget(), c.target >= 0);
        if (c.target >= 0)
            EXPECT_FLOAT_EQ(gallery->getTarget(), -120.0f * static_cast<float>(c.target));
        // Lets the coasting or the glide end. Setting the position does not clear a target, so one
        // left over would spoil the next case's check for none.
        frames(gallery, 200);
    }
}

// Regression: a touch elsewhere on the screen started a drag that no release ended, and the
// gallery stood still mid-glide.
TEST_F(GalleryTest, TouchOutsideLeavesTheGalleryGliding)
{
    GalleryWidget* gallery = make(4);
    frames(gallery, 200);
    gallery->scrollNext();
    // The point (50, 20) is left of and above the gallery, which begins at (100, 50). The touch
    // must be refused without marking the gallery as touched, since a touched gallery does not
    // glide, and here a glide to element 1 has just begun.
    EXPECT_FALSE(gallery->touchDown({50, 20, 0}));
    EXPECT_FALSE(gallery->isTouching());
    frames(gallery, 200);
    EXPECT_EQ(gallery->currentIndex(), 1);
}

// Regression: a removed child stayed in the element and draw lists.
TEST_F(GalleryTest, RemovedChildLeavesTheRow)
{
    GalleryWidget* gallery = make(4);
    gallery->update(ZTime::zero);
    // Kept for comparing addresses only; it is not dereferenced after the removal.
    Widget* gone = gallery->getElements()[1];
    gallery->removeChild(gone);
    EXPECT_EQ(gallery->elementCount(), 3);
    EXPECT_FLOAT_EQ(gallery->getExtent(), 200.0f);
    // Checked before another update, so the removal itself has to clean the draw list and cannot
    // leave it to the next layout. The extent is down to two gaps of 100, and the frames at the
    // end run over the shortened row.
    for (const auto& [element, depth] : gallery->getDrawList())
        EXPECT_NE(element, gone);
    frames(gallery, 5);
}

TEST_F(GalleryTest, WheelScrollsWithinTheRowAndDecays)
{
    GalleryWidget* gallery = make(4);
    frames(gallery, 200);
    // A turn of zero is accepted as handled but gives the row no velocity.
    EXPECT_TRUE(gallery->scrollWheel(0.0f));
    EXPECT_EQ(gallery->getWheelVelocity(), 0.0f);
    // One notch nudges the row a little; it then snaps back to its element.
    EXPECT_TRUE(gallery->scrollWheel(1.0f));
    // A positive turn gives a negative velocity, as later elements lie at more negative positions.
    EXPECT_FLOAT_EQ(gallery->getWheelVelocity(), -0.75f);
    frames(gallery, 5);
    // Five frames are enough to see the row leave its place. Over the next 400 the velocity dies
    // away and, as less than half a spacing was covered, the row returns to 0.
    EXPECT_LT(gallery->getScrollPosition(), -1.0f);
    frames(gallery, 400);
    EXPECT_LT(std::fabs(gallery->getWheelVelocity()), 0.001f);
    EXPECT_NEAR(gallery->getScrollPosition(), 0.0f, 0.5f);
    // A fast turn goes on to the next element.
    EXPECT_TRUE(gallery->scrollWheel(40.0f));
    frames(gallery, 400);
    EXPECT_NEAR(gallery->getScrollPosition(), -100.0f, 0.5f);

    // At -300 the last of four elements is in front. The turn still counts as handled, but it must
    // leave practically no velocity, or the row would run past its end.
    gallery->setScrollPosition(-300.0f);
    EXPECT_TRUE(gallery->scrollWheel(2.0f));
    EXPECT_LT(std::fabs(gallery->getWheelVelocity()), 0.001f) << "nothing beyond the last";
}

// The place of a replaceable child is drawn at random, so 40 seeds are tried and the places seen
// are collected. Comparing whole sets checks both sides: a forbidden place must not turn up, and
// each permitted one has to turn up at least once.
TEST_F(GalleryTest, ReplaceableChildrenNeverComeFirstAndInTheMenuNeverLast)
{
    const std::string children =
        elementsXml(3) + "<Widget name=\"extra\" width=\"60\" height=\"60\" replaceable=\"1\"/>";
    std::set<long> plain;
    std::set<long> menu;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Random::seed(seed);
        GalleryWidget* gallery = make("base_dist=\"100\"", children);
        // Gives the index of "extra" in the row. If it were missing, the result would be the
        // length of the list.
        auto at = [](GalleryWidget* g) {
            const auto& list = g->getElements();
            return std::find_if(list.begin(), list.end(), [](Widget* w) { return w->getName() == "extra"; }) -
                   list.begin();
        };
        plain.insert(at(gallery));
        MainMenuGallery* main = make<MainMenuGallery>("base_dist=\"100\"", children);
        menu.insert(at(main));
        screen.removeChild(gallery);
        screen.removeChild(main);
    }
    EXPECT_EQ(plain, (std::set<long>{1, 2, 3}));
    EXPECT_EQ(menu, (std::set<long>{1, 2}));
}

TEST_F(GalleryTest, MenuStarsAreMadeAtEveryShowingAndTwinkleWithTime)
{
    MainMenuGallery* gallery = make<MainMenuGallery>("base_dist=\"100\" stars=\"30\"", elementsXml(3));
    // The stars exist as soon as make() has shown the gallery; no frame is needed for them.
    ASSERT_EQ(gallery->getStars().size(), 30u);
    for (const MainMenuGallery::Star& star : gallery->getStars()) {
        EXPECT_GE(star.x, 0.0f);
        // The star field is wider than the gallery: twice the width of 400 plus the height of 200,
        // so x stays below 1000.
        EXPECT_LT(star.x, 2 * 400 + 200);
        EXPECT_LT(star.y, 200);
        EXPECT_LE(star.layer, 8);
        EXPECT_GE(star.size, 10);
        EXPECT_LE(star.size, 19);
        EXPECT_LT(star.picture, 6);
        EXPECT_GE(star.red, 192);
        EXPECT_GE(star.alpha, 64);
    }
    // Copied, as are the later x values, because the list of stars is filled again at the next
    // showing. Half a second adds 0.25 to the phase, which is a rate of 0.5 per second.
    const float phase = gallery->getStars()[0].twinkle;
    gallery->update(ZTime::fromMilliseconds(500));
    EXPECT_FLOAT_EQ(gallery->getStars()[0].twinkle, phase + 0.25f);
    const float x = gallery->getStars()[0].x;
    gallery->onHide();
    gallery->onShow();
    EXPECT_EQ(gallery->getStars().size(), 30u);
    EXPECT_NE(gallery->getStars()[0].x, x) << "made anew";
}

// Three kinds of bad number are tried: no digits at all, digits followed by a letter, and a
// negative count. None of them may be used in part, such as the 2 of "2x".
TEST_F(GalleryTest, BadAttributesAreLoggedAndKeepTheirDefaults)
{
    MainMenuGallery* gallery =
        make<MainMenuGallery>("base_dist=\"wide\" def_element=\"2x\" stars=\"-4\"", elementsXml(2));
    EXPECT_FLOAT_EQ(gallery->getSpacing(), 200.0f) << "half the width";
    // Having no target and having one at 0 are both accepted. A target elsewhere would mean that
    // the bad default element had been taken.
    EXPECT_FALSE(gallery->hasTarget() && gallery->getTarget() != 0.0f);
    EXPECT_EQ(gallery->getStarCount(), 0);
}

// stars="2000000000" aborted on bad_alloc when the menu was shown.
TEST_F(GalleryTest, AStarCountAboveTheLimitIsRefused)
{
    TiXmlDocument document;
    // The temporary string returned by the read lives until the end of this statement, which is
    // long enough for Parse().
    document.Parse(
        testsupport::readFileBytes(testsupport::dataDir() / "screens" / "gallery_two_billion_stars.xml").c_str());
    ASSERT_TRUE(document.RootElement());
    // Built by hand instead of with make(), because the file is the input here and the star count
    // has to be checked before the showing creates any stars.
    auto owned = std::make_unique<MainMenuGallery>();
    owned->loadFromXml("gallery_two_billion_stars.xml", document.RootElement());
    auto* gallery = static_cast<MainMenuGallery*>(screen.addOwnedChild(std::move(owned)));
    EXPECT_EQ(gallery->getStarCount(), 0);
    gallery->onShow();
    EXPECT_TRUE(gallery->getStars().empty());
    // The other side of the limit: 5000 stars are accepted and made in full.
    MainMenuGallery* most = make<MainMenuGallery>("base_dist=\"100\" stars=\"5000\"", elementsXml(2));
    EXPECT_EQ(most->getStars().size(), 5000u);
}

// Drawn for real: the stars need all six pictures; while they are only queued (a background
// load) nothing of them is drawn, and nothing is indexed that is not held.
class GalleryDrawTest : public GalleryTest {
protected:
    // A quarter of the 1024 by 768 screen, matching the scale of 0.25, so a gallery of full screen
    // size exactly fills the window.
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 192;
    static constexpr float kScale = 0.25f;

    void SetUp() override
    {
        GalleryTest::SetUp();
        // Without a GL context the test is skipped and SetUp ends here, but TearDown still runs.
        // It must therefore cope with a scale source that was never set.
        m_window = testsupport::makeHeadlessWindow(kWidth, kHeight);
        if (!m_window)
            GTEST_SKIP() << "no GL context";
        widgets.contentScale = kScale;
        ScalingImage::setContentScaleSource([] { return kScale; });
        ofDisableDataPath();
    }
    void TearDown() override
    {
        // The source is set through a static function and so outlives the fixture. Clearing it
        // keeps the scale of 0.25 from reaching tests that run later.
        ScalingImage::setContentScaleSource(nullptr);
        GalleryTest::TearDown();
    }

    // The lit pixels of a frame with only the gallery in it.
    int litPixels(Widget* gallery)
    {
        testsupport::beginPixelFrame(kWidth, kHeight);
        ofEnableAlphaBlending();
        gallery->draw();
        glFinish();
        const host::Pixels pixels = m_window->readPixels();
        int lit = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                lit += (pixels.at(x, y) >> 8) != 0 ? 1 : 0;
        return lit;
    }

    // Unlike make(), this does not show the gallery, so a test can preload it first. It has stars
    // but no elements, so whatever is lit comes from the stars.
    MainMenuGallery* starField()
    {
        const std::string xml = "<G name=\"gallery\" width=\"1024\" height=\"768\" stars=\"80\"/>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        auto gallery = std::make_unique<MainMenuGallery>();
        gallery->loadFromXml("gallery.xml", document.RootElement());
        return static_cast<MainMenuGallery*>(screen.addOwnedChild(std::move(gallery)));
    }

    // Null when no context could be had. SetUp skips the test in that case, so litPixels() uses it
    // without a check.
    std::unique_ptr<host::HostWindow> m_window;
};

TEST_F(GalleryDrawTest, StarsAreDrawnOnlyWhileAllSixPicturesAreHeld)
{
    // The manager is declared before the scope object that refers to it and is therefore destroyed
    // after it.
    ImageManager images(nullptr, false);
    images.setResourceFolder(testsupport::resourcesDir().string() + "/");
    images.setDirectory({"1024x768", 1.0f}, 0);
    testsupport::ScopedPictureImages pictures(&images);
    // Fixes the star field, so that the pixel and star counts below are repeatable.
    Random::seed(4);

    MainMenuGallery* gallery = starField();
    std::vector<Widget*> queue;
    // Follows the pictures through queued, loaded, queued again and loaded again. At each stage
    // hasStarPictures() has to agree with what is really drawn.
    gallery->preload(queue, true);
    EXPECT_FALSE(gallery->hasStarPictures()) << "a background load only queues them";
    gallery->onShow();
    ASSERT_TRUE(gallery->hasStarPictures()) << "the showing loads them at once";
    gallery->update(ZTime::fromMilliseconds(100));
    EXPECT_GT(litPixels(gallery), 20);
    EXPECT_GT(gallery->getStarsDrawn(), 10);

    // Loaded again in the background while shown: the stars wait for their pictures.
    gallery->onLoadResources(true);
    EXPECT_FALSE(gallery->hasStarPictures());
    EXPECT_EQ(litPixels(gallery), 0);
    EXPECT_EQ(gallery->getStarsDrawn(), 0);
    gallery->onLoadResources(false);
    EXPECT_GT(litPixels(gallery), 20);
    // The gallery belongs to the screen and outlives the image manager of this test. Hiding it
    // here gives the pictures back while their manager still exists.
    gallery->onHide();
    EXPECT_FALSE(gallery->hasStarPictures()) << "given back when hidden";
}

TEST_F(GalleryDrawTest, MissingStarPicturesDrawNoStars)
{
    ImageManager images(nullptr, false);
    images.setResourceFolder(testsupport::resourcesDir().string() + "/");
    // No pictures can be found under this directory. The 80 stars are made all the same, since
    // they need none to exist, but nothing of them may be drawn.
    images.setDirectory({"no_such_set", 1.0f}, 0);
    testsupport::ScopedPictureImages pictures(&images);
    MainMenuGallery* gallery = starField();
    gallery->onShow();
    EXPECT_EQ(gallery->getStars().size(), 80u);
    EXPECT_FALSE(gallery->hasStarPictures());
    EXPECT_EQ(litPixels(gallery), 0);
    gallery->onHide();
}

} // namespace
