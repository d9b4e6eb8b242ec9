// The screen of the first hint: the element it is given or last showed, the what-if
// sentence, the turning glow and the pulsing sparks, the way back, and what it draws.
#include "ReactionFixture.h"

#include "play/hint/LayoutHint1.h"
#include "render/widgets/Label.h"
#include "screens/PaneControllerWidget.h"

#include <fstream>
#include <sstream>

#include <cmath>

namespace {

using namespace playtest;

// Each test puts the name of an element in the message queue, builds the hint screen from a small
// layout, shows it and reads back the picture, the sentence and the transforms of its widgets. A
// message must be queued before the showing that is to use it, since the screen picks it up when
// it is shown. Updates then drive the glow and the sparks, and some tests draw the page and count
// pixels. The last test runs the same widget inside a pane controller, with the pane's own layout
// file.
constexpr std::uint32_t kGlow = 0x30C030;

// The glow covers 16 to 112 and the result 32 to 96 on both axes, so a ring 16 wide stays visible
// around the picture. The pixel tests depend on these numbers.
const char* const kScreen = R"(<Widget name="hint1" width="128" height="128">
  <Image name="glow" x="16" y="16" width="96" height="96" image="/hint/glow.png" z="5" />
  <Widget name="e1" x="0" y="0" width="8" height="8" />
  <Widget name="e2" x="120" y="0" width="8" height="8" />
  <Image name="result" x="32" y="32" width="64" height="64" z="10" />
  <Text name="whatif" x="0" y="110" width="128" height="18" font="small" text="WHAT_IF" z="20" />
</Widget>)";

class HintScreen : public ReactionTest {
protected:
    void SetUp() override
    {
        ReactionTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop by itself.
        if (IsSkipped())
            return;
        // The same colour as kGlow with full alpha; the two must change together, as the pixel
        // counts look for kGlow.
        rendertest::writePng(root.path() / "resolution/set/hint/glow.png", rendertest::solid(16, 16, 0x30C030FFu));
        // Steam has no entry, so its sentence shows the plain element name. WHAT_IF serves the
        // layout above, HINT1_WHAT_IF the pane's layout file.
        useTexts({{"WHAT_IF", "What if %s?"},
                  {"HINT1_WHAT_IF", "Make %s"},
                  {"Lava", "hot rock"},
                  {"BROKEN", "What if %d?"}});
    }
    std::unique_ptr<LayoutHint1> shown(const char* text = kScreen)
    {
        auto made = screen<LayoutHint1>(text);
        made->onShow();
        return made;
    }
    static std::string sentence(Widget& page) { return dynamic_cast<Label*>(page.findChild("whatif"))->getText(); }
    static std::size_t picturesIn(Widget& page) { return page.findChild("result")->getChildren().size(); }
};

TEST_F(HintScreen, SecondShowingWithoutAMessageShowsTheLastElementAgain)
{
    queue().addMessage("HINT_ELEMENT", "Lava");
    auto page = shown();
    ASSERT_NE(page->getElementPicture(), nullptr);
    EXPECT_EQ(page->getElementPicture()->getElementName(), "Lava");
    EXPECT_EQ(sentence(*page), "What if hot rock?");
    page->onHide();
    EXPECT_EQ(page->getElementPicture(), nullptr);
    EXPECT_EQ(picturesIn(*page), 0u);

    page->onShow();
    ASSERT_NE(page->getElementPicture(), nullptr);
    EXPECT_EQ(page->getElementPicture()->getElementName(), "Lava");
    EXPECT_EQ(picturesIn(*page), 1u);
    EXPECT_EQ(page->getString("lastElementName", ""), "Lava");
    // The label now holds the finished sentence, which has no %s left, so the format can't be read
    // from it again.
    EXPECT_EQ(sentence(*page), "What if hot rock?") << "the format is kept from the first showing";

    // Queued while the page is still shown; it takes effect with the next onShow and wins over the
    // remembered name.
    queue().addMessage("HINT_ELEMENT", "Steam");
    page->onHide();
    page->onShow();
    EXPECT_EQ(page->getElementName(), "Steam");
    EXPECT_EQ(picturesIn(*page), 1u);
    EXPECT_EQ(sentence(*page), "What if Steam?");
}

TEST_F(HintScreen, WithoutAnyMessageNoPictureAndAnEmptyName)
{
    auto page = shown();
    EXPECT_EQ(page->getElementPicture(), nullptr);
    EXPECT_EQ(picturesIn(*page), 0u);
    EXPECT_EQ(sentence(*page), "What if ?");
}

TEST_F(HintScreen, AFormatThatDoesNotTakeTheNameIsWrittenAsItStands)
{
    // The search is case-sensitive, so it passes the widget name "whatif" and hits the text key; 7
    // is the length of WHAT_IF.
    const std::string broken = std::string(kScreen).replace(std::string(kScreen).find("WHAT_IF"), 7, "BROKEN");
    queue().addMessage("HINT_ELEMENT", "Lava");
    auto page = shown(broken.c_str());
    EXPECT_EQ(sentence(*page), "What if %d?");
}

TEST_F(HintScreen, GlowTurnsOnceIn500Updates)
{
    auto page = shown();
    Widget& glow = *page->findChild("glow");
    for (int i = 0; i < 125; ++i)
        page->update(ZTime::fromMilliseconds(16));
    // One turn in 500 updates is 0.72 degrees each, and 125 of them give 90.
    EXPECT_NEAR(glow.getRotation().degrees(), 90.0f, 0.05f);
    // Longer frames on purpose: the turn goes by the number of updates, not by their time, so 125
    // + 375 still make one full turn.
    for (int i = 0; i < 375; ++i)
        page->update(ZTime::fromMilliseconds(40));
    const float degrees = glow.getRotation().degrees();
    // Rounding may leave the angle just below 360 or just above 0; the smaller distance accepts
    // both.
    EXPECT_NEAR(std::min(degrees, 360.0f - degrees), 0.0f, 0.05f) << degrees;
}

TEST_F(HintScreen, SparksPulseAQuarterPeriodApart)
{
    auto page = shown();
    Widget& e1 = *page->findChild("e1");
    Widget& e2 = *page->findChild("e2");
    page->update(ZTime::fromMilliseconds(300));
    // The scale swings by 0.25 around 0.95, and 300 ms is a quarter period. The first update shows
    // the start of the pulse: e1 is at the middle while e2 is already at its peak of 1.2.
    EXPECT_FLOAT_EQ(e1.getScale().x, 0.95f);
    EXPECT_FLOAT_EQ(e2.getScale().x, 1.2f);
    page->update(ZTime::fromMilliseconds(300));
    EXPECT_FLOAT_EQ(e1.getScale().x, 1.2f);
    EXPECT_NEAR(e2.getScale().x, 0.95f, 1e-6f);
    page->update(ZTime::fromMilliseconds(300));
    page->update(ZTime::fromMilliseconds(300));
    EXPECT_NEAR(e1.getScale().x, 0.7f, 1e-6f) << "the smallest after three quarters of a period";
    // A new showing starts the pulse over.
    page->onHide();
    page->onShow();
    // Even a short first frame gives exactly the middle value, as the pulse starts from zero
    // again.
    page->update(ZTime::fromMilliseconds(16));
    EXPECT_FLOAT_EQ(e1.getScale().x, 0.95f);
}

TEST_F(HintScreen, BackReturnsToThePreviousScreen)
{
    auto page = shown();
    EXPECT_FALSE(page->processCommand("", {}));
    // "share" counts as handled but switches no screen, unlike "back"; an empty command is not
    // handled.
    EXPECT_TRUE(page->processCommand("share", {}));
    EXPECT_TRUE(switchLog.switches.empty());
    EXPECT_TRUE(page->processCommand("back", {}));
    EXPECT_EQ(switchLog.switches, std::vector<std::string>{"back"});
}

TEST_F(HintScreen, DrawsTheElementInFrontOfTheGlow)
{
    queue().addMessage("HINT_ELEMENT", "Lava");
    auto page = shown();
    page->update(ZTime::fromMilliseconds(16));
    host::Pixels pixels = drawn(*page);
    // Lava shares Fire's cell of the test atlas: its key colour in the middle of the picture.
    EXPECT_EQ(rgb(pixels, 32 + 32, 32 + 27), kFireKey);
    EXPECT_GT(count(pixels, 17, 17, 31, 111, kGlow), 500) << "the glow around it";
    // Equal counts mean that no pixel of the key colour lies outside the result's rectangle.
    EXPECT_EQ(count(pixels, 0, 0, 128, 128, kFireKey, 8), count(pixels, 32, 32, 96, 96, kFireKey, 8));

    page->onHide();
    page->onShow();
    pixels = drawn(*page);
    EXPECT_EQ(rgb(pixels, 32 + 32, 32 + 27), kFireKey) << "shown again from the last name";

    // Turned by an eighth: the square glow reaches into its former corners' diagonals.
    for (int i = 0; i < 62; ++i)
        page->update(ZTime::fromMilliseconds(16));
    pixels = drawn(*page);
    // The half diagonal of the glow is 48 * 1.414, about 68, so near 45 degrees its corner reaches
    // x = -4, past the unturned edge at 16.
    EXPECT_GT(count(pixels, 0, 56, 16, 72, kGlow), 20) << "a corner turned out past the left edge";
    // Even the nearest point, (24, 24), is 40 + 40 = 80 from the centre along the axes, beyond the
    // 68 that the turned square covers.
    EXPECT_EQ(count(pixels, 17, 17, 24, 24, kGlow), 0) << "the top left corner turned away";
}

// The landscape play field shows the first hint in the pane "hint1" of its right side, which
// takes the element each time it opens, also when it is open already.
TEST_F(HintScreen, LandscapeHintPaneShowsTheElementEachTimeItOpens)
{
    // The pane is cut out of the real layout file, so the test also fails when that layout loses
    // its hint pane.
    std::ifstream file(VY_RESOURCES_DIR "/aspect/1024x768/layouts/screens/groups_side.xml");
    std::stringstream text;
    text << file.rdbuf();
    TiXmlDocument side;
    side.Parse(text.str().c_str());
    ASSERT_NE(side.RootElement(), nullptr);
    const TiXmlElement* pane = side.RootElement()->FirstChildElement();
    while (pane != nullptr && pane->Attribute("name") != std::string("hint1"))
        pane = pane->NextSiblingElement();
    ASSERT_NE(pane, nullptr);
    TiXmlPrinter printer;
    pane->Accept(&printer);
    auto panes = screen<PaneControllerWidget>(R"(<PaneController width="512" height="576">
      <Widget name="game" width="512" height="576" />)" +
                                              std::string(printer.CStr()) + "</PaneController>");
    panes->onShow();
    auto* hint = dynamic_cast<LayoutHint1*>(panes->findPane("hint1"));
    ASSERT_NE(hint, nullptr);

    for (int i = 0; i < 5; ++i)
        panes->update(ZTime::fromMilliseconds(50));
    // Queued only after the controller was shown, so the name can reach the hint only through the
    // opening of the pane.
    queue().addMessage("HINT_ELEMENT", "Lava");
    panes->showPane("hint1", "crossfade");
    for (int i = 0; i < 20; ++i)
        panes->update(ZTime::fromMilliseconds(50));
    EXPECT_EQ(panes->getCurrentPane(), "hint1");
    EXPECT_EQ(hint->getElementName(), "Lava");
    ASSERT_NE(hint->getElementPicture(), nullptr);
    EXPECT_NE(hint->findChild("glow")->getRotation(), Angle::zero) << "the pane's glow turns";

    queue().addMessage("HINT_ELEMENT", "Steam");
    // The pane is already current here; asking for it again must still take the new message, and
    // one update is enough.
    panes->showPane("hint1", "crossfade");
    panes->update(ZTime::fromMilliseconds(50));
    EXPECT_EQ(hint->getElementName(), "Steam");
    EXPECT_EQ(sentence(*hint), "Make Steam");
}

} // namespace
