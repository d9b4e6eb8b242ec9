// The undo screen: the sources spiral in, the results spread into a row, and the record goes
// on to the result screen.
#include "LandscapeFixture.h"

#include "play/landscape/UndoLayout.h"
#include "play/pictures/ElementWidget.h"
#include "play/reaction/ReactionRecord.h"

#include <cmath>

namespace {

using namespace landscapetest;

// Holds one screen per test. The command registry and the queue live outside the screen, so a test
// fills the queue first, then shows the screen, then advances time with run().
class Undo : public LandscapeTest {
protected:
    void showUndo(const std::string& xml)
    {
        screen = std::make_unique<UndoLayout>();
        TiXmlDocument document;
        document.Parse(xml.c_str());
        screen->loadFromXml("layouts/test.xml", document.RootElement());
        screen->setRect(ofRectangle(0, 0, 1024, 768));
        CommandHandlerRegistry::instance().registerHandler("cur_layout", screen.get());
        // The record has to be in the queue by now: the tests look at the created widgets straight
        // after this call, before any update.
        screen->onShow();
    }
    void TearDown() override
    {
        // The screen may already be gone, since a test can release it itself. The name is given up
        // before the object is destroyed, because the registry was handed a plain pointer to it.
        if (screen)
            CommandHandlerRegistry::instance().unregisterHandler("cur_layout", screen.get());
        screen.reset();
        LandscapeTest::TearDown();
    }
    void run(double milliseconds, double step = 50.0)
    {
        // The small margin absorbs rounding in the summed time, so 3400 ms at 50 ms makes 68
        // updates and not 69. A duration that is no multiple of the step is rounded up to whole
        // steps.
        for (double t = 0.0; t < milliseconds - 1e-6; t += step)
            screen->update(ZTime::fromMilliseconds(step));
    }
    std::unique_ptr<UndoLayout> screen;
};

// The field's size alone gives the centre the tests expect, 800 / 2 and 600 / 2, so (400, 300).
// Its offset of 112, 84 does not enter, as positions are relative to the field.
constexpr const char* kScreen = R"(<Widget name="undo" width="1024" height="768">
  <Widget name="field" x="112" y="84" width="800" height="600"/>
  <Widget name="reaction" x="0" y="0" width="100" height="100"><Widget name="ring" width="100" height="100"/></Widget>
</Widget>)";

TEST_F(Undo, SpiralStartsOutAndEndsOnTheCentre)
{
    const std::vector<ofPoint> points = UndoLayout::spiral(ofPoint(100, 50, 0), 0.0f);
    // At angle 0 the first point lies 248 to the right of the centre, at (348, 50). The last point
    // equals the centre exactly, and the one before it may be at most 8.1 away in x, so the path
    // closes in gradually instead of jumping at the end.
    ASSERT_EQ(points.size(), 33u);
    EXPECT_NEAR(points[0].x, 100.0f + 248.0f, 1e-3);
    EXPECT_NEAR(points[0].y, 50.0f, 1e-3);
    EXPECT_EQ(points.back(), ofPoint(100, 50, 0));
    EXPECT_NEAR(points[31].x - 100.0f, 0.0f, 8.1f);
}

// Two sources start 180 degrees apart; each is trailed by a particle widget.
TEST_F(Undo, TwoSourcesStartHalfATurnApart)
{
    startWorld();
    ReactionRecord record;
    record.game = "a";
    record.sources = {"Earth", "Fire"};
    record.results = {{"Lava", true}};
    record.post(screens.queue);
    showUndo(kScreen);
    // Each source makes an element and then its particle, so the elements sit at the even indices
    // 0 and 2. The result "Lava" has no widget yet.
    ASSERT_EQ(screen->getCreatedWidgets().size(), 4u);
    EXPECT_EQ(screen->getCreatedWidgets()[0]->getName(), "ele_0");
    EXPECT_EQ(screen->getCreatedWidgets()[1]->getName(), "par_0");
    EXPECT_EQ(screen->getField()->getName(), "field");
    EXPECT_EQ(screen->getFieldCentre(), ofPoint(400, 300, 0));
    // One millisecond is enough to place and show the elements while they have hardly left their
    // starting points, which is why 3 degrees of tolerance suffice below.
    screen->update(ZTime::fromMilliseconds(1.0));
    const float a = screen->getStartAngle();
    for (std::size_t i : {std::size_t(0), std::size_t(2)}) {
        Widget* element = screen->getCreatedWidgets()[i];
        EXPECT_TRUE(element->isVisible());
        const ofPoint centre(element->getRect().x + element->getRect().width / 2.0f,
                             element->getRect().y + element->getRect().height / 2.0f, 0.0f);
        const float angle = std::atan2(centre.y - 300.0f, centre.x - 400.0f) * 180.0f / 3.14159265f;
        const float wanted = a + (i == 0 ? 0.0f : 180.0f);
        // atan2 gives −180 to 180 while the wanted angle may lie outside that range, so the
        // difference is taken around the circle. An angle of −179 against a wanted 182 differs by
        // 361, which folds to 1.
        float difference = std::fmod(std::fabs(angle - wanted), 360.0f);
        difference = std::min(difference, 360.0f - difference);
        EXPECT_LT(difference, 3.0f) << i;
    }
    // Showing the screen takes the record out of the queue.
    EXPECT_FALSE(screens.queue.hasMessages(ReactionRecord::kMessageName));
}

// Results made 100 wide, as a screen with a sized element widget would make them.
class SizedUndoLayout : public UndoLayout {
public:
    ElementWidget* createElementWidget(Widget* parent, int index, const std::string& element) override
    {
        ElementWidget* widget = UndoLayout::createElementWidget(parent, index, element);
        widget->setSize(ofRectangle(0, 0, 100, 100));
        return widget;
    }
};

// One result stays centred; three results of width 100 end centred at −104, 0 and +104.
TEST_F(Undo, ResultsSpreadIntoACentredRow)
{
    startWorld();
    // The record has no sources, so the widgets counted below are results alone. With widths of
    // 100 and centres 104 apart, neighbours keep a gap of 4.
    for (const auto& [results, centres] :
         {std::pair{std::vector<std::string>{"Lava"}, std::vector<float>{0.0f}},
          {std::vector<std::string>{"Lava", "Mud", "Stone"}, std::vector<float>{-104.0f, 0.0f, 104.0f}}}) {
        ReactionRecord record;
        record.game = "a";
        for (const std::string& name : results)
            record.results.push_back({name, false});
        record.post(screens.queue);
        // Built by hand because showUndo() would make a plain UndoLayout, whose results are not
        // given the width of 100.
        screen = std::make_unique<SizedUndoLayout>();
        TiXmlDocument document;
        document.Parse(kScreen);
        screen->loadFromXml("layouts/test.xml", document.RootElement());
        screen->setRect(ofRectangle(0, 0, 1024, 768));
        CommandHandlerRegistry::instance().registerHandler("cur_layout", screen.get());
        screen->onShow();
        // After 2.5 s the result widgets exist, and the further second lets them reach their
        // places.
        run(2500.0);
        ASSERT_EQ(screen->getCreatedWidgets().size(), results.size());
        run(1000.0);
        for (std::size_t i = 0; i < results.size(); ++i) {
            const Widget* widget = screen->getCreatedWidgets()[i];
            EXPECT_EQ(widget->getName(), "ele_" + std::to_string(i));
            // Half the width turns the left edge into a centre, and 400 is the field's centre. The
            // first of three ends at x = 246, as 246 + 50 − 400 = −104.
            EXPECT_NEAR(widget->getRect().x + 50.0f - 400.0f, centres[i], 0.01f) << i;
        }
        // The next pass registers a new screen under the same name, so this one leaves first.
        // Clearing the result message keeps this pass's outcome out of the next.
        CommandHandlerRegistry::instance().unregisterHandler("cur_layout", screen.get());
        screen.reset();
        screens.queue.clearMessages(ReactionRecord::kResultMessageName);
    }
}

// With no record the screen still ends after 3.5 s, posting the empty text as the result.
TEST_F(Undo, EmptyQueueEndsAfterThreeAndAHalfSeconds)
{
    startWorld();
    showUndo(R"(<Widget name="undo" width="1024" height="768"/>)");
    // With no child called "field" the screen itself serves as the field.
    EXPECT_EQ(screen->getField(), screen.get());
    EXPECT_TRUE(screen->getCreatedWidgets().empty());
    run(3400.0);
    EXPECT_FALSE(screens.queue.hasMessages(ReactionRecord::kResultMessageName));
    EXPECT_TRUE(screens.changes.empty());
    run(150.0);
    // Presence is checked separately because the message text is itself empty.
    EXPECT_TRUE(screens.queue.hasMessages(ReactionRecord::kResultMessageName));
    EXPECT_EQ(screens.queue.takeMessage(ReactionRecord::kResultMessageName), "");
    EXPECT_EQ(screens.changes, (std::vector<std::string>{"ReactionResult"}));
}

// The record passes on unchanged; a second record stays for the next showing; the status
// bar is switched to the game's type.
TEST_F(Undo, RecordPassesOnAndTheSecondWaits)
{
    startWorld();
    const std::string first = ReactionRecord::undoOf("a", {"Earth", "Fire"}, {}).toJson();
    screens.queue.addMessage(ReactionRecord::kMessageName, first);
    screens.queue.addMessage(ReactionRecord::kMessageName, "{\"game\":\"a\"}");
    showUndo(R"(<Widget name="undo" width="1024" height="768">
      <PaneController name="status_bar" width="1024" height="80">
        <Widget name="quest" width="10" height="10"/><Widget name="main" width="10" height="10"/>
      </PaneController></Widget>)");
    // One showing takes one record, so the second is still waiting here.
    EXPECT_TRUE(screens.queue.hasMessages(ReactionRecord::kMessageName));
    run(3600.0);
    EXPECT_EQ(screens.queue.takeMessage(ReactionRecord::kResultMessageName), first);
    auto* bar = dynamic_cast<PaneControllerWidget*>(screen->findChild("status_bar", true));
    ASSERT_NE(bar, nullptr);
    // "quest" is the first pane in the layout, so "main" shows that the pane was chosen by type
    // and not by position.
    EXPECT_EQ(bar->getCurrentPane(), "main");
}

} // namespace
