// The landscape group panels: the closed groups on their grid, opening and closing, and the
// open group with its element places.
#include "PlayFixture.h"

#include "play/groups/GroupImage.h"
#include "play/groups/GroupLandscapeWidgetElements.h"
#include "play/groups/GroupLandscapeWidgetGroups.h"
#include "play/pictures/ElementImage.h"
#include "support/FakeGroupPanelOwner.h"

#include <tinyxml.h>

namespace {

using namespace playtest;

constexpr const char* kPanelElements = R"(<Elements>
  <Element group="Basics">Air</Element>
  <Element group="Basics">Earth</Element>
  <Element group="Basics">Fire</Element>
  <Element group="Basics">Water</Element>
  <Element group="Basics">Steam</Element>
  <Element group="Mix">Mud</Element>
  <Element group="Rock">Lava</Element>
  <Element group="Rock">Stone</Element>
  <Element group="Night" adult="true">Wine</Element>
</Elements>)";

constexpr const char* kThreeGroups = R"(<Widget>
  <Widget name="3"><Widget name="0" x="0" y="0"/><Widget name="1" x="1" y="0"/><Widget name="2" x="0" y="1"/></Widget>
  <Widget name="2"><Widget name="0" x="0" y="0"/></Widget>
</Widget>)";

// Places: 0 and 1 smaller than a picture, 2 larger, 3 as large as the blank picture.
constexpr const char* kOpenGroup = R"(<GroupLandscapeWidgetElements name="panel" width="200" height="200">
  <RectWidget name="group_frame" x="0" y="0" width="200" height="200" color="FF101010" z="0"/>
  <Image name="group_sketch" x="100" y="0" width="16" height="16"/>
  <Widget name="group_placeholder" x="0" y="0" width="32" height="32"/>
  <Widget name="elements_placeholder" x="0" y="100" width="200" height="100">
    <Widget name="0" x="0" y="0" width="32" height="32"/>
    <Widget name="1" x="40" y="0" width="32" height="32"/>
    <Widget name="2" x="80" y="0" width="96" height="96"/>
    <Widget name="3" x="180" y="0" width="16" height="16"/>
  </Widget>
  <Image name="empty" image="/interface/empty.png" visible="0"/>
</GroupLandscapeWidgetElements>)";

class GroupPanels : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        if (IsSkipped())
            return;
        loadAtlas();
        loadGroups();
        application->setResourceFolder("res");
        application->setAspectFolder("test");
        gameflow::PackageText package("a", "unlocked=\"1\"");
        package.start = {"Air", "Fire", "Water", "Mud", "Lava"};
        writeWorld({package});
        device->setFile("data/flow/elements.xml", kPanelElements);
        flow = std::make_unique<GameFlow>();
        flow->load();
        flow->switchToGame("a");
        widgets.flow = flow.get();
    }
    void setTemplate(const std::string& text)
    {
        device->setFile("res/aspect/test/interface/closed_groups_widget.xml", text);
    }
    static void run(Widget& widget, int frames, int milliseconds = 50)
    {
        for (int i = 0; i < frames; ++i)
            widget.update(ZTime::fromMilliseconds(milliseconds));
    }
    static std::vector<ofRectangle> rects(const GroupLandscapeWidgetGroups& panel)
    {
        std::vector<ofRectangle> result;
        for (const GroupImage* tile : panel.getTiles())
            result.push_back(tile->getRect());
        return result;
    }
    std::unique_ptr<GroupLandscapeWidgetElements> openPanel(const char* text = kOpenGroup)
    {
        TiXmlDocument document;
        document.Parse(text);
        auto panel = std::make_unique<GroupLandscapeWidgetElements>();
        panel->loadFromXml("layouts/test.xml", document.RootElement());
        panel->setOwner(&owner);
        panel->onShow();
        return panel;
    }
    static std::vector<std::string> names(const std::vector<Widget*>& widgets)
    {
        std::vector<std::string> result;
        for (const Widget* widget : widgets)
            result.push_back(widget->getName());
        return result;
    }

    testsupport::FakeGroupPanelOwner owner;
};

// Three opened groups on the template "3": a panel two cells square at scale 1, and one
// half as tall at scale 0.5 with the grid centred across.
TEST_F(GroupPanels, ThreeGroupsOnTheGridAtFullAndHalfScale)
{
    setTemplate(kThreeGroups);
    for (const auto& [size, expected] :
         {std::pair{ofRectangle(0, 0, 64, 64),
                    std::vector<ofRectangle>{{0, 0, 32, 32}, {32, 0, 32, 32}, {0, 32, 32, 32}}},
          {ofRectangle(0, 0, 64, 32), std::vector<ofRectangle>{{16, 0, 16, 16}, {32, 0, 16, 16}, {16, 16, 16, 16}}}}) {
        GroupLandscapeWidgetGroups panel;
        panel.setRect(size);
        panel.onShow();
        EXPECT_EQ(panel.getGroupNames(), (std::vector<std::string>{"Basics", "Mix", "Rock"}));
        run(panel, 1);
        EXPECT_EQ(rects(panel), expected);
        for (const GroupImage* tile : panel.getTiles()) {
            EXPECT_TRUE(tile->isVisible());
            EXPECT_EQ(tile->getParent(), &panel);
        }
    }
}

// Regression: a template that lacks a tile's index leaves that tile where it is.
TEST_F(GroupPanels, TemplateWithoutAnIndexLeavesTheTile)
{
    setTemplate(R"(<Widget><Widget name="3"><Widget name="0" x="0" y="0"/><Widget name="x1" x="1" y="1"/>
        <Widget name="2" x="1" y="0"/></Widget></Widget>)");
    GroupLandscapeWidgetGroups panel;
    panel.setRect(ofRectangle(0, 0, 64, 64));
    panel.onShow();
    panel.getTiles()[1]->setRect(ofRectangle(5, 5, 10, 10));
    panel.arrangeChildren();
    EXPECT_EQ(rects(panel), (std::vector<ofRectangle>{{0, 16, 32, 32}, {5, 5, 10, 10}, {32, 16, 32, 32}}));
}

// A tap on a tile asks the owner to open its group, except while an animation runs; opening
// collapses the other tiles at once, moves the tapped one over the duration and leaves the
// panel hidden and opaque; closing brings the tiles back.
TEST_F(GroupPanels, OpenAndCloseAnimationsAndTapsDuringThem)
{
    setTemplate(kThreeGroups);
    GroupLandscapeWidgetGroups panel;
    panel.setRect(ofRectangle(0, 0, 64, 64));
    panel.setOwner(&owner);
    panel.onShow();
    run(panel, 1);
    auto tap = [&panel](float x, float y) {
        (void)panel.touchDown(ofPoint(x, y, 0));
        panel.touchUp(ofPoint(x, y, 0));
    };
    tap(48, 16);
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(owner.calls[0].what, "open");
    EXPECT_EQ(owner.calls[0].name, "Mix");
    EXPECT_EQ(owner.calls[0].source, &panel);
    EXPECT_FALSE(owner.calls[0].instant);

    const ofRectangle target(100, 100, 50, 50);
    panel.animateGroupOpen("Mix", target, ZTime::fromMilliseconds(200), ZTime::fromMilliseconds(100));
    EXPECT_TRUE(panel.isAnimating());
    EXPECT_EQ(screens.sounds, std::vector<std::string>{"group_open"});
    tap(16, 16);
    run(panel, 3);
    EXPECT_EQ(panel.getTiles()[0]->getRect(), ofRectangle(16, 16, 0, 0)) << "collapsed at once";
    tap(16, 16);
    run(panel, 10);
    EXPECT_FALSE(panel.isAnimating());
    EXPECT_EQ(owner.calls.size(), 1u) << "taps while animating are ignored";
    EXPECT_EQ(panel.getTiles()[1]->getRect(), target);
    EXPECT_NEAR(panel.getTiles()[0]->getAlpha(), 0.0f, 0.01f);
    EXPECT_TRUE(panel.isHidden());
    EXPECT_NEAR(panel.getAlpha(), 1.0f, 0.01f);

    panel.animateGroupClose("Mix", target, ZTime::fromMilliseconds(200));
    run(panel, 1, 100);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_GT(panel.getTiles()[1]->getRect().x, 32.0f) << "on its way back";
    run(panel, 5);
    EXPECT_EQ(rects(panel), (std::vector<ofRectangle>{{0, 0, 32, 32}, {32, 0, 32, 32}, {0, 32, 32, 32}}));
    EXPECT_NEAR(panel.getTiles()[0]->getAlpha(), 1.0f, 0.01f);
    tap(16, 48);
    ASSERT_EQ(owner.calls.size(), 2u);
    EXPECT_EQ(owner.calls[1].name, "Rock");
}

// Five elements of a group and four places: held ones get their picture (shrunk to a smaller
// place, kept in a larger one), others the blank, and the fifth has no place.
TEST_F(GroupPanels, ElementPlacesOfTheOpenGroup)
{
    auto panel = openPanel();
    panel->setGroup("Basics");
    EXPECT_EQ(names(panel->getCreatedWidgets()), (std::vector<std::string>{"Air0", "Fire1", "Water2", "empty3"}));
    const std::vector<Widget*> created = panel->getCreatedWidgets();
    EXPECT_EQ(created[0]->getRect(), ofRectangle(0, 0, 32, 32)) << "shrunk to its place";
    EXPECT_EQ(created[2]->getRect(), ofRectangle(0, 0, 64, 64)) << "kept in a larger place";
    EXPECT_EQ(created[3]->getRect(), ofRectangle(0, 0, 16, 16));
    EXPECT_EQ(created[1]->getParent()->getName(), "1");
    EXPECT_EQ(dynamic_cast<ElementImage*>(created[3]), nullptr);

    ZButton* close = panel->getCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getName(), "group");
    EXPECT_EQ(close->getParent()->getName(), "group_placeholder");
    EXPECT_EQ(close->getRect(), ofRectangle(0, 0, 32, 32));
    EXPECT_EQ(panel->getPlaceholderRect(), ofRectangle(0, 0, 32, 32));
    EXPECT_EQ(panel->getSketchPath(), "groups/sketch/Basics.png");
    EXPECT_NE(dynamic_cast<ZImage*>(panel->findChild("group_sketch", true))->getTexture(), nullptr);

    // The pictures report to the owner.
    ASSERT_TRUE(panel->touchDown(ofPoint(16, 116, 0)));
    panel->touchUp(ofPoint(16, 116, 0));
    ASSERT_EQ(owner.calls.size(), 2u);
    EXPECT_EQ(owner.calls[0].what, "down");
    EXPECT_EQ(owner.calls[0].source, static_cast<BaseElementImage*>(dynamic_cast<ElementImage*>(created[0])));
    EXPECT_EQ(panel->findElementImageByPrefix("Fire"), dynamic_cast<BaseElementImage*>(created[1]));
    EXPECT_EQ(panel->findElementImageByPrefix("Steam"), nullptr);
    EXPECT_EQ(panel->findElementImageByPrefix("empty"), nullptr);

    // A layout pass that nothing asked for leaves the pictures; a resize builds them afresh,
    // and the group given again lists its elements anew.
    created[0]->setAlpha(0.5f);
    panel->setLayoutDirty();
    run(*panel, 1);
    EXPECT_NEAR(panel->getCreatedWidgets()[0]->getAlpha(), 0.5f, 0.01f);
    panel->setRect(ofRectangle(0, 0, 210, 200));
    run(*panel, 1);
    EXPECT_NEAR(panel->getCreatedWidgets()[0]->getAlpha(), 1.0f, 0.01f);
    flow->getCurrentGame()->openElement("Earth", 0, false);
    panel->setGroup("Basics");
    EXPECT_EQ(names(panel->getCreatedWidgets()), (std::vector<std::string>{"Air0", "Earth1", "Fire2", "Water3"}));
}

// Held elements first, each part in the alphabet of the language; a consumable once per piece
// held and not at all without one.
TEST_F(GroupPanels, ElementsHeldFirstThenInAlphabetOrder)
{
    useTexts({{"Air", "Zephyr"}});
    Game& game = *flow->getCurrentGame();
    game.findElement("Water")->setConsumable(true);
    game.findElement("Water")->setCount(2);
    game.findElement("Earth")->setConsumable(true);
    auto panel = openPanel();
    panel->setGroup("Basics");
    std::vector<std::string> listed;
    for (const Game::ElementInfo* element : panel->getElements())
        listed.push_back(element->getName());
    EXPECT_EQ(listed, (std::vector<std::string>{"Fire", "Water", "Water", "Air", "Steam"}));
    EXPECT_EQ(names(panel->getCreatedWidgets()), (std::vector<std::string>{"Fire0", "Water1", "Water2", "Air3"}));
    panel->setGroup("");
    EXPECT_TRUE(panel->getElements().empty());
    EXPECT_TRUE(panel->getCreatedWidgets().empty());
}

// The visible element picture a dragged widget overlaps most, with the share of its area.
TEST_F(GroupPanels, LargestOverlap)
{
    auto panel = openPanel();
    panel->setGroup("Basics");
    Widget dragged("dragged");
    panel->addChild(&dragged);
    float share = -1.0f;
    struct Case {
        ofRectangle rect;
        const char* expected;
        float share;
    };
    for (const Case& c :
         {Case{{30, 100, 32, 32}, "Fire1", 22.0f * 32 / 1024}, Case{{10, 110, 32, 32}, "Air0", 22.0f * 22 / 1024},
          Case{{300, 300, 32, 32}, "", 0.0f}, Case{{176, 100, 32, 32}, "", 0.0f}}) {
        dragged.setRect(c.rect);
        BaseElementImage* found = panel->findOverlappedElement(&dragged, &share);
        EXPECT_EQ(found != nullptr ? found->getName() : std::string(), c.expected);
        EXPECT_NEAR(share, c.share, 1e-4);
    }
    panel->getCreatedWidgets()[1]->setVisible(false);
    dragged.setRect(ofRectangle(30, 100, 32, 32));
    BaseElementImage* found = panel->findOverlappedElement(&dragged, nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getName(), "Air0") << "hidden pictures are never taken";
    panel->removeChild(&dragged);
}

// Hiding posts "GROUP_HIDE_AD" once when there is a sketch, never without one, and deletes
// the pictures.
TEST_F(GroupPanels, HidingPostsGroupHideAdOnlyWithASketch)
{
    gameplay::EventRecorder recorder({"GROUP_HIDE_AD"});
    auto panel = openPanel();
    panel->setGroup("Basics");
    panel->onHide();
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].sender, static_cast<void*>(panel->findChild("group_sketch", true)));
    EXPECT_EQ(recorder.entries[0].param, recorder.entries[0].sender);
    EXPECT_TRUE(panel->getCreatedWidgets().empty());
    EXPECT_EQ(panel->getCloseButton(), nullptr);

    auto bare = openPanel(
        R"(<GroupLandscapeWidgetElements><Widget name="elements_placeholder"/></GroupLandscapeWidgetElements>)");
    bare->setGroup("Basics");
    bare->onHide();
    EXPECT_EQ(recorder.entries.size(), 1u);
}

// Opening grows the pictures from their centres with the close button hidden until the end;
// the close button asks the owner to close, except while an animation runs; a highlight
// keeps only the named element in view.
TEST_F(GroupPanels, OpenCloseAndHighlightOfTheOpenGroup)
{
    gameplay::EventRecorder banners({"SHOW_FRAMED_BANNER", "HIDE_FRAMED_BANNER"});
    auto panel = openPanel();
    panel->setGroup("Basics");
    panel->setVisible(false);
    panel->animateOpen(ZTime::fromMilliseconds(200));
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(panel->getCloseButton()->isHidden());
    EXPECT_EQ(screens.sounds, std::vector<std::string>{"group_open"});
    run(*panel, 2);
    const Widget* water = panel->getCreatedWidgets()[2];
    EXPECT_LT(water->getRect().width, 64.0f) << "growing";
    panel->onButtonClicked(panel->getCloseButton());
    run(*panel, 4);
    EXPECT_FALSE(panel->isAnimating());
    EXPECT_FALSE(panel->getCloseButton()->isHidden());
    EXPECT_EQ(water->getRect(), ofRectangle(0, 0, 64, 64));
    EXPECT_NEAR(water->getAlpha(), 1.0f, 0.01f);
    EXPECT_EQ(banners.names(), std::vector<std::string>{"SHOW_FRAMED_BANNER"});
    EXPECT_TRUE(owner.calls.empty()) << "the close button is ignored while animating";

    panel->onButtonClicked(panel->getCloseButton());
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(owner.calls[0].what, "close");
    EXPECT_EQ(owner.calls[0].name, "Basics");

    panel->animateClose(ZTime::fromMilliseconds(200));
    EXPECT_EQ(screens.sounds.back(), "group_close");
    run(*panel, 6);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(panel->getCloseButton()->isHidden());
    EXPECT_EQ(banners.names().back(), "HIDE_FRAMED_BANNER");

    panel->animateHighlight("Fire", ZTime::fromMilliseconds(100), ZTime::fromMilliseconds(50));
    run(*panel, 10);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_NEAR(panel->getCreatedWidgets()[1]->getAlpha(), 1.0f, 0.01f);
    EXPECT_NEAR(panel->getCreatedWidgets()[0]->getAlpha(), 0.0f, 0.01f);
    EXPECT_TRUE(panel->getCloseButton()->isHidden());
    EXPECT_EQ(screens.sounds.size(), 2u) << "no sound for a highlight";
}

} // namespace
