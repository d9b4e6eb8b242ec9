/*
 * Checks a three-step tutorial at three levels: its state, the geometry of its frames and the
 * pixels it draws. The state tests build the "startup" sequence from JSON anchors or from the
 * virtual screen size, then drive it with startSequence, onTouch and nextStep. The geometry tests
 * call the static layout functions of TutFrameRender with plain numbers, so they need no window or
 * pictures. The drawing fixture writes small PNG files, publishes an ImageManager through the
 * global picture services and reads back rendered pixels. Sequences have to be set up before they
 * can start, and the picture services have to be in place before anything that loads pictures is
 * made.
 */
#include "minigames/matchtrix/MatchTrixTut.h"
#include "../render/RenderTestSupport.h"
#include "core/json/Json.h"
#include "render/GlContextProvider.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/Widget.h"
#include "support/FakeWidgetServices.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Gives the three steps well separated 30 × 30 frames, so the tap tests can pick points that
// clearly miss the frame being shown.
void build(MatchTrixTut& tutorial)
{
    tutorial.setupFromJson(
        R"({"MT_TUT_01":{"x":10,"y":20},"MT_TUT_02":{"x":300,"y":40},"MT_TUT_03":{"x":700,"y":600}})");
}

TEST(MatchTrixTut, JsonGivesThreeStepsWithTheirSidesPlacesAndKeysAsTexts)
{
    MatchTrixTut tutorial;
    // The second anchor is missing: its frame points at (0, 0).
    tutorial.setupFromJson(R"({"MT_TUT_01":{"x":100,"y":200},"MT_TUT_03":{"x":7.5,"y":"nine"}})");
    const MatchTrixTutSequence* startup = tutorial.findSequence("startup");
    ASSERT_NE(startup, nullptr);
    ASSERT_EQ(startup->steps.size(), 3u);
    EXPECT_FALSE(startup->done);
    EXPECT_NE(tutorial.getFrame(), nullptr);
    struct Expected {
        const char* text;
        int side;
        float x, y, pos;
    };
    // Side 2 puts the arrow under the target pointing up, side 3 above it. The third row expects y
    // 0 because the JSON holds the string "nine" there: a value that is not a number counts as 0,
    // while the valid x of 7.5 beside it is kept with its fraction.
    const Expected expected[] = {{"MT_TUT_01", 2, 100, 200, 0.08f},
                                 {"MT_TUT_02", 2, 0, 0, 0.88f},
                                 {"MT_TUT_03", 3, 7.5f, 0, 0.8f}};
    for (int i = 0; i < 3; ++i) {
        const MatchTrixTutStep& step = startup->steps[static_cast<std::size_t>(i)];
        SCOPED_TRACE(expected[i].text);
        // Without a localization the key is the text.
        EXPECT_EQ(step.text, expected[i].text);
        EXPECT_EQ(step.arrowSide, expected[i].side);
        EXPECT_FLOAT_EQ(step.arrowPos, expected[i].pos);
        EXPECT_FLOAT_EQ(step.frameRect.x, expected[i].x);
        EXPECT_FLOAT_EQ(step.frameRect.y, expected[i].y);
        EXPECT_FLOAT_EQ(step.frameRect.width, 30.0f);
        EXPECT_FLOAT_EQ(step.frameRect.height, 30.0f);
        EXPECT_DOUBLE_EQ(step.touchRect.x, expected[i].x);
        EXPECT_DOUBLE_EQ(step.touchRect.width, 30.0);
        // An ungated step accepts a tap at any place, although it carries a touch rectangle. The
        // three-tap test relies on this.
        EXPECT_FALSE(step.touchGated);
    }
}

TEST(MatchTrixTut, BrokenJsonLeavesEveryFrameAtTheOrigin)
{
    MatchTrixTut tutorial;
    tutorial.setupFromJson("{not json");
    const MatchTrixTutSequence* startup = tutorial.findSequence("startup");
    // Text that does not parse still yields the sequence, so callers can start the tutorial
    // without checking the JSON first.
    ASSERT_NE(startup, nullptr);
    for (const MatchTrixTutStep& step : startup->steps) {
        EXPECT_EQ(step.frameRect.x, 0.0f);
        EXPECT_EQ(step.frameRect.y, 0.0f);
    }
}

TEST(MatchTrixTut, DefaultPlacesFollowTheVirtualScreen)
{
    // The fake services have to exist with their size set before setupDefault, which takes the
    // places from the virtual screen at that moment.
    testsupport::FakeWidgetServices services;
    services.virtualWidth = 1024;
    services.virtualHeight = 768;
    MatchTrixTut tutorial;
    tutorial.setupDefault();
    const auto& steps = tutorial.findSequence("startup")->steps;
    EXPECT_EQ(steps[0].frameRect.x, 3.0f);
    EXPECT_EQ(steps[0].frameRect.y, 45.0f);
    // The right-hand places are measured from the far edges: 1024 − 30 = 994 for the second step,
    // and 1024 − 80 = 944 with 768 − 85 = 683 for the third.
    EXPECT_EQ(steps[1].frameRect.x, 994.0f);
    EXPECT_EQ(steps[1].frameRect.y, 45.0f);
    EXPECT_EQ(steps[2].frameRect.x, 944.0f);
    EXPECT_EQ(steps[2].frameRect.y, 683.0f);
}

TEST(MatchTrixTut, ThreeTapsAnywherePassTheFramesAndMarkStartupDoneOnce)
{
    MatchTrixTut tutorial;
    build(tutorial);
    // Not showing: a tap is not taken.
    EXPECT_FALSE(tutorial.onTouch(15, 25));
    EXPECT_EQ(tutorial.doneSequences("`"), "");

    tutorial.startSequence("startup");
    ASSERT_TRUE(tutorial.isActive());
    // Each tap misses the frame showing at that moment. The last one, (15, 25), lies inside the
    // first frame at (10, 20) but is used while the third, at (700, 600), is up.
    const int taps[3][2] = {{-50, -50}, {2000, 5}, {15, 25}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tutorial.getStepIndex(), i);
        EXPECT_TRUE(tutorial.onTouch(taps[i][0], taps[i][1])) << i;
    }
    EXPECT_FALSE(tutorial.isActive());
    EXPECT_TRUE(tutorial.findSequence("startup")->done);
    // The argument is the separator between names. With a single finished sequence it does not
    // appear in the result.
    EXPECT_EQ(tutorial.doneSequences("`"), "startup");
    EXPECT_FALSE(tutorial.onTouch(15, 25));

    // Done: starting again does nothing until a new game resets the progress.
    tutorial.startSequence("startup");
    EXPECT_FALSE(tutorial.isActive());
    tutorial.resetProgress();
    EXPECT_EQ(tutorial.doneSequences("`"), "");
    tutorial.startSequence("startup");
    EXPECT_TRUE(tutorial.isActive());
    EXPECT_EQ(tutorial.getStepIndex(), 0);
}

TEST(MatchTrixTut, StartIsIgnoredWhileShowingForUnknownNamesAndWithoutSequences)
{
    // No setup call was made here, so there is no sequence to find and the start has to be
    // harmless.
    MatchTrixTut empty;
    empty.startSequence("startup");
    EXPECT_FALSE(empty.isActive());

    MatchTrixTut tutorial;
    build(tutorial);
    tutorial.startSequence("other");
    EXPECT_FALSE(tutorial.isActive());
    tutorial.startSequence("startup");
    // Moves to step 1 without a tap. If the second start were not ignored, the index would fall
    // back to 0.
    tutorial.nextStep();
    tutorial.startSequence("startup");
    EXPECT_EQ(tutorial.getStepIndex(), 1);
}

TEST(MatchTrixTut, MarkDoneRestoresASavedListAndClearKeepsTheProgress)
{
    MatchTrixTut tutorial;
    build(tutorial);
    // A saved list may hold a name that no sequence carries; it is dropped and does not turn up in
    // the finished list.
    tutorial.markDone("unknown");
    EXPECT_EQ(tutorial.doneSequences("`"), "");
    tutorial.markDone("startup");
    EXPECT_EQ(tutorial.doneSequences("`"), "startup");
    // Clearing removes the sequences and the frame painter. The finished list is then empty too,
    // although "startup" was marked just before.
    tutorial.clear();
    EXPECT_EQ(tutorial.findSequence("startup"), nullptr);
    EXPECT_EQ(tutorial.getFrame(), nullptr);
    EXPECT_EQ(tutorial.doneSequences("`"), "");
}

TEST(MatchTrixTut, AnchorsAreMappedIntoTheGameWidget)
{
    // The tree owns its widgets: the game through the screen, the rest through the game.
    Widget screen("screen");
    auto* game = screen.addOwnedChild(std::make_unique<Widget>("game"));
    // The game sits away from the screen's origin on purpose. The first anchor must still come out
    // as (100, 200) and not (140, 230), since the places are relative to the game widget.
    game->setRect(ofRectangle(40, 30, 330, 430));
    Widget* first = game->addOwnedChild(std::make_unique<Widget>(MatchTrixTut::kAnchors[0]));
    first->setRect(ofRectangle(100, 200, 0, 0));
    Widget* holder = game->addOwnedChild(std::make_unique<Widget>("holder"));
    holder->setRect(ofRectangle(5, 5, 50, 50));
    Widget* third = holder->addOwnedChild(std::make_unique<Widget>(MatchTrixTut::kAnchors[2]));
    // The holder's offset is added before the fraction is cut: 5 + 20.7 = 25.7 becomes 25, and 5 −
    // 30.7 = −25.7 becomes −25, where rounding down would give −26.
    third->setRect(ofRectangle(20.7f, -30.7f, 0, 0));

    const std::string text = MatchTrixTut::anchorsJson(*game);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const Json json(text);
    EXPECT_EQ(json.get("MT_TUT_01").get("x").asInt(), 100);
    EXPECT_EQ(json.get("MT_TUT_01").get("y").asInt(), 200);
    // An anchor without a widget gets no entry at all, which setupFromJson then reads as a frame
    // at (0, 0).
    EXPECT_TRUE(json.get("MT_TUT_02").isNull());
    // Whole units, truncated toward zero.
    EXPECT_EQ(json.get("MT_TUT_03").get("x").asInt(), 25);
    EXPECT_EQ(json.get("MT_TUT_03").get("y").asInt(), -25);

    MatchTrixTut tutorial;
    tutorial.setupFromJson(text);
    const MatchTrixTutStep& step = tutorial.findSequence("startup")->steps[0];
    EXPECT_EQ(step.frameRect.x, 100.0f);
    EXPECT_EQ(step.frameRect.y, 200.0f);
    // The anchor is the frame's top left corner, not its middle. Half of the 30-unit frame is 15,
    // so the point the arrow aims at is (115, 215).
    EXPECT_EQ(step.frameRect.x + step.frameRect.width / 2, 115.0f);
    EXPECT_EQ(step.frameRect.y + step.frameRect.height / 2, 215.0f);
}

TEST(TutFrameRender, BoxGrowsFromTheTextAndTheArrowTouchesTheTargetCentre)
{
    // A text 100 × 20 with a 90 × 60 box picture: max(155, 90) × max(45, 60).
    const ofRectangle target(100, 200, 30, 30); // centre (115, 215)
    struct Case {
        int side;
        float boxX, boxY, arrowX, arrowY;
    };
    const float aw = 48, ah = 40, p = 0.5f;
    // The box overlaps the arrow by 0.145 of its own size, whichever side it is on; 0.855 is the
    // remainder. For side 0 it starts at 115 + 48 − 22.475 = 140.525. Along the shared edge, the
    // share p of the box lies before the arrow's corner: for side 2 the box starts at 115 − (24 +
    // 77.5) = 13.5, and 13.5 + 77.5 = 91 is the arrow's left edge.
    const Case cases[] = {
        {0, 115 + aw - 0.145f * 155, 215 - (ah / 2 + 60 * p), 115, 215 - ah / 2},
        {1, 115 - (aw + 0.855f * 155), 215 - (ah / 2 + 60 * p), 115 - aw, 215 - ah / 2},
        {2, 115 - (aw / 2 + 155 * p), 215 + ah - 0.145f * 60, 115 - aw / 2, 215},
        {3, 115 - (aw / 2 + 155 * p), 215 - (ah + 0.855f * 60), 115 - aw / 2, 215 - ah},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        const TutFrameRender::Geometry g = TutFrameRender::layout(100, 20, aw, ah, 90, 60, target, c.side, p);
        // The width comes from the text, 125 + 90 / 3 = 155, which beats the picture's 90. The
        // height comes from the picture, as 25 + 60 / 3 = 45 is less than 60.
        EXPECT_FLOAT_EQ(g.box.width, 155.0f);
        EXPECT_FLOAT_EQ(g.box.height, 60.0f);
        EXPECT_FLOAT_EQ(g.box.x, c.boxX);
        EXPECT_FLOAT_EQ(g.box.y, c.boxY);
        EXPECT_FLOAT_EQ(g.arrowCorner.x, c.arrowX);
        EXPECT_FLOAT_EQ(g.arrowCorner.y, c.arrowY);
    }
    // Without a box picture the thirds count as nothing.
    const TutFrameRender::Geometry bare = TutFrameRender::layout(100, 20, 0, 0, 0, 0, target, 2, 0.0f);
    // What remains is 1.25 times the text: 100 gives 125 and 20 gives 25.
    EXPECT_FLOAT_EQ(bare.box.width, 125.0f);
    EXPECT_FLOAT_EQ(bare.box.height, 25.0f);
}

// Regression: in the upright window the second frame, under the next element's slot at the
// bottom left, lay off the screen with only a corner showing, and a long first frame ran off
// the right edge. A frame kept on the screen turns to the other side of the target when its
// box would leave it there, then slides along the edges; the arrow still touches the target.
TEST(TutFrameRender, FramesStayOnTheScreenAndTheArrowOnTheTarget)
{
    // The visible area does not start at zero: it runs from −53 to 373 across and from 3 to 569
    // down.
    const ofRectangle screen(-53, 3, 426, 566);
    const float aw = 48, ah = 40;
    struct Case {
        ofRectangle target;
        int side;
        float arrowPos;
        float textWidth;
        int expectedSide;
    };
    // In the first row the target's centre is (2, 507). Below it, a box at least 60 high would end
    // at 547 + 0.855 × 60 = 598.3 or lower, past 569, so side 2 turns into 3. At least 200 wide,
    // it would also start at 2 − (24 + 0.88 × 200) = −198 or further left, so it has to slide
    // right as well.
    const Case cases[] = {
        {{-13, 492, 30, 30}, 2, 0.88f, 200, 3}, // the next element's slot, near the bottom left
        {{67, 90, 30, 30}, 2, 0.08f, 300, 2},   // a wide text at the field's top
        {{172, 531, 30, 30}, 3, 0.8f, 150, 3},  // the found count, near the bottom
        {{320, 20, 30, 30}, 3, 0.5f, 150, 2},   // near the top right corner
        {{-40, 200, 30, 30}, 1, 0.5f, 150, 0},  // right-hand arrow at the left edge
        {{100, 200, 30, 30}, 0, 0.5f, 150, 0},  // room enough: as asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y << " side " << c.side);
        const TutFrameRender::Geometry g =
            TutFrameRender::layoutOnScreen(c.textWidth, 40, aw, ah, 90, 60, c.target, c.side, c.arrowPos, screen);
        EXPECT_EQ(g.side, c.expectedSide);
        EXPECT_GE(g.box.x, screen.x);
        EXPECT_GE(g.box.y, screen.y);
        EXPECT_LE(g.box.x + g.box.width, screen.x + screen.width);
        EXPECT_LE(g.box.y + g.box.height, screen.y + screen.height);
        // The arrow's tip on the target's centre, the arrow against the box.
        const float cx = c.target.x + c.target.width / 2;
        const float cy = c.target.y + c.target.height / 2;
        EXPECT_TRUE(ofRectangle(g.arrowCorner.x, g.arrowCorner.y, aw, ah).contains(ofPoint(cx, cy, 0)));
        // Sliding moves the box but not the arrow, so the arrow's middle line must still fall
        // within the box. Sides 2 and 3 put the box below or above, where the horizontal span
        // matters; sides 0 and 1 need the vertical one.
        if (g.side >= 2) {
            EXPECT_LE(g.box.x, g.arrowCorner.x + aw / 2);
            EXPECT_GE(g.box.x + g.box.width, g.arrowCorner.x + aw / 2);
        } else {
            EXPECT_LE(g.box.y, g.arrowCorner.y + ah / 2);
            EXPECT_GE(g.box.y + g.box.height, g.arrowCorner.y + ah / 2);
        }
    }
    // Without a screen the frame stands as laid out.
    const ofRectangle target(-13, 492, 30, 30);
    // The same target and text as the first row above, but an empty screen rectangle means no
    // limit, so side 2 is kept.
    const TutFrameRender::Geometry free = TutFrameRender::layoutOnScreen(200, 40, aw, ah, 90, 60, target, 2, 0.88f, {});
    const TutFrameRender::Geometry plain = TutFrameRender::layout(200, 40, aw, ah, 90, 60, target, 2, 0.88f);
    EXPECT_EQ(free.box, plain.box);
    EXPECT_EQ(free.side, 2);
}

// Hands out a manager it does not own. The pointer is null until the fixture's SetUp fills it in.
class Pictures : public PictureServices {
public:
    ImageManager* getImageManager() override { return manager; }
    ImageManager* manager = nullptr;
};

// The colours are packed as red, green, blue, alpha from the highest byte down. Black is what a
// pixel reads when nothing was drawn on it.
constexpr std::uint32_t kRed = 0xff0000ffu;
constexpr std::uint32_t kBlue = 0x0000ffffu;
constexpr std::uint32_t kBlack = 0x000000ffu;

// Headless frames with a 16 × 16 red "up" arrow and a 30 × 30 blue box picture.
class TutDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = rendertest::drawingFrame();
        ASSERT_NE(m_window, nullptr);
        const auto tutorial = m_dir.path() / "resolution" / "set" / "tutorial";
        // The folders have to match the resource folder and the "set" directory given to the
        // manager below, and references() builds the same path again. Only the up arrow is
        // written, so the other arrows have no picture.
        rendertest::writePng(tutorial / "dialog_help_arrow_up.png", rendertest::solid(16, 16, kRed));
        rendertest::writePng(tutorial / "dialog_help_small.png", rendertest::solid(30, 30, kBlue));
        m_images = std::make_unique<ImageManager>(nullptr, false);
        m_images->setResourceFolder(m_dir.str() + "/");
        m_images->setDirectory({"set", 1.0f}, 0);
        m_pictures.manager = m_images.get();
        setPictureServices(&m_pictures);
    }
    void TearDown() override
    {
        // The global pointer is withdrawn before the manager goes, so nothing can be handed a
        // destroyed manager. Painters local to a test body are already gone by then.
        setPictureServices(nullptr);
        m_images.reset();
    }
    host::Pixels frame(MatchTrixTut& tutorial)
    {
        rendertest::freshFrame();
        tutorial.draw();
        // Waits until the drawing has finished, so the pixels read next show the complete frame.
        glFinish();
        return m_window->readPixels();
    }

    std::uint64_t references(const std::string& name) const
    {
        const auto entry = m_images->findEntry(m_dir.str() + "/resolution/set/tutorial/" + name);
        // An entry that is gone and one that nobody holds both count as 0, so the release test
        // does not depend on whether the manager keeps unused entries.
        return entry ? entry->references : 0u;
    }

    host::HostWindow* m_window = nullptr;
    testsupport::TempDir m_dir;
    std::unique_ptr<ImageManager> m_images;
    Pictures m_pictures;
};

TEST_F(TutDrawing, ShowingFrameDrawsItsBoxAndArrowAndNothingOnceClosed)
{
    MatchTrixTut tutorial;
    // The first frame points up at (40, 20, 30, 30), centre (55, 35): the arrow's corner is
    // (47, 35); the 30 × 30 box starts at x 55 − (8 + 0.08 × 30), y 35 + 16 − 0.145 × 30.
    tutorial.setupFromJson(R"({"MT_TUT_01":{"x":40,"y":20}})");
    ASSERT_NE(tutorial.getFrame()->getArrow(2), nullptr);
    EXPECT_EQ(tutorial.getFrame()->getArrow(0), nullptr); // not in this set
    EXPECT_EQ(frame(tutorial).at(55, 42), kBlack);        // not showing yet

    tutorial.startSequence("startup");
    host::Pixels pixels = frame(tutorial);
    // The arrow covers x 47 to 63 and y 35 to 51, the box x 44.6 to 74.6 and y 46.65 to 76.65. So
    // (55, 42) lies on the arrow above the box, the two blue points lie on the box clear of the
    // arrow, (55, 30) is above the arrow and (80, 60) is right of the box.
    EXPECT_EQ(pixels.at(55, 42), kRed);
    EXPECT_EQ(pixels.at(52, 70), kBlue);
    EXPECT_EQ(pixels.at(74, 60), kBlue);
    EXPECT_EQ(pixels.at(55, 30), kBlack);
    EXPECT_EQ(pixels.at(80, 60), kBlack);

    tutorial.onTouch(0, 0);
    tutorial.onTouch(0, 0);
    tutorial.onTouch(0, 0);
    pixels = frame(tutorial);
    EXPECT_EQ(pixels.at(55, 42), kBlack);
    EXPECT_EQ(pixels.at(52, 70), kBlack);
}

TEST_F(TutDrawing, PicturesAreReleasedWithThePainter)
{
    {
        // The inner scope ends the painter's life before the second pair of counts, while the
        // manager is still there to be asked.
        TutFrameRender painter;
        EXPECT_NE(painter.getBoxPicture(), nullptr);
        EXPECT_EQ(references("dialog_help_small.png"), 1u);
        EXPECT_EQ(references("dialog_help_arrow_up.png"), 1u);
    }
    EXPECT_EQ(references("dialog_help_small.png"), 0u);
    EXPECT_EQ(references("dialog_help_arrow_up.png"), 0u);
}

} // namespace
