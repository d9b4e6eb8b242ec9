/*
 * Tests the credits screen, which cycles through a reaction slide and a page slide for each
 * credit, and the reader that turns the credits XML into records. The fixture puts page layouts
 * into the fake device, and a test adds the credits file before opening the screen, because the
 * file is read when the screen is shown. Time passes only through update calls, so a slide change
 * is observed by stepping frames and asking what the stage shows. The reader tests at the end need
 * no screen and pass the text in directly.
 */
#include "OptionsFixture.h"

#include "render/widgets/Label.h"
#include "screens/options/CreditsReaction.h"
#include "screens/options/CreditsReader.h"
#include "screens/options/CreditsStage.h"
#include "screens/options/LayoutCredits.h"

#include <algorithm>
#include <filesystem>

using namespace screentest;

namespace {

// The number of names per credit, two and one, matches the labels that SetUp gives to p1.xml and
// p2.xml.
constexpr char kTwoCredits[] = R"(<Credits>
  <Credit title="T1" xml="credits/p1.xml" e1="Fire" e2="Water"><Name value="N1" /><Name value="N2" /></Credit>
  <Credit title="T2" xml="credits/p2.xml" e1="Earth" e2="Air"><Name value="M1" /></Credit>
</Credits>)";

class CreditsScreen : public OptionsFixture {
protected:
    // The base comes first, since page uses the device and application inherited from it. No
    // credits file is written here: tests add their own, and one relies on its absence.
    void SetUp() override
    {
        OptionsFixture::SetUp();
        page("p1.xml", 2);
        page("p2.xml", 1);
    }
    // Labels are numbered from 1, and the screen puts a credit's names into "name1", "name2" and
    // so on.
    void page(const std::string& name, int labels)
    {
        std::string xml = "<Widget name=\"" + name + "\">";
        for (int k = 1; k <= labels; ++k)
            xml += "<Text name=\"name" + std::to_string(k) + "\" width=\"100\" height=\"20\" />";
        device->setFile(application.aspectPath("credits/" + name), xml + "</Widget>");
    }
    // The list lies in the resource folder, while the pages it names lie in the aspect folder.
    void credits(const std::string& text) { device->setFile(application.resourcePath("credits/credits.xml"), text); }
    LayoutCredits* openCredits() { return open<LayoutCredits>("Credits"); }

    // What the stage shows: "reaction Fire+Water" or "page T1".
    static std::string showing(LayoutCredits* screen)
    {
        // Without a current slide both casts give null, and the answer is "nothing".
        Credits::Base* slide = screen->getCurrentSlide();
        if (auto* reaction = dynamic_cast<Credits::Reaction*>(slide))
            return "reaction " + reaction->getFirstElement() + "+" + reaction->getSecondElement();
        if (auto* stage = dynamic_cast<Credits::Stage*>(slide))
            return "page " + stage->getTitle();
        return "nothing";
    }
    // Steps in whole frames of 100 ms and rounds up: 1100 ms make 11 updates, 250 ms would make 3.
    static void run(LayoutCredits* screen, double ms)
    {
        for (double t = 0.0; t < ms; t += 100.0)
            screen->update(ZTime::fromMilliseconds(100.0));
    }
    static void tapStage(LayoutCredits* screen)
    {
        const ofRectangle& stage = screen->findChild("stage")->getRect();
        const ofPoint inside(stage.x + 10.0f, stage.y + 10.0f);
        // A failed ASSERT leaves only this helper, not the calling test; the touchUp is then
        // skipped.
        ASSERT_TRUE(screen->touchDown(inside));
        screen->touchUp(inside);
    }
};

TEST_F(CreditsScreen, TwoCreditsCycleReactionPageReactionPage)
{
    credits(kTwoCredits);
    LayoutCredits* screen = openCredits();
    // Two credits with a reaction and a page each.
    ASSERT_EQ(screen->getSlides().size(), 4u);
    // Frames of 0.1 s: each slide and the time it came.
    std::vector<std::string> seen = {"0 " + showing(screen)};
    // Runs just past 11900 ms so that the return from the last slide to the first is seen as well.
    for (int ms = 100; ms <= 12000; ms += 100) {
        const std::string before = showing(screen);
        screen->update(ZTime::fromMilliseconds(100.0));
        if (showing(screen) != before)
            seen.push_back(std::to_string(ms) + " " + showing(screen));
    }
    // A reaction lasts 1 s, a page 5 s; a slide's first update comes with the frame that
    // shows it.
    EXPECT_EQ(seen, (std::vector<std::string>{"0 reaction Fire+Water", "1000 page T1", "6000 reaction Earth+Air",
                                              "6900 page T2", "11900 reaction Fire+Water"}));
    // Matches the three reactions seen, at 0, 6000 and 11900 ms. The pages come without the sound.
    EXPECT_EQ(std::count(fakes.calls.begin(), fakes.calls.end(), "play credits_screen_whoosh"), 3);
}

TEST_F(CreditsScreen, APageShowsItsNamesAsTextKeys)
{
    credits(kTwoCredits);
    LayoutCredits* screen = openCredits();
    // The page is due at 1000 ms, so 1100 lies one frame inside it.
    run(screen, 1100.0);
    ASSERT_EQ(showing(screen), "page T1");
    auto* first = dynamic_cast<Label*>(screen->getCurrentSlide()->findChild("name1", true));
    auto* second = dynamic_cast<Label*>(screen->getCurrentSlide()->findChild("name2", true));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getText(), "N1");
    EXPECT_TRUE(first->isTextKey());
    EXPECT_EQ(second->getText(), "N2");
}

// The tap only marks the slide as finished. The change waits for the next update, where a frame of
// 16 ms is enough although the page would have lasted 5 s.
TEST_F(CreditsScreen, ATapEndsTheSlideAndTheNextUpdateMovesOn)
{
    credits(kTwoCredits);
    LayoutCredits* screen = openCredits();
    run(screen, 1100.0);
    ASSERT_EQ(showing(screen), "page T1");
    tapStage(screen);
    EXPECT_EQ(showing(screen), "page T1");
    screen->update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(showing(screen), "reaction Earth+Air");
}

TEST_F(CreditsScreen, OneCreditLoopsBetweenItsTwoSlides)
{
    credits(R"(<Credits><Credit title="T" xml="credits/p1.xml" e1="A" e2="B"><Name value="N" /></Credit></Credits>)");
    LayoutCredits* screen = openCredits();
    ASSERT_EQ(screen->getSlides().size(), 2u);
    // The screen keeps both slides for its lifetime, so these pointers stay valid while a slide is
    // off the stage. Leaving the stage only takes away its parent.
    Credits::Base* reaction = screen->getSlides()[0].get();
    Credits::Base* page = screen->getSlides()[1].get();
    run(screen, 1100.0);
    EXPECT_EQ(screen->getCurrentSlide(), page);
    EXPECT_EQ(reaction->getParent(), nullptr);
    run(screen, 5000.0);
    EXPECT_EQ(screen->getCurrentSlide(), reaction);
    EXPECT_EQ(page->getParent(), nullptr);
    // The page was hidden: its resources went.
    EXPECT_TRUE(page->areResourcesUnloaded());
}

TEST_F(CreditsScreen, TheReactionFliesTwoPicturesFromOutsideTheFieldIntoIt)
{
    credits(kTwoCredits);
    // The picture size has to be set before the show, because the starting positions are computed
    // from it there.
    fakes.elementWidth = 60.0f;
    fakes.elementHeight = 40.0f;
    // Shown, not yet updated: the pictures stand where the flight begins.
    auto* screen = dynamic_cast<LayoutCredits*>(layouts.acquire("Credits"));
    widgets.currentLayout = screen;
    screen->onShow();
    auto* reaction = dynamic_cast<Credits::Reaction*>(screen->getCurrentSlide());
    ASSERT_NE(reaction, nullptr);
    const ofRectangle field = screen->findChild("stage")->findChild("field")->getRect();
    ASSERT_NE(reaction->getFirstPicture(), nullptr);
    // Centred vertically in the field, then raised by 20. A field with y 100 and height 200 would
    // give 100 + 80 - 20 = 160.
    const float y = field.y + (field.height - 40.0f) / 2.0f - 20.0f;
    // The first picture touches the field's left edge from outside, hence minus its own width of
    // 60; the second begins exactly at the right edge.
    EXPECT_EQ(reaction->getFirstPicture()->getRect(), ofRectangle(field.x - 60.0f, y, 60.0f, 40.0f));
    EXPECT_EQ(reaction->getSecondPicture()->getRect(), ofRectangle(field.x + field.width, y, 60.0f, 40.0f));
    EXPECT_EQ(reaction->getFirstPicture()->getString("element", ""), "Fire");
    run(screen, 1100.0);
    // Leaving the reaction deleted its pictures.
    EXPECT_EQ(reaction->getFirstPicture(), nullptr);
    EXPECT_TRUE(reaction->getChildren().empty());
}

// The length of a reaction must not depend on its pictures: at 900 ms it is still shown, at 1100
// ms the page has come.
TEST_F(CreditsScreen, WithoutElementPicturesTheReactionStillTakesItsSecond)
{
    credits(kTwoCredits);
    fakes.pictures = false;
    LayoutCredits* screen = openCredits();
    run(screen, 900.0);
    EXPECT_EQ(showing(screen), "reaction Fire+Water");
    run(screen, 200.0);
    EXPECT_EQ(showing(screen), "page T1");
}

TEST_F(CreditsScreen, TheElementsAndTheAtlasLoadOnce)
{
    credits(kTwoCredits);
    device->setFile(application.aspectPath("credits/elements.xml"),
                    "<Elements><Element group=\"G\">Water</Element><Element group=\"G\">Book</Element></Elements>");
    LayoutCredits* screen = openCredits();
    EXPECT_EQ(screen->getCreditElements().getElements().size(), 2u);
    // The atlas has to be loaded before an element is looked up in it. Book is looked up first
    // although Water precedes it in the file.
    EXPECT_EQ(fakes.calls[0], "atlas " + application.imageSetPath("elements/elements.xml", 0));
    EXPECT_EQ(fakes.calls[1], "look up Book");
    screen->onHide();
    // Emptied so that the count below covers the second show alone.
    fakes.calls.clear();
    screen->onShow();
    EXPECT_EQ(std::count_if(fakes.calls.begin(), fakes.calls.end(),
                            [](const std::string& call) { return call.starts_with("atlas"); }),
              0);
}

TEST_F(CreditsScreen, ProductLineFeedbackAndAMissingFile)
{
    device->version = "2.5";
    device->udid = "uuid-1";
    // No credits file exists yet. The screen must still open, and survive more updates than a full
    // reaction and page would take.
    LayoutCredits* screen = openCredits();
    EXPECT_EQ(showing(screen), "nothing");
    run(screen, 7000.0);
    auto* line = dynamic_cast<Label*>(screen->findChild("product_id", true));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getText(), "2.5/" + device->getRevision() + "/vo/LINUX/sandbox/uuid-1");
    EXPECT_FALSE(line->isTextKey());
    // Six parts make five slashes, so no part may contain a slash itself.
    EXPECT_EQ(std::count(line->getText().begin(), line->getText().end(), '/'), 5);

    // The query is set before the click, since the address is put together then: the configured
    // support address, a question mark and this text.
    fakes.query = "udid=uuid-1&version=2.5";
    click(screen, "feedback_please");
    ASSERT_EQ(device->openedUrls.size(), 1u);
    EXPECT_EQ(device->openedUrls[0], config().getString("support_url") + "?udid=uuid-1&version=2.5");

    // The file read at the next show once it exists.
    screen->onHide();
    credits(kTwoCredits);
    screen->onShow();
    EXPECT_EQ(showing(screen), "reaction Fire+Water");
}

TEST(CreditsReader, SkipsCreditsThatAreOffOrIncomplete)
{
    // A credit is kept only with a title, an xml, both elements and at least one name, and with a
    // create_if, where given, that holds. A missing attribute counts like an empty one, and a
    // condition that does not parse drops the credit.
    struct Case {
        const char* credit;
        bool kept;
    };
    const Case cases[] = {
        {R"(<Credit title="T" xml="x.xml" e1="A" e2="B"><Name value="N"/></Credit>)", true},
        {R"(<Credit create_if="1 == 1" title="T" xml="x.xml" e1="A" e2="B"><Name value="N"/></Credit>)", true},
        {R"(<Credit create_if="1 == 2" title="T" xml="x.xml" e1="A" e2="B"><Name value="N"/></Credit>)", false},
        {R"(<Credit create_if="( 1 == 1" title="T" xml="x.xml" e1="A" e2="B"><Name value="N"/></Credit>)", false},
        {R"(<Credit title="T" xml="x.xml" e1="A" e2=""><Name value="N"/></Credit>)", false},
        {R"(<Credit title="T" xml="x.xml" e1="A"><Name value="N"/></Credit>)", false},
        {R"(<Credit title="" xml="x.xml" e1="A" e2="B"><Name value="N"/></Credit>)", false},
        {R"(<Credit title="T" e1="A" e2="B"><Name value="N"/></Credit>)", false},
        {R"(<Credit title="T" xml="x.xml" e1="A" e2="B"></Credit>)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credit);
        const std::string text = std::string("<Credits>") + c.credit + "</Credits>";
        const std::vector<CreditRecord> read = readCredits(text, "test.xml");
        EXPECT_EQ(read.size(), c.kept ? 1u : 0u);
    }
    // Uses the first two rows because both are kept; reordering the table would break this check.
    const std::vector<CreditRecord> both =
        readCredits(std::string("<Credits>") + cases[0].credit + cases[1].credit + "</Credits>", "test.xml");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], (CreditRecord{"x.xml", "T", "A", "B", {"N"}}));
    // Well-formed XML with a different root gives an empty list, just like text that cannot be
    // parsed.
    for (const char* broken : {"", "<Credits>", "<Other/>", "not xml at all"})
        EXPECT_TRUE(readCredits(broken, "test.xml").empty()) << broken;
}

TEST(CreditsReader, OurCreditsFileHasItsPagesAndNames)
{
    const std::vector<CreditRecord> ours =
        readCredits(testsupport::readFileBytes(testsupport::resourcesDir() / "credits" / "credits.xml"), "ours");
    // Tied to the real credits file: adding or removing a credit there means changing this number.
    // The loop then requires the page layout of each credit to exist in the aspect folder.
    ASSERT_EQ(ours.size(), 3u);
    for (const CreditRecord& credit : ours)
        EXPECT_TRUE(std::filesystem::exists(testsupport::resourcesDir() / "aspect" / "1024x768" / credit.xml))
            << credit.xml;
}

} // namespace
