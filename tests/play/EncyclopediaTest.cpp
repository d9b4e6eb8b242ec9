// The encyclopedia and the alphabet screens: the random element of each opening, picking
// from the list, the right side with header and quotes, the link and share buttons, the
// share box and what it posts; the portrait alphabet screen's answer and the search panel's
// letter index.
#include "PlayFixture.h"

#include "core/app/CommandHandler.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/Config.h"
#include "core/time/Random.h"
#include "online/UrlTable.h"
#include "play/alphabet/AlphabetWidget.h"
#include "play/alphabet/LayoutAlphabetView.h"
#include "play/alphabet/LayoutAlphabetViewPortrait.h"
#include "play/encyclopedia/LayoutEncyclopedia.h"
#include "play/groups/GroupImage.h"
#include "play/pictures/ElementImage.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/containers/ScrollView.h"
#include "screens/ScreenTypes.h"
#include "screens/ZMessageBox.h"
#include "support/RecordingSocialHandlers.h"

#include <tinyxml.h>

#include <set>

namespace {

using namespace playtest;

// Logs each command as one line, with its parameters joined by spaces: "layout" with the parameter
// "back" becomes "layout back".
class CommandLog : public CommandHandler {
public:
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        std::string line = command;
        for (const std::string& param : params)
            line += " " + param;
        calls.push_back(line);
        return true;
    }
    std::vector<std::string> calls;
};

// "Properties" names a text for Twitter only. The other networks have none, and the share test
// expects the general text for Google+.
constexpr const char* kPageXml = R"(<Widget name="encyclopedia" width="128" height="128">
  <PaneController name="left" width="60" height="128">
    <Widget name="container" width="60" height="128">
      <LayoutAlphabetView name="search_panel" width="60" height="128">
        <Widget name="index" width="60" height="10"><Button name="1" width="10" height="10"/></Widget>
        <AlphabetWidget name="search" y="10" width="60" height="118"/>
      </LayoutAlphabetView>
    </Widget>
  </PaneController>
  <ScrollView name="element_info" x="64" width="64" height="128"/>
  <Properties><Property key="twitter">SHARE_SHORT</Property></Properties>
</Widget>)";

// The page puts its pictures in the two placeholders, where the tests find them as "group" and
// "element". The root's name "top" does not last: in the scroll view this widget is called
// "header".
constexpr const char* kHeaderXml = R"(<Widget name="top" width="64" height="40">
  <Widget name="group_placeholder" width="32" height="32"/>
  <Widget name="element_placeholder" x="32" width="32" height="32"/>
  <Button name="wiki" y="32" width="8" height="8"/>
  <Button name="facebook" x="8" y="32" width="8" height="8"/>
  <Button name="twitter" x="16" y="32" width="8" height="8"/>
  <Button name="googleplus" x="24" y="32" width="8" height="8"/>
  <Button name="win8" x="32" y="32" width="8" height="8"/>
</Widget>)";

// The author stands above the text here on purpose of contrast with the result: the page moves it
// down to 5 below the text and keeps its x of 20.
constexpr const char* kQuoteXml = R"(<Widget name="q" width="64" height="30">
  <Text name="quote" x="2" y="3" width="60" height="10" font="small"/>
  <Text name="author" x="20" y="0" width="40" height="10" font="small"/>
</Widget>)";

// The "left" button answers "YES" and "right" answers "NO". The "element" part starts hidden, and
// the box shows the shared element through it.
constexpr const char* kShareBoxXml = R"(<Dialog name="box" width="100" height="100">
  <Widget name="artifact" width="10" height="10"/>
  <Widget name="element" width="40" height="40" visible="0"><Widget name="element_placeholder"/></Widget>
  <Widget name="message_field"><Text name="message" width="100" height="10" text="MESSAGEBOX_SHARE_ARTIFACT"/></Widget>
  <Button name="facebook_button" width="10" height="10"/>
  <Button name="twitter_button" x="10" width="10" height="10"/>
  <Button name="googleplus_button" x="20" width="10" height="10"/>
  <Button name="winshare_button" x="30" width="10" height="10"/>
  <Button name="left" y="80" width="20" height="20"/>
  <Button name="right" x="80" y="80" width="20" height="20"/>
</Dialog>)";

class Encyclopedia : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        if (IsSkipped())
            return;
        loadAtlas();
        loadGroups();
        loadFonts();
        registerScreenTypes(FactoryRegistry::instance());
        // The two folders make up the start of the paths below, "res/aspect/test/", where the page
        // looks for its header, quote and share box layouts.
        application->setResourceFolder("res");
        application->setAspectFolder("test");
        device->setFile("res/aspect/test/encyclopedia/encyclopedia_header.xml", kHeaderXml);
        device->setFile("res/aspect/test/encyclopedia/encyclopedia_quote.xml", kQuoteXml);
        device->setFile("res/aspect/test/message_box/message_box_share_artifact.xml", kShareBoxXml);
        // The text for "Fire" contains a "|", while the share test expects "Found Fire!" without
        // it.
        useTexts({{"SHARE_SHORT", "Found %s!"}, {"MESSAGE_SHARE_ELEMENT", "I made %s"}, {"Fire", "Fi|re"}});
        // Only Fire has quotes, two of them, so Water can serve as the element without any.
        device->setFile("loc/EN/quotes.txt", "Fire,\"Sparks first.\",Smith\nFire,\"Then warmth.\",Cook\n");
        application->quotes().loadQuotes("loc/EN/quotes.txt", charset, false);
        // "a" is current and unlocked; "b" is unlocked and has Steam opened too; "c" is locked.
        startWorld({gameflow::PackageText("a", "unlocked=\"1\""), gameflow::PackageText("b", "unlocked=\"1\""),
                    gameflow::PackageText("c", "unlocked=\"0\"")});
        // Steam is opened in a game that is unlocked but not current, so the list has to merge the
        // games to show it. Lava is opened in the locked game and must not appear.
        game("b").openElement("Steam", 0, false);
        game("c").openElement("Lava", 0, false);
        // All three animations write to the same log, so one pick adds three lines to it.
        for (const char* handler : {"move_it_left", "show_button_that_goes_left", "hide_button_that_goes_back"})
            CommandHandlerRegistry::instance().registerHandler(handler, &played);
        page = makePage();
        widgets.currentLayout = page.get();
    }
    void TearDown() override
    {
        // The widgets hold a plain pointer to the page, so it is cleared before the page is
        // destroyed.
        widgets.currentLayout = nullptr;
        page.reset();
        // The registry was given the address of the log, which is a member of this fixture, so the
        // handlers are taken out before the fixture goes.
        for (const char* handler : {"move_it_left", "show_button_that_goes_left", "hide_button_that_goes_back"})
            CommandHandlerRegistry::instance().unregisterHandler(handler, &played);
        PlayTest::TearDown();
    }

    // Only loads the layout and does not show it, so a test can still change texts, configuration
    // or the random seed before the first onShow().
    static std::unique_ptr<LayoutEncyclopedia> makePage()
    {
        TiXmlDocument document;
        document.Parse(kPageXml);
        auto made = std::make_unique<LayoutEncyclopedia>();
        made->loadFromXml("aspect/test/layouts/encyclopedia.xml", document.RootElement());
        return made;
    }

    // Finds the list's own picture of an element. It returns a value, so it cannot use ASSERT
    // macros: a missing line records a failure and gives null.
    ElementImage* line(const std::string& name)
    {
        for (ElementImage* picture : page->getList()->getPictures())
            if (picture->getElementName() == name)
                return picture;
        ADD_FAILURE() << "no line " << name;
        return nullptr;
    }
    // Calls the page as the list's picture would. The point is relative to the picture's corner,
    // so the default (5, 5) lies right of and below it, and a negative value lies left of or above
    // it.
    void release(ElementImage* picture, float x = 5, float y = 5) { page->elementTouchUp(picture, ofPoint(x, y, 0)); }
    ScrollView& info() { return *dynamic_cast<ScrollView*>(page->findChild("element_info", true)); }
    // The element picture of the header on the right.
    std::string shownElement()
    {
        // Gives an empty string when the right side shows no element picture.
        auto* picture = dynamic_cast<ElementImage*>(info().findChild("element", true));
        return picture != nullptr ? picture->getElementName() : "";
    }
    ZButton* button(const std::string& name) { return dynamic_cast<ZButton*>(info().findChild(name, true)); }
    // The toggles are looked up in the share box, not on the right side of the page, where the
    // buttons that open the box are.
    ZButton* toggle(const std::string& name)
    {
        return dynamic_cast<ZButton*>(page->getShareBox()->findChild(name, true));
    }
    // Runs the page's dialog queue until it has nothing to do.
    void settle()
    {
        // 120 steps of 50 ms make 6 seconds of page time without any real waiting.
        for (int i = 0; i < 120; ++i)
            page->update(ZTime::fromMilliseconds(50));
    }

    CommandLog played;
    testsupport::RecordingSocialHandlers social;
    std::unique_ptr<LayoutEncyclopedia> page;
};

// The list holds the opened elements of the unlocked games, merged; each opening shows an
// element picked anew, and over several openings every line comes up, the last included.
TEST_F(Encyclopedia, EachOpeningPicksAnew)
{
    std::set<std::string> shown;
    // Fixed seeds make the picks the same in every run. Forty openings for five lines leave room
    // for each line to come up, and the set drops the repeats.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Random::seed(seed);
        page->onShow();
        ASSERT_NE(page->getCurrentPicture(), nullptr);
        // The random element is shown through a picture that belongs to the page. After a pick
        // from the list the current picture is the list's own, and this becomes false.
        EXPECT_TRUE(page->ownsCurrentPicture());
        EXPECT_EQ(shownElement(), page->getCurrentPicture()->getElementName());
        shown.insert(shownElement());
        page->onHide();
        EXPECT_EQ(page->getCurrentPicture(), nullptr) << "hiding forgets the element";
    }
    // Steam comes from the second unlocked game. Lava is missing because its game is locked.
    EXPECT_EQ(shown, (std::set<std::string>{"Air", "Earth", "Fire", "Steam", "Water"}));
    EXPECT_EQ(listEncyclopediaElements(*flow), shown);
}

// Picking a line replaces the page's own picture; the next pick moves the mark; the three
// animations are told each time.
TEST_F(Encyclopedia, PickingMovesTheMark)
{
    page->onShow();
    ElementImage* fire = line("Fire");
    ElementImage* steam = line("Steam");
    // After this the page only points to the line's picture, which the list keeps owning, so the
    // mark set on it is visible in the list.
    release(fire);
    EXPECT_FALSE(page->ownsCurrentPicture());
    EXPECT_EQ(page->getCurrentPicture(), fire);
    EXPECT_TRUE(fire->isSelected());
    EXPECT_EQ(shownElement(), "Fire");
    release(steam);
    EXPECT_FALSE(fire->isSelected());
    EXPECT_TRUE(steam->isSelected());
    EXPECT_EQ(shownElement(), "Steam");
    // The group of an element the current game has not opened comes from the game that has.
    auto* group = dynamic_cast<GroupImage*>(info().findChild("group", true));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getGroupName(), "Mix");
    // Two picks with three animations each give six entries. Showing the page adds none.
    EXPECT_EQ(played.calls, std::vector<std::string>(6, "play"));
}

// A release that ends left of or above the picture changes nothing.
TEST_F(Encyclopedia, ReleaseLeftOrAboveDoesNothing)
{
    page->onShow();
    BaseElementImage* before = page->getCurrentPicture();
    const std::string shown = shownElement();
    // The opening picks at random, so the test takes a line that is surely not the one shown:
    // Water when Air is up, otherwise Air.
    ElementImage* other = line(shown == "Air" ? "Water" : "Air");
    release(other, -1, 5);
    // Each axis is tried alone, and half a unit above the picture is already outside.
    release(other, 5, -0.5f);
    EXPECT_EQ(page->getCurrentPicture(), before);
    EXPECT_FALSE(other->isSelected());
    EXPECT_EQ(shownElement(), shown);
    EXPECT_TRUE(played.calls.empty());
}

// The header first, then the element's quotes in file order, each author 5 below its text;
// an element without quotes shows the header alone.
TEST_F(Encyclopedia, HeaderAndQuotes)
{
    page->onShow();
    release(line("Fire"));
    // Bound to the content of this pick only. After the next pick the test asks for the content
    // again.
    const std::vector<Widget*>& content = info().getContent()->getChildren();
    ASSERT_EQ(content.size(), 3u);
    EXPECT_EQ(content[0]->getName(), "header");
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(content[i]->getName(), "quote");
        // "quote" is both the name the page gives the whole entry and the name of the text inside
        // it. The search starts at the entry's children, so it finds the label.
        auto* text = dynamic_cast<Label*>(content[i]->findChild("quote"));
        auto* author = dynamic_cast<Label*>(content[i]->findChild("author"));
        ASSERT_NE(text, nullptr);
        ASSERT_NE(author, nullptr);
        EXPECT_EQ(text->getText(), i == 1 ? "Sparks first." : "Then warmth.");
        EXPECT_EQ(author->getText(), i == 1 ? "Smith" : "Cook");
        // The position follows the height the text has on the page, not the author's y of 0 in the
        // layout.
        EXPECT_FLOAT_EQ(author->getRect().y, text->getRect().y + text->getRect().height + 5.0f);
        EXPECT_FLOAT_EQ(author->getRect().x, 20.0f);
    }
    release(line("Water"));
    ASSERT_EQ(info().getContent()->getChildren().size(), 1u);
    EXPECT_EQ(shownElement(), "Water");
}

// "social_net_config_hidden" hides every social button and the link; "options_kids_safe"
// the link alone.
TEST_F(Encyclopedia, ConfigurationHidesButtons)
{
    device->twitterSupport = true;
    struct Case {
        const char* hidden;
        const char* kidsSafe;
        bool wiki;
        bool facebook;
        bool twitter;
    };
    // "2" hides the buttons too, so a value other than "1" has to count as hidden.
    for (const Case& c :
         {Case{"0", "0", true, true, true}, Case{"2", "0", false, false, false}, Case{"0", "1", false, true, true}}) {
        config().setString("social_net_config_hidden", c.hidden);
        config().setString("options_kids_safe", c.kidsSafe);
        // The same page is shown anew for each case, so the configuration must take effect on
        // every showing and not just when the layout is loaded.
        page->onShow();
        EXPECT_EQ(button("wiki")->isVisible(), c.wiki) << c.hidden << c.kidsSafe;
        EXPECT_EQ(button("facebook")->isVisible(), c.facebook) << c.hidden << c.kidsSafe;
        EXPECT_EQ(button("twitter")->isVisible(), c.twitter) << c.hidden << c.kidsSafe;
        // These two stay hidden in all three cases, even when the configuration hides nothing.
        EXPECT_FALSE(button("googleplus")->isVisible());
        EXPECT_FALSE(button("win8")->isVisible());
        page->onHide();
    }
}

// The box opened from "twitter" starts with its toggle on though Twitter is not connected
// (Facebook is); "NO" posts nothing; "YES" posts once per toggle that is "ON", each message
// through the page's text for the network.
TEST_F(Encyclopedia, ShareBox)
{
    // Only Facebook is connected, so its toggle starts on in both openings, while Twitter's is on
    // only when the box was opened from the Twitter button.
    social.connected = {"facebook"};
    page->onShow();
    release(line("Fire"));
    button("twitter")->setVisible(true);
    page->onButtonClicked(button("twitter"));
    // The box comes up through the page's dialog queue, so the page has to be updated before the
    // toggles are checked.
    settle();
    EXPECT_EQ(toggle("twitter_button")->getState(), "ON");
    EXPECT_EQ(toggle("facebook_button")->getState(), "ON");
    EXPECT_EQ(toggle("googleplus_button")->getState(), "OFF");
    EXPECT_EQ(toggle("winshare_button")->getState(), "OFF");
    auto* preview = dynamic_cast<ElementImage*>(page->getShareBox()->findChild("element_template", true));
    ASSERT_NE(preview, nullptr) << "the box shows the element";
    EXPECT_EQ(preview->getElementName(), "Fire");
    ZMessageBox* box = page->getShareBox();
    // Answers "NO". The same box object is used again for the second opening, so the pointer is
    // kept.
    box->onButtonClicked(box->getButton("right"));
    settle();
    EXPECT_TRUE(social.started.empty()) << "\"NO\" posts nothing";
    // Closing the box removes the preview, so the next opening does not find an old one.
    EXPECT_EQ(box->findChild("element_template", true), nullptr);

    page->onButtonClicked(button("facebook"));
    settle();
    // Twitter was on in the first opening. The toggles are set anew each time, and now Twitter is
    // neither connected nor the button clicked.
    EXPECT_EQ(toggle("twitter_button")->getState(), "OFF");
    // Each click flips one toggle: Facebook goes from on to off, Twitter and Google+ from off to
    // on. That leaves two posts, and neither goes to the connected network.
    page->onButtonClicked(toggle("facebook_button"));
    page->onButtonClicked(toggle("twitter_button"));
    page->onButtonClicked(toggle("googleplus_button"));
    EXPECT_EQ(toggle("facebook_button")->getState(), "OFF");
    box->onButtonClicked(box->getButton("left"));
    settle();
    ASSERT_EQ(social.started.size(), 2u);
    EXPECT_EQ(social.started[0].network, "twitter");
    EXPECT_EQ(social.started[0].text, "Found Fire!");
    EXPECT_EQ(social.started[1].network, "googleplus");
    EXPECT_EQ(social.started[1].text, "I made Fire");
    for (const ShareInfo& post : social.started) {
        EXPECT_EQ(post.picture, SocialShareHelper::instance().elementIconUrl("Fire"));
        EXPECT_EQ(post.link, buildSharePostUrl());
        EXPECT_EQ(post.action, "share");
    }
}

// A text for the network that asks for more than the element name posts with the extra
// conversion left as it stands.
TEST_F(Encyclopedia, ShareMessageGoesThroughTheCheckedFormatter)
{
    // There is one value, the element name, for three conversions. The first "%s" becomes "Air";
    // "%d" and the second "%s" stay as characters. A plain printf would read arguments that were
    // never passed, which is undefined.
    useTexts({{"SHARE_SHORT", "%s made %d times %s"}});
    page->onShow();
    release(line("Air"));
    // Posts directly, without the share box, so no settle() is needed before the check.
    page->shareTo("twitter");
    ASSERT_EQ(social.started.size(), 1u);
    EXPECT_EQ(social.started[0].text, "Air made %d times %s");
}

// A layout without the list shows nothing and picks nothing.
TEST_F(Encyclopedia, MissingListShowsNothing)
{
    TiXmlDocument document;
    document.Parse(R"(<Widget><ScrollView name="element_info" width="64" height="64"/></Widget>)");
    LayoutEncyclopedia bare;
    bare.loadFromXml("aspect/test/layouts/bare.xml", document.RootElement());
    // With no list there is nothing to pick from, so showing the page must get by with a null list
    // and leave the current picture null.
    bare.onShow();
    EXPECT_EQ(bare.getCurrentPicture(), nullptr);
    EXPECT_EQ(bare.getList(), nullptr);
}

class AlphabetScreens : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        if (IsSkipped())
            return;
        loadAtlas();
        // The log stands in for the application, so the test can see the "layout back" the screen
        // sends.
        CommandHandlerRegistry::instance().registerHandler("", &application_);
    }
    void TearDown() override
    {
        CommandHandlerRegistry::instance().unregisterHandler("", &application_);
        // The search panel test points this at a screen on its own stack. If an ASSERT ends that
        // test early, its own reset is never reached and this one clears the pointer.
        widgets.currentLayout = nullptr;
        PlayTest::TearDown();
    }
    CommandLog application_;
};

// "selectElement" leaves the element for the play screen and goes back; without a
// parameter it only goes back.
TEST_F(AlphabetScreens, SelectElementGoesBack)
{
    LayoutAlphabetViewPortrait screen;
    EXPECT_TRUE(screen.processCommand("selectElement", {}));
    // Without a parameter no message is queued, yet the command is still handled and the screen
    // still goes back.
    EXPECT_FALSE(screens.queue.hasMessages("SELECT_ELEMENT"));
    EXPECT_EQ(application_.calls, std::vector<std::string>{"layout back"});
    EXPECT_TRUE(screen.processCommand("selectElement", {"Fire"}));
    EXPECT_EQ(screens.queue.takeMessage("SELECT_ELEMENT"), "Fire");
    EXPECT_EQ(application_.calls.size(), 2u);
    // An unknown command is reported as not handled, even when it has a parameter.
    EXPECT_FALSE(screen.processCommand("something", {"Fire"}));
}

// The search panel attaches its index when the language sorts by letters and hides it on
// every showing otherwise; the screen's "game" becomes the list's delegate.
TEST_F(AlphabetScreens, SearchPanelIndexAndDelegate)
{
    // Plays the part of the screen's "game" widget: it is a widget, to be found by name, and a
    // delegate, to receive the touches. It counts the releases that reach it.
    struct Field : Widget, ElementImageDelegate {
        Field() : Widget("game") { }
        void elementTouchDown(BaseElementImage*, const ofPoint&) override { }
        void elementTouchMoved(BaseElementImage*, const ofPoint&) override { }
        void elementTouchUp(BaseElementImage*, const ofPoint&) override { ++ups; }
        int ups = 0;
    };
    for (bool lexical : {true, false}) {
        useTexts({}, lexical ? R"(<Alphabet lexical_order="true"/>)" : R"(<Alphabet lexical_order="false"/>)");
        Widget screen("screen");
        auto* field = static_cast<Field*>(screen.addOwnedChild(std::make_unique<Field>()));
        auto* panel = static_cast<LayoutAlphabetView*>(screen.addOwnedChild(std::make_unique<LayoutAlphabetView>()));
        auto* index = panel->addOwnedChild(std::make_unique<Widget>("index"));
        auto list = std::make_unique<AlphabetWidget>();
        list->setName("search");
        list->setRect(ofRectangle(0, 0, 100, 100));
        auto* search = static_cast<AlphabetWidget*>(panel->addOwnedChild(std::move(list)));
        // Set before the panel is shown, because showing it is what connects the list to the
        // "game" widget of the screen.
        widgets.currentLayout = &screen;
        for (int showing = 0; showing < 2; ++showing) {
            // Made visible before each showing, so the second round proves that the panel hides
            // the index again and does not rely on the first time.
            index->setVisible(true);
            panel->onShow();
            EXPECT_EQ(index->isVisible(), lexical) << lexical << showing;
            // The list gets the index as its tab bar only when the language sorts by letters;
            // otherwise it has none.
            EXPECT_EQ(search->getTabBar(), lexical ? index : nullptr) << lexical;
        }
        // The list takes its elements from the opened games, so the world has to exist before the
        // list itself is shown.
        startWorld();
        search->onShow();
        ASSERT_FALSE(search->getPictures().empty());
        ElementImage* picture = search->getPictures().front();
        // A press has to be accepted first; the release that follows then reaches the delegate
        // exactly once.
        ASSERT_TRUE(picture->touchDown(ofPoint(5, 5, 0)));
        picture->touchUp(ofPoint(5, 5, 0));
        EXPECT_EQ(field->ups, 1);
        // The screen is destroyed at the end of this round and the world just below, so the plain
        // pointers to both are cleared before the next round builds new ones.
        widgets.currentLayout = nullptr;
        flow.reset();
        widgets.flow = nullptr;
    }
}

} // namespace
