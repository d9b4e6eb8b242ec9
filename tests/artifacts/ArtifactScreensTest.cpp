// The artifacts menu and the description screen, built from layout XML and driven as the
// game drives them: shown, tapped, told commands.
#include "../progress/ProgressFixture.h"

#include "artifacts/ArtifactMng.h"
#include "artifacts/ArtifactsDesc.h"
#include "artifacts/ArtifactsMenu.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/ConfigKeys.h"
#include "core/events/MessageQueue.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "play/pictures/BaseElementImage.h"
#include "play/slots/ElementSlot.h"
#include "promo/ArtefactPromoWidget.h"
#include "promo/PromoManager.h"
#include "render/widgets/ZButton.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using Params = std::vector<std::string>;

// Records the commands sent to one handler name.
class Handler : public CommandHandler {
public:
    // Registers itself under the name as soon as it is made, so commands sent to that name are
    // recorded from then on.
    explicit Handler(std::string name) : m_name(std::move(name))
    {
        CommandHandlerRegistry::instance().registerHandler(m_name, this);
    }
    // The registry was given a plain pointer to this object, so the entry has to go before the
    // object does.
    ~Handler() override { CommandHandlerRegistry::instance().unregisterHandler(m_name, this); }
    bool processCommand(const std::string& command, const Params& params) override
    {
        // Joins the command and its parameters with bars, so that a test can compare one string:
        // "on_right" with "ArtifactsDesc" and "right" becomes "on_right|ArtifactsDesc|right".
        std::string line = command;
        for (const std::string& param : params)
            line += "|" + param;
        lines.push_back(line);
        return true;
    }
    std::vector<std::string> lines;

private:
    std::string m_name;
};

// The aspect of the screens, the screen changes asked for and the current screen's name.
class Screens : public ScreenServices {
public:
    // Loads the aspect first and makes itself the current services afterwards, so a screen that
    // asks for them finds the aspect already set.
    explicit Screens(bool landscape)
    {
        (void)layouts.loadConfigText(landscape ? "<Layouts aspect=\"landscape\"/>" : "<Layouts aspect=\"portrait\"/>");
        setScreenServices(this);
    }
    // Sets null rather than the services that were there before, so two of these must not be alive
    // at once.
    ~Screens() override { setScreenServices(nullptr); }
    LayoutManager* layoutManager() override { return &layouts; }
    // Notes the wish and changes nothing: currentLayoutName goes on giving what the test has put
    // in current.
    void changeLayout(const std::string& name, const std::string& transition) override { changes.push_back(name); }
    std::string currentLayoutName() override { return current; }

    LayoutManager layouts;
    std::vector<std::string> changes;
    std::string current;
};

// One cell of the menu, with the three parts that the menu shows or hides by the artifact's state.
std::string button(const std::string& name)
{
    return "<Button name=\"" + name +
           "\"><Image name=\"artifact\"/><Text name=\"name\"/><Image name=\"lock\"/></Button>";
}

// The buttons are split into two halves, so that a description pane can cover one while the other
// stays in use. The first place where two Widget ends meet is the end of "group_right", and tests
// use that spot to insert further buttons.
const std::string kLandscapeMenu = "<ArtifactsMenu name=\"menu\"><Widget name=\"artifacts\">"
                                   "<Widget name=\"group_left\">" +
                                   button("b1") + button("b2") + "</Widget><Widget name=\"group_right\">" +
                                   button("b3") + button("b4") +
                                   "</Widget></Widget><Widget name=\"left\"/><Widget name=\"right\"/></ArtifactsMenu>";
// One scrolling row without halves: nothing here can be covered by a pane, and the description
// opens as a screen of its own.
const std::string kPortraitMenu = "<ArtifactsMenu name=\"menu\"><ScrollView name=\"artifacts\"><Widget name=\"row\">" +
                                  button("b1") + button("b2") + button("b3") + button("b4") +
                                  "</Widget></ScrollView></ArtifactsMenu>";

// "b" (sort index 1) and "c" (2) opened, "a" (3) available, "d" (4) locked behind an element
// no one has beside one that is found, the promotion entry last.
const char* const kCatalogue = R"(<Artifacts>
<Artifact id="a"><SortIndex>3</SortIndex></Artifact>
<Artifact id="b"><Name>ART_B</Name><Desc>ART_B_DESC</Desc><Elements>Fire, Water, Earth</Elements><SortIndex>1</SortIndex></Artifact>
<Artifact id="c"><SortIndex>2</SortIndex></Artifact>
<Artifact id="d"><Name>ART_D</Name><Enigma>ART_D_RIDDLE</Enigma><Elements>Fire, Unicorn</Elements><SortIndex>4</SortIndex></Artifact>
<Artifact id="artifact_promo"><SortIndex>5</SortIndex></Artifact>
</Artifacts>)";

// Puts a menu or description built from layout XML on top of a running game and a filled
// catalogue. A test makes its Screens first, then the widget, then calls onShow, which reads the
// aspect and any waiting messages. Results are read from the widgets, the two command handlers,
// the recorded layout changes and the message queue.
class ArtifactScreens : public progresstest::ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        FactoryRegistry& registry = FactoryRegistry::instance();
        // The layout XML names these types, so they have to be registered before a test builds a
        // screen from it.
        registry.registerType<ArtifactsMenu>("ArtifactsMenu");
        registry.registerType<ArtifactsDesc>("ArtifactsDesc");
        registry.registerType<ElementSlot>("ElementSlot");
        playWorld({gameflow::PackageText("main_game_1", R"(unlocked="1")")});
        // The manager reads the catalogue while it is made, so the file has to be there first.
        device->setFile(ArtifactMng::kCatalogueFile, kCatalogue);
        artifacts = std::make_unique<ArtifactMng>();
        // Forced open, so the two count as opened whatever elements the game has found.
        artifacts->find("b")->open(true);
        artifacts->find("c")->open(true);
    }
    void TearDown() override
    {
        // Goes before the base fixture takes down what SetUp built underneath it.
        artifacts.reset();
        ProgressTest::TearDown();
    }

    // This queue outlives a single menu, and what one showing leaves in it is read by the next.
    // Tests that loop over cases have to clear it.
    MessageQueue& messages() { return screenServices().messageQueue(); }
    // The name must be one that the layout contains, since the pointer is turned into a reference
    // here.
    ZButton& buttonOf(Widget& screen, const std::string& name)
    {
        auto* found = childAs<ZButton>(&screen, name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // A missing widget counts as not shown, so a false result does not prove that the widget
    // exists.
    static bool shown(Widget& screen, const std::string& path)
    {
        Widget* widget = screen.findChild(path, true);
        return widget != nullptr && widget->isVisible();
    }

    std::unique_ptr<ArtifactMng> artifacts;
    // Receives the message box commands that a tap on a locked cell sends.
    Handler application{""};
    // Receives what the screens send to the current layout: the request to open a pane, and the
    // pane's "back".
    Handler current{"cur_layout"};
};

TEST_F(ArtifactScreens, ButtonsFollowTheSortIndexAndSurplusOnesHide)
{
    for (const bool landscape : {true, false}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        // Declared before the menu, so that the menu is destroyed while the services are still
        // set.
        Screens screens(landscape);
        auto menu = make<ArtifactsMenu>(landscape ? kLandscapeMenu : kPortraitMenu);
        menu->onShow();
        // Five artifacts meet four buttons. The promotion entry has the highest sort index, so it
        // is the one left without a cell.
        ASSERT_EQ(menu->getButtons().size(), 4u);
        std::vector<std::string> ids;
        for (ZButton* each : menu->getButtons())
            ids.push_back(each->getString(ArtifactMng::kArtifactIdKey, "-"));
        // Sort indexes 1, 2, 3 and 4 belong to b, c, a and d, so neither the id order nor the file
        // order would pass.
        EXPECT_THAT(ids, ElementsAre("b", "c", "a", "d"));
        // Opened: picture and name; available: picture only; locked: the lock.
        Widget& b1 = buttonOf(*menu, "b1");
        EXPECT_TRUE(b1.findChild("name")->isVisible());
        EXPECT_FALSE(b1.findChild("lock")->isVisible());
        Widget& b3 = buttonOf(*menu, "b3");
        EXPECT_TRUE(b3.findChild("artifact")->isVisible());
        EXPECT_FALSE(b3.findChild("name")->isVisible());
        Widget& b4 = buttonOf(*menu, "b4");
        EXPECT_TRUE(b4.findChild("lock")->isVisible());
        EXPECT_FALSE(b4.findChild("artifact")->isVisible());
        menu->onHide();
    }
}

TEST_F(ArtifactScreens, MoreButtonsThanArtifactsHideTheRestAndThePromotionStaysLocked)
{
    Screens screens(true);
    std::string extra = kLandscapeMenu;
    // Replaces nothing and inserts ahead of the two closing tags, which places the new buttons at
    // the end of "group_right".
    extra.replace(extra.find("</Widget></Widget>"), 0, button("b5") + button("b6"));
    auto menu = make<ArtifactsMenu>(extra);
    menu->onShow();
    ASSERT_EQ(menu->getButtons().size(), 6u);
    // The promotion entry is fifth by its sort index and takes the fifth button. It shows the lock
    // although it lists no elements, because there is no promo to show.
    Widget& promo = buttonOf(*menu, "b5");
    EXPECT_EQ(promo.getString(ArtifactMng::kArtifactIdKey, ""), "artifact_promo");
    EXPECT_TRUE(promo.findChild("lock")->isVisible());
    EXPECT_FALSE(promo.findChild("artifact")->isVisible());
    EXPECT_FALSE(promo.findChild("name")->isVisible());
    // The sixth button has no artifact left to show and is hidden as a whole, not locked.
    EXPECT_FALSE(buttonOf(*menu, "b6").isVisible());
    menu->onButtonClicked(&buttonOf(*menu, "b5"));
    EXPECT_THAT(application.lines, ElementsAre("msg_box_upgrade|ART_PROMO_LOCKED_MSG"));
    menu->onHide();
}

// A locked artifact's tap says what it needs: its name, its riddle, how many elements it has
// and how many of them are found, in the player's language; one without a name or riddle
// keeps the plain message.
TEST_F(ArtifactScreens, ALockedArtifactTellsWhatItNeeds)
{
    // Has to be written before setLanguage is called below. The message takes four arguments in a
    // fixed order: name, riddle, number of elements, number found.
    device->setFile("loc/EN/interface.xml", R"(<Localization>
<String name="ART_LOCKED_NEEDS">%s: %s (%d elements, %d found)</String>
<String name="ART_D">The Die</String><String name="ART_D_RIDDLE">It rolls.</String></Localization>)");
    CharsetRetriever charset;
    Localization texts("loc", "EN");
    texts.setLanguage("EN", charset);
    // The shared pointer refers to a local object, so it is set back to null before this test
    // ends.
    Localization::setInstance(&texts);
    Screens screens(true);
    auto menu = make<ArtifactsMenu>(kLandscapeMenu);
    menu->onShow();
    ASSERT_EQ(buttonOf(*menu, "b4").getString(ArtifactMng::kArtifactIdKey, ""), "d");
    menu->onButtonClicked(&buttonOf(*menu, "b4"));
    // "d" lists Fire and Unicorn, which makes 2 elements. Fire is found and Unicorn is not, which
    // makes 1.
    EXPECT_THAT(application.lines, ElementsAre("msg_box_upgrade|The Die: It rolls. (2 elements, 1 found)"));
    menu->onHide();
    Localization::setInstance(nullptr);
}

// With a promo whose picture is downloaded, the promotion entry's cell shows the promo's widget
// (made once, over the cell) and a tap opens the promo's link; once the promo is gone, the cell
// is locked again and its widget hidden.
TEST_F(ArtifactScreens, ThePromotionEntryShowsAReadyPromo)
{
    PromoManager::Context context;
    context.cacheFolder = "/cache";
    PromoManager::setInstance(std::make_unique<PromoManager>(context));
    PromoManager& promos = *PromoManager::instance();
    promos.setAnswer(
        R"({"promo":[{"id":4,"promo_type":"artefact","content":[)"
        R"({"type":"file","name":"artefact_promo_image","path":"http://p/","filename":"a.png","version":1},)"
        R"({"type":"url","name":"promo_link","url":"http://p/game"}]}]})",
        false);
    // The path is built from the promo's id 4, the content's version 1 and its file name, as given
    // in the answer above. With a file at that place the picture counts as downloaded.
    device->setFile("/cache/" + PromoManager::contentPath(4, 1, "a.png"), "png");
    Screens screens(true);
    std::string extra = kLandscapeMenu;
    // A fifth button is needed, because the promotion entry gets no cell among the first four.
    extra.replace(extra.find("</Widget></Widget>"), 0, button("b5"));
    auto menu = make<ArtifactsMenu>(extra);
    // Looks at the cell's direct children only, which is where the menu puts the promo's widget.
    auto widgetsOf = [](Widget& cell) {
        std::vector<ArtefactPromoWidget*> found;
        for (Widget* child : cell.getChildren())
            if (auto* widget = dynamic_cast<ArtefactPromoWidget*>(child))
                found.push_back(widget);
        return found;
    };
    // The second round shows the same menu again. A widget made anew on each showing would make
    // the count 2 there, and a lock that is not given back would show in the lock count.
    for (int show = 0; show < 2; ++show) {
        menu->onShow();
        menu->onActivate();
        Widget& cell = buttonOf(*menu, "b5");
        const std::vector<ArtefactPromoWidget*> made = widgetsOf(cell);
        ASSERT_EQ(made.size(), 1u) << "show " << show;
        EXPECT_TRUE(made.front()->isVisible());
        EXPECT_EQ(made.front()->getZOrder(), ArtifactsMenu::kPromoZ);
        EXPECT_EQ(promos.getLockCount(), 1);
        menu->onButtonClicked(&buttonOf(*menu, "b5"));
        menu->onHide();
        // Hiding gives back the one lock taken while the menu was shown, so the count returns to 0
        // after either round.
        EXPECT_EQ(promos.getLockCount(), 0);
    }
    // One link for the tap in each round, and no message box beside it.
    EXPECT_THAT(device->openedUrls, ElementsAre("http://p/game", "http://p/game"));
    EXPECT_TRUE(application.lines.empty());

    promos.setAnswer(R"({"promo":[]})", false);
    menu->onShow();
    EXPECT_TRUE(buttonOf(*menu, "b5").findChild("lock")->isVisible());
    // The widget from the earlier showings is still a child of the cell. It is hidden, not
    // removed, so front() has something to refer to.
    EXPECT_FALSE(widgetsOf(buttonOf(*menu, "b5")).front()->isVisible());
    menu->onButtonClicked(&buttonOf(*menu, "b5"));
    EXPECT_THAT(application.lines, ElementsAre("msg_box_upgrade|ART_PROMO_LOCKED_MSG"));
    // The last tap ended in the message box, so the number of opened links stays at 2.
    EXPECT_EQ(device->openedUrls.size(), 2u);
    menu->onHide();
    // The menu and the promo widget inside it go first, while the manager they work with still
    // exists.
    menu.reset();
    PromoManager::setInstance(nullptr);
}

TEST_F(ArtifactScreens, TappingChoosesAssemblyOrDescriptionBySide)
{
    struct Case {
        bool landscape;
        const char* button;
        std::vector<std::string> commands; // to "cur_layout"
        std::vector<std::string> changes;
        const char* info;   // "artifact_open_info"
        const char* hidden; // the half hidden under the pane, "" for none
    };
    // The state of the artifact picks the target and the aspect picks the form. Opened "b" and "c"
    // lead to the description: in landscape a pane at the right, while their own half stays, and
    // in portrait a new screen without a "position". Available "a" goes to the assembly screen in
    // both aspects.
    const Case cases[] = {
        {true,
         "b1",
         {"on_right|ArtifactsDesc|right"},
         {},
         R"({ "ArtifactId" : "b", "position" : "left" })",
         "group_right"},
        {true,
         "b2",
         {"on_right|ArtifactsDesc|right"},
         {},
         R"({ "ArtifactId" : "c", "position" : "left" })",
         "group_right"},
        {true, "b3", {}, {"Artifacts"}, "", ""},
        {false, "b1", {}, {"ArtifactsDesc"}, R"({ "ArtifactId" : "b" })", ""},
        {false, "b3", {}, {"Artifacts"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.landscape ? "landscape " : "portrait ") + c.button);
        Screens screens(c.landscape);
        // The handler belongs to the fixture and lives through the loop, so its lines have to be
        // emptied for each case.
        current.lines.clear();
        // An open-pane message left by the case before would make onShow open that pane again.
        messages().clearMessages(ArtifactsMenu::kOpenInfoKey);
        auto menu = make<ArtifactsMenu>(c.landscape ? kLandscapeMenu : kPortraitMenu);
        menu->onShow();
        menu->onButtonClicked(&buttonOf(*menu, c.button));
        EXPECT_EQ(current.lines, c.commands);
        EXPECT_EQ(screens.changes, c.changes);
        // The tapped artifact's id travels to the next screen through the queue, whichever target
        // was chosen.
        EXPECT_EQ(messages().takeMessage(ArtifactMng::kArtifactIdKey),
                  buttonOf(*menu, c.button).getString(ArtifactMng::kArtifactIdKey, ""));
        EXPECT_EQ(messages().takeMessage(ArtifactsMenu::kOpenInfoKey), c.info);
        std::vector<std::string> hidden;
        for (Widget* widget : menu->getHiddenWidgets())
            hidden.push_back(widget->getName());
        // The table writes one name or an empty text, which is turned into a list of one or of
        // none to compare.
        EXPECT_EQ(hidden,
                  std::string(c.hidden).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.hidden});
        menu->onHide();
    }
}

// The pane went out as "on_right" with no container to "cur_layout", which still names the
// assembly screen while the menu shows: no description came. The menu opens it itself now.
TEST_F(ArtifactScreens, ReturningFromTheCompletionShowsTheDescriptionAsPaneOrScreen)
{
    struct Case {
        bool landscape;
        const char* showRight;
        std::vector<std::string> changes;
        const char* info;   // the open pane's message, kept for the next showing
        const char* hidden; // the half the pane covers
    };
    // "c" sits on the second button, in the left half, so its position is "left" and the pane
    // covers "group_right".
    const char* const pane = R"({ "ArtifactId" : "c", "position" : "left" })";
    // In landscape a missing show-right message counts like "1", and "0" asks for the full screen.
    // Portrait gives the full screen even for "1", as it has no place for a pane.
    const Case cases[] = {
        {true, "1", {}, pane, "group_right"},
        {true, "", {}, pane, "group_right"},
        {true, "0", {"ArtifactsDesc"}, "", ""},
        {false, "1", {"ArtifactsDesc"}, R"({ "ArtifactId" : "c" })", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.landscape ? "landscape " : "portrait ") + c.showRight);
        Screens screens(c.landscape);
        current.lines.clear();
        messages().clearMessages(ArtifactsMenu::kOpenInfoKey);
        auto menu = make<ArtifactsMenu>(c.landscape ? kLandscapeMenu : kPortraitMenu);
        // Stands for the return from the completed assembly. It has to be queued before onShow,
        // which acts on it.
        messages().addMessage(ArtifactsMenu::kOpenedKey, "c");
        // The case without a value sends no message at all, which is different from sending an
        // empty one.
        if (*c.showRight != '\0')
            messages().addMessage(ArtifactsMenu::kShowRightKey, c.showRight);
        menu->onShow();
        // The pane must not be asked for through "cur_layout", so the handler there stays without
        // a line even in the pane cases.
        EXPECT_TRUE(current.lines.empty());
        EXPECT_EQ(screens.changes, c.changes);
        // Pane or screen, the id stays in the queue for the description to pick up.
        EXPECT_EQ(messages().takeMessage(ArtifactMng::kArtifactIdKey), "c");
        EXPECT_EQ(messages().takeMessage(ArtifactsMenu::kOpenInfoKey), c.info);
        std::vector<std::string> hidden;
        for (Widget* widget : menu->getHiddenWidgets())
            hidden.push_back(widget->getName());
        EXPECT_EQ(hidden,
                  std::string(c.hidden).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.hidden});
        menu->onHide();
    }
}

TEST_F(ArtifactScreens, ShowingAgainReopensThePaneOnTheOtherHalfAndKeepsTheMessage)
{
    Screens screens(true);
    auto menu = make<ArtifactsMenu>(kLandscapeMenu);
    // Spaced differently from the text that the menu writes itself, so it has to be read as JSON
    // and not compared as a string.
    const std::string info = R"({"ArtifactId":"b","position":"left"})";
    messages().addMessage(ArtifactsMenu::kOpenInfoKey, info);
    menu->onShow();
    EXPECT_EQ(menu->getCurrentSubScreen(), "ArtifactsDesc");
    // "position" names the half where the tapped button is. The pane takes the other half, so
    // "left" hides "group_right".
    ASSERT_EQ(menu->getHiddenWidgets().size(), 1u);
    EXPECT_EQ(menu->getHiddenWidgets()[0]->getName(), "group_right");
    EXPECT_FALSE(shown(*menu, "group_right"));
    // Reading the message must not use it up, or the pane would be lost when the menu is shown the
    // next time.
    EXPECT_TRUE(messages().hasMessages(ArtifactsMenu::kOpenInfoKey));
    // Back closes the pane, brings the half back and forgets the pane.
    EXPECT_TRUE(menu->processCommand("back", {}));
    EXPECT_EQ(menu->getCurrentSubScreen(), LayoutCustomChangeWidget::kNone);
    EXPECT_TRUE(shown(*menu, "group_right"));
    EXPECT_FALSE(messages().hasMessages(ArtifactsMenu::kOpenInfoKey));
    // Closing a pane is the menu's own affair and asks for no change of layout.
    EXPECT_TRUE(screens.changes.empty());
    menu->onHide();
}

TEST_F(ArtifactScreens, ShowingClearsTheNewFlagsAndPostsTheListOpen)
{
    Screens screens(true);
    progresstest::EventLog events({"event_artifact_list_open", ArtifactMng::kNewArtifactsEvent});
    auto menu = make<ArtifactsMenu>(kLandscapeMenu);
    // No check has been called here: an artifact starts out available and not yet seen, which is
    // what counts as new.
    EXPECT_TRUE(artifacts->find("a")->isNewlyAvailable());
    menu->onShow();
    EXPECT_FALSE(artifacts->find("a")->isNewlyAvailable());
    // The order matters: both posts of the new-artifacts event come before the one for the opened
    // list.
    EXPECT_THAT(events.names, ElementsAre(ArtifactMng::kNewArtifactsEvent, ArtifactMng::kNewArtifactsEvent,
                                          "event_artifact_list_open"));
    menu->onHide();
}

// Four slots for an artifact of three elements, so that one slot has to stay empty.
const char* const kDesc = R"(<ArtifactsDesc name="desc"><Image name="icon"/><Text name="desc"/>
<Widget name="slots"><ElementSlot name="s1"><Widget name="element"/></ElementSlot>
<ElementSlot name="s2"><Widget name="element"/></ElementSlot><ElementSlot name="s3"><Widget name="element"/></ElementSlot>
<ElementSlot name="s4"><Widget name="element"/></ElementSlot></Widget><Button name="wiki"/></ArtifactsDesc>)";

// Gives the name of the element in a slot, or an empty text for a null slot, for a slot with no
// picture, and for a widget of another type, where the cast gives null.
std::string slotElement(ElementSlot* slot)
{
    auto* picture = slot != nullptr ? dynamic_cast<BaseElementImage*>(slot->getElementWidget()) : nullptr;
    return picture != nullptr ? picture->getElementName() : std::string();
}

// The encyclopedia button shows only where the artifact has a link in the player's language,
// and never for kids: a button without a link opened nothing.
TEST_F(ArtifactScreens, TheDescriptionFillsItsSlotsInListOrderAndShowsTheLinkOnlyWhereThereIsOne)
{
    struct Case {
        bool kids;
        bool linked;
        bool shown;
    };
    // Both conditions have to hold for the button: a link and no kids mode. Either one failing
    // alone is enough to hide it.
    for (const Case c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(std::string(c.kids ? "kids-safe" : "open") + (c.linked ? ", linked" : ", no link"));
        device->setFile("loc/EN/interface.xml", "<Localization><String name=\"BACK\">Back</String></Localization>");
        // The link is looked up by the artifact's id, "b". The file is written before setLanguage
        // runs.
        device->setFile("loc/EN/knowledge.xml",
                        c.linked ? "<Links><String name=\"b\">https://example.org/b</String></Links>" : "<Links/>");
        CharsetRetriever charset;
        Localization texts("loc", "EN");
        texts.setLanguage("EN", charset);
        Localization::setInstance(&texts);
        Screens screens(true);
        config().setUInt(cfg::kOptionsKidsSafe, c.kids ? 1 : 0);
        progresstest::EventLog events({"set_art_desc_header"});
        auto desc = make<ArtifactsDesc>(kDesc);
        // The screen learns its artifact from the queue, the same way the menu hands it over.
        messages().addMessage(ArtifactMng::kArtifactIdKey, "b");
        desc->onShow();
        ASSERT_EQ(desc->getArtifact(), artifacts->find("b"));
        ASSERT_EQ(desc->getSlots().size(), 4u);
        std::vector<std::string> placed;
        for (ElementSlot* slot : desc->getSlots())
            placed.push_back(slotElement(slot));
        // The slots are filled in the order of the catalogue's list, Fire, Water, Earth, and the
        // fourth stays empty.
        EXPECT_THAT(placed, ElementsAre("Fire", "Water", "Earth", ""));
        EXPECT_EQ(shown(*desc, "wiki"), c.shown);
        EXPECT_THAT(events.names, ElementsAre("set_art_desc_header"));
        desc->onHide();
        // Shown again without a message: the same artifact.
        desc->onShow();
        EXPECT_EQ(desc->getArtifact(), artifacts->find("b"));
        desc->onHide();
        // The text object ends with this pass, so the shared pointer has to be cleared each time
        // round.
        Localization::setInstance(nullptr);
    }
}

TEST_F(ArtifactScreens, TheDescriptionsCommands)
{
    Screens screens(true);
    progresstest::EventLog events({"e_art_show_share_dlg"});
    auto desc = make<ArtifactsDesc>(kDesc);
    desc->onShow(); // no artifact yet: share does nothing
    // The command counts as handled even when there is nothing to share, so true does not mean
    // that a dialog was asked for.
    EXPECT_TRUE(desc->processCommand("share", {"twitter"}));
    EXPECT_TRUE(events.names.empty());
    messages().addMessage(ArtifactMng::kArtifactIdKey, "b");
    desc->onShow();
    EXPECT_TRUE(desc->processCommand("share", {"twitter"}));
    ASSERT_EQ(events.params.size(), 1u);
    // The event carries the network first and the artifact's id second.
    EXPECT_THAT(events.params[0], ElementsAre("twitter", "b"));
    // Without a network the command is taken but posts nothing, so the number of events stays at
    // 1.
    EXPECT_TRUE(desc->processCommand("share", {}));
    EXPECT_EQ(events.params.size(), 1u);
    // As a pane the menu closes it; as a screen of its own it goes back.
    EXPECT_TRUE(desc->processCommand("back", {}));
    EXPECT_THAT(current.lines, ElementsAre("back"));
    // The screen tells its two roles apart by the current layout's name. With its own name there,
    // "back" becomes a change of layout instead of a command to "cur_layout".
    screens.current = "ArtifactsDesc";
    EXPECT_TRUE(desc->processCommand("back", {}));
    EXPECT_THAT(screens.changes, ElementsAre("back"));
    // A command it does not know is reported as not handled.
    EXPECT_FALSE(desc->processCommand("other", {}));
    desc->onHide();
}

} // namespace
