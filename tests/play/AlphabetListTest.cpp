// The alphabet list: keys, headers and tabs in the language's order, rows packed to the
// list's width, taps, the random pick and the overlap under a dragged picture.
#include "PlayFixture.h"

#include "core/app/CommandHandler.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/time/Random.h"
#include "play/alphabet/AlphabetWidget.h"
#include "play/alphabet/ElementNameSource.h"
#include "play/pictures/ElementImage.h"
#include "play/pictures/ElementImageDelegate.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"

#include <tinyxml.h>

#include <set>

namespace {

using namespace playtest;

class Names : public ElementNameSource {
public:
    explicit Names(std::set<std::string> names) : names(std::move(names)) { }
    std::set<std::string> getElementNames() override { return names; }
    std::set<std::string> names;
};

class CommandLog : public CommandHandler {
public:
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        calls.push_back(command + (params.empty() ? "" : " " + params.front()));
        return true;
    }
    std::vector<std::string> calls;
};

class Touches : public ElementImageDelegate {
public:
    void elementTouchDown(BaseElementImage*, const ofPoint& p) override { log.push_back("down " + text(p)); }
    void elementTouchMoved(BaseElementImage*, const ofPoint& p) override { log.push_back("moved " + text(p)); }
    void elementTouchUp(BaseElementImage*, const ofPoint& p) override { log.push_back("up " + text(p)); }
    static std::string text(const ofPoint& p)
    {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    std::vector<std::string> log;
};

class AlphabetList : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        if (IsSkipped())
            return;
        loadAtlas();
        application->setResourceFolder("res");
        application->setAspectFolder("test");
        device->setFile(
            "res/aspect/test/interface/header.xml",
            R"(<Widget name="header" width="100" height="20"><Text name="letters" width="100" height="20"/></Widget>)");
        device->setFile("res/aspect/test/interface/tab.xml", R"(<Text name="label" width="20" height="20"/>)");
        CommandHandlerRegistry::instance().registerHandler("test_handler", &commands);
        for (const char* name : {"1", "2"}) {
            auto tab = std::make_unique<ZButton>(name);
            tab->setRect(ofRectangle(0, 0, 20, 20));
            tabs.addOwnedChild(std::move(tab));
        }
    }
    void TearDown() override
    {
        CommandHandlerRegistry::instance().unregisterHandler("test_handler", &commands);
        PlayTest::TearDown();
    }
    // The list as a layout places it, 140 wide (two cells to a row).
    std::unique_ptr<AlphabetWidget> makeList(float width = 140)
    {
        TiXmlDocument document;
        document.Parse(R"(<AlphabetWidget name="list" width="140" height="400" header_xml="interface/header.xml"
            header_label="letters" index_label_xml="interface/tab.xml" sound="1">
            <Command cmd="show_element" handler="test_handler"/></AlphabetWidget>)");
        auto list = std::make_unique<AlphabetWidget>();
        list->loadFromXml("list.xml", document.RootElement());
        list->setRect(ofRectangle(0, 0, width, 400));
        return list;
    }
    // Each content child: "H:<letters>" for a header, "R:<names>" for a row.
    static std::vector<std::string> lines(AlphabetWidget& list)
    {
        std::vector<std::string> result;
        for (Widget* child : list.getContent()->getChildren()) {
            const auto& headers = list.getHeaders();
            if (std::find(headers.begin(), headers.end(), child) != headers.end()) {
                auto* label = dynamic_cast<Label*>(child->findChild("letters"));
                result.push_back("H:" + (label != nullptr ? label->getText() : std::string("?")));
                continue;
            }
            std::string row = "R:";
            for (Widget* picture : child->getChildren())
                row += (row.size() > 2 ? "," : "") + picture->getName();
            result.push_back(row);
        }
        return result;
    }
    std::string tabLabel(const char* name)
    {
        Widget* tab = tabs.findChild(name);
        for (Widget* child : tab->getChildren())
            if (auto* label = dynamic_cast<Label*>(child))
                return label->getText();
        return "";
    }
    bool tabShown(const char* name) { return tabs.findChild(name)->isVisible(); }

    CommandLog commands;
    Widget tabs{"tabs"};
};

// Three texts under the key "a" met as "Apple", "apricot", "Avocado": the tab shows the key
// once two first characters differ, the header lists both; rows hold two pictures each.
TEST_F(AlphabetList, TextsUnderOneKey)
{
    useTexts({{"e1", "Apple"}, {"e2", "apricot"}, {"e3", "Avocado"}});
    Names names({"e1", "e2", "e3"});
    auto list = makeList();
    list->setTabBar(&tabs);
    list->setNameSource(&names);
    EXPECT_EQ(lines(*list), (std::vector<std::string>{"H:A, a", "R:e1,e3", "R:e2"}));
    EXPECT_EQ(tabLabel("1"), "a");
    EXPECT_TRUE(tabShown("1"));
    EXPECT_FALSE(tabShown("2"));
    EXPECT_EQ(dynamic_cast<ZButton*>(tabs.findChild("1"))->getClickSound(), "select_alphabetical_tab");
    EXPECT_EQ(list->getPictures().size(), 3u);
    EXPECT_EQ(list->getPictures()[2]->getParent()->getRect(), ofRectangle(0, 84, 64, 64)) << "the row under the first";

    // A key whose texts all begin alike shows that character, not the lower-case key.
    names.names = {"e1", "e3"};
    list->rebuild();
    EXPECT_EQ(lines(*list), (std::vector<std::string>{"H:A", "R:e1,e3"}));
    EXPECT_EQ(tabLabel("1"), "A");
}

// Ranked letters first in their order, the rest by bytes; equal texts keep the byte order
// of their names, none dropped.
TEST_F(AlphabetList, KeysInTheLanguagesOrder)
{
    useTexts({{"e1", "Cat"}, {"e2", "Bee"}, {"e3", "Ant"}, {"e4", "Bee"}, {"e5", "1st"}},
             "<Alphabet><SortOrder>c</SortOrder><SortOrder>b</SortOrder></Alphabet>");
    Names names({"e1", "e2", "e3", "e4", "e5"});
    auto list = makeList();
    list->setNameSource(&names);
    EXPECT_EQ(lines(*list), (std::vector<std::string>{"H:C", "R:e1", "H:B", "R:e2,e4", "H:1", "R:e5", "H:A", "R:e3"}));
}

// With the lexical order off every element goes into one block: rows only.
TEST_F(AlphabetList, LexicalOrderOffGivesOneBlock)
{
    useTexts({{"e1", "Cat"}, {"e2", "Bee"}, {"e3", "Ant"}}, R"(<Alphabet lexical_order="false"/>)");
    Names names({"e1", "e2", "e3"});
    auto list = makeList();
    list->setTabBar(&tabs);
    list->setNameSource(&names);
    EXPECT_EQ(lines(*list), (std::vector<std::string>{"R:e3,e2", "R:e1"}));
    EXPECT_FALSE(tabShown("1"));
    EXPECT_FALSE(tabShown("2"));
}

// More keys than tabs: the last tab gets ".." after its single letter, once.
TEST_F(AlphabetList, LastTabStandsForTheRest)
{
    useTexts({{"e1", "Ant"}, {"e2", "Bee"}, {"e3", "Cat"}, {"e4", "Dog"}});
    Names names({"e1", "e2", "e3", "e4"});
    auto list = makeList();
    list->setTabBar(&tabs);
    list->setNameSource(&names);
    EXPECT_EQ(tabLabel("1"), "A");
    EXPECT_EQ(tabLabel("2"), "B..");
    EXPECT_TRUE(tabShown("2"));
    list->rebuild();
    EXPECT_EQ(tabLabel("2"), "B..");
}

// Regression: a list narrower than a cell showed no picture at all; now each row takes one.
TEST_F(AlphabetList, NarrowListShowsOnePicturePerRow)
{
    useTexts({{"e1", "Ant"}, {"e2", "Axe"}});
    Names names({"e1", "e2"});
    auto list = makeList(30);
    list->setNameSource(&names);
    EXPECT_EQ(lines(*list), (std::vector<std::string>{"H:A", "R:e1", "R:e2"}));
}

// A tap inside a picture sends the command with its name; a tap that moved off sends
// nothing; the delegate hears the touches, moves corrected by the scrolled distance.
TEST_F(AlphabetList, TapsAndTheDelegate)
{
    useTexts({{"Fire", "Fire"}, {"Water", "Water"}});
    Names names({"Fire", "Water"});
    auto list = makeList();
    list->setNameSource(&names);
    ElementImage* fire = list->getPictures()[0];
    ASSERT_TRUE(fire->touchDown(ofPoint(10, 10, 0)));
    fire->touchUp(ofPoint(80, 10, 0));
    EXPECT_TRUE(commands.calls.empty()) << "moved off before it ended";
    ASSERT_TRUE(fire->touchDown(ofPoint(10, 10, 0)));
    fire->touchUp(ofPoint(12, 14, 0));
    EXPECT_EQ(commands.calls, std::vector<std::string>{"show_element Fire"});

    Touches touches;
    list->setDelegate(&touches);
    ASSERT_TRUE(fire->touchDown(ofPoint(10, 10, 0)));
    list->getContent()->setPosition(0, -30);
    fire->touchMoved(ofPoint(10, 12, 0));
    fire->touchUp(ofPoint(10, 12, 0));
    EXPECT_EQ(touches.log, (std::vector<std::string>{"down 10,10", "moved 10,-18", "up 10,12"}));
    EXPECT_EQ(commands.calls.size(), 2u);
}

// The same source again does not rebuild; another does, and says so.
TEST_F(AlphabetList, RebuildsOnlyForAnotherSource)
{
    gameplay::EventRecorder rebuilds({"e_alphabet_rebuild"});
    Names names({"Fire"});
    Names others({"Fire", "Water"});
    auto list = makeList();
    list->setNameSource(&names);
    list->setNameSource(&names);
    EXPECT_EQ(rebuilds.entries.size(), 1u);
    EXPECT_EQ(rebuilds.entries[0].sender, static_cast<void*>(static_cast<Widget*>(list.get())));
    list->setNameSource(&others);
    EXPECT_EQ(rebuilds.entries.size(), 2u);
    EXPECT_EQ(list->getPictures().size(), 2u);
}

// Regression: the random pick never chose the last picture; every picture can come up.
TEST_F(AlphabetList, RandomPickCoversEveryPicture)
{
    Names names({"Fire", "Water"});
    auto list = makeList();
    EXPECT_EQ(list->getRandomElementImage(), nullptr);
    list->setNameSource(&names);
    std::set<std::string> picked;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Random::seed(seed);
        picked.insert(list->getRandomElementImage()->getName());
    }
    EXPECT_EQ(picked, (std::set<std::string>{"Fire", "Water"}));
}

// Without a source the list shows the current game's opened elements; a tab jumps to its
// header with one of the two slide sounds.
TEST_F(AlphabetList, OpenedElementsAndTabJumps)
{
    startWorld();
    auto list = makeList();
    list->setTabBar(&tabs);
    list->onShow();
    EXPECT_EQ(lines(*list),
              (std::vector<std::string>{"H:A", "R:Air", "H:E", "R:Earth", "H:F", "R:Fire", "H:W", "R:Water"}));
    EXPECT_EQ(list->getPictures()[0]->getElement(), flow->getCurrentGame()->findElement("Air"));
    list->onButtonClicked(dynamic_cast<ZButton*>(tabs.findChild("2")));
    ASSERT_EQ(screens.sounds.size(), 1u);
    EXPECT_TRUE(screens.sounds[0] == "encyclopedia_sorting_slide_0" ||
                screens.sounds[0] == "encyclopedia_sorting_slide_1");
    EXPECT_LT(list->getVelocity().y, 0.0f) << "gliding toward the second header";
    list->onButtonClicked(dynamic_cast<ZButton*>(tabs.findChild("1")));
    EXPECT_EQ(screens.sounds.size(), 2u);
    ZButton stray("x");
    list->onButtonClicked(&stray);
    EXPECT_EQ(screens.sounds.size(), 2u);
    list->onHide();
    EXPECT_TRUE(list->getPictures().empty());
}

// The visible picture under a dragged widget with the larger overlap and its share.
TEST_F(AlphabetList, LargestOverlap)
{
    Names names({"Fire", "Fog"});
    auto list = makeList();
    list->setNameSource(&names);
    Widget dragged("dragged");
    list->getContent()->addChild(&dragged);
    float share = -1.0f;
    dragged.setRect(ofRectangle(40, 20, 64, 64)); // the header is 20 high: the row starts at 20
    ElementImage* found = list->findOverlappedElement(&dragged, &share);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getName(), "Fog");
    EXPECT_NEAR(share, 40.0f * 64 / (64 * 64), 1e-4);
    list->getPictures()[1]->setVisible(false);
    found = list->findOverlappedElement(&dragged, &share);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getName(), "Fire") << "hidden pictures are never taken";
    dragged.setRect(ofRectangle(300, 300, 10, 10));
    EXPECT_EQ(list->findOverlappedElement(&dragged, &share), nullptr);
    EXPECT_EQ(share, 0.0f);
    list->getContent()->removeChild(&dragged);
}

} // namespace
