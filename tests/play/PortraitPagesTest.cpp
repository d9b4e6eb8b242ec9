// The designed pages of opened groups: the arrangement child chosen by the group count, tiles
// placed in tile units and scaled with the page, a missing place skipping its tile, and the
// page file of our portrait set.
#include "PlayFixture.h"

#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "play/groups/GroupImage.h"
#include "play/portrait/GroupPortraitWidgetGroups.h"

namespace {

using namespace playtest;

// Collects the group names of pressed tiles in the order of the events.
class PressLog : public EventListener {
public:
    PressLog() { listen("closed_group_pressed"); }
    bool processEvent(Event* event) override
    {
        // The event carries its tile as a Widget, and the static_cast does not check what it
        // really is. This log may therefore only listen to events whose sender is a GroupImage.
        if (const auto* tile = event->paramAs<Widget>())
            pressed.push_back(static_cast<const GroupImage*>(tile)->getGroupName());
        return false;
    }
    std::vector<std::string> pressed;
};

// Tests the page widget without the play screen around it. A test calls setPage() and startWith()
// first and shown() last, because the page file and the opened groups have to be in place when the
// widget is loaded and shown.
class PortraitPages : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        if (IsSkipped())
            return;
        loadAtlas();
        loadGroups();
        // Together the two folders give the start of the paths used here: "pages/widget.xml" is
        // found at "res/aspect/test/pages/widget.xml". The widget file names page.xml as its left
        // page, the one that setPage() writes.
        application->setResourceFolder("res");
        application->setAspectFolder("test");
        device->setFile("res/aspect/test/pages/widget.xml",
                        R"(<Widget><GroupPortraitWidgetGroups name="pages" left="page.xml" middle="" /></Widget>)");
    }
    void startWith(const std::vector<std::string>& start)
    {
        gameflow::PackageText package("a", "unlocked=\"1\"");
        package.start = start;
        writeWorld({package});
        flow = std::make_unique<GameFlow>();
        flow->load();
        flow->switchToGame("a");
        widgets.flow = flow.get();
    }
    void setPage(const std::string& text) { device->setFile("res/aspect/test/pages/page.xml", text); }
    // Loads the widget into a fresh holder, shows it, runs one frame and arranges the tiles. The
    // holder owns everything, so the returned reference lasts only until the next call of shown().
    GroupPortraitWidgetGroups& shown()
    {
        holder = std::make_unique<Widget>("holder");
        auto widget = std::make_unique<Widget>();
        widget->loadXmlFile("pages/widget.xml");
        holder->setRect(ofRectangle(0, 0, 400, 400));
        // Taken from addOwnedChild() because the widget itself has been moved into the holder by
        // then.
        Widget* raw = holder->addOwnedChild(std::move(widget));
        holder->onShow();
        holder->update(ZTime::fromMilliseconds(16));
        auto* pages = dynamic_cast<GroupPortraitWidgetGroups*>(raw->findChild("pages", true));
        EXPECT_NE(pages, nullptr);
        pages->arrangeChildren();
        return *pages;
    }
    static std::vector<ofRectangle> rects(const GroupPortraitWidgetGroups& pages)
    {
        std::vector<ofRectangle> out;
        for (const GroupImage* tile : pages.getTiles())
            out.push_back(tile->getRect());
        return out;
    }
    std::unique_ptr<Widget> holder;
};

// Basics, Mix and Rock opened.
const std::vector<std::string> kThreeGroups = {"Air", "Earth", "Fire", "Water", "Mud", "Lava"};

// Three opened groups choose the child named "3", and its children "0", "1" and "2" take the
// groups in order. Places count in tiles: x = 1 with tiles of 32 gives 32.
TEST_F(PortraitPages, ThreeGroupsMakeAnLShape)
{
    setPage(R"(<Widget>
      <Widget name="3"><Widget name="0" x="0" y="0"/><Widget name="1" x="1" y="0"/><Widget name="2" x="0" y="1"/></Widget>
    </Widget>)");
    startWith(kThreeGroups);
    GroupPortraitWidgetGroups& pages = shown();
    ASSERT_EQ(pages.getGroupNames(), (std::vector<std::string>{"Basics", "Mix", "Rock"}));
    EXPECT_EQ(rects(pages), (std::vector<ofRectangle>{{0, 0, 32, 32}, {32, 0, 32, 32}, {0, 32, 32, 32}}));
    EXPECT_EQ(pages.getTilesContainer().getAnchor(), 545u);
    // Shown again: still one tile per group.
    holder->onHide();
    // A second showing must build the tiles anew or reuse them, not add three more to those
    // already there.
    holder->onShow();
    pages.arrangeChildren();
    EXPECT_EQ(pages.getTiles().size(), 3u);
}

// The scale acts on the size and on the step between places alike: a tile of 32 becomes 16, and
// the place x = 1 lies at 16, not at 32. The tiles still touch.
TEST_F(PortraitPages, APageScaledByHalfHalvesTilesAndSpacing)
{
    setPage(R"(<Widget>
      <Widget name="3" scale="0.5"><Widget name="0" x="0" y="0"/><Widget name="1" x="1" y="0"/><Widget name="2" x="0" y="1"/></Widget>
    </Widget>)");
    startWith(kThreeGroups);
    EXPECT_EQ(rects(shown()), (std::vector<ofRectangle>{{0, 0, 16, 16}, {16, 0, 16, 16}, {0, 16, 16, 16}}));
}

// Place and group are matched by number. Without a place "1" the second group, Mix, gets no tile,
// and Rock still takes place "2" at 2 * 32 = 64 instead of moving up.
TEST_F(PortraitPages, AMissingPlaceSkipsItsTileAndOtherNamesAreIgnored)
{
    setPage(R"(<Widget>
      <Widget name="3"><Widget name="0" x="0" y="0"/><Widget name="x" x="5" y="5"/><Widget name="2" x="2" y="0"/></Widget>
    </Widget>)");
    startWith(kThreeGroups);
    GroupPortraitWidgetGroups& pages = shown();
    ASSERT_EQ(pages.getTiles().size(), 2u);
    EXPECT_EQ(pages.getTiles()[0]->getGroupName(), "Basics");
    EXPECT_EQ(pages.getTiles()[1]->getGroupName(), "Rock");
    EXPECT_EQ(pages.getTiles()[1]->getRect(), ofRectangle(64, 0, 32, 32));
}

// The page has an arrangement for two groups only. With three opened it is not used for the first
// two; the page stays empty.
TEST_F(PortraitPages, NoArrangementForTheCountMakesNoTiles)
{
    setPage(R"(<Widget><Widget name="2"><Widget name="0"/><Widget name="1" x="1"/></Widget></Widget>)");
    startWith(kThreeGroups);
    EXPECT_TRUE(shown().getTiles().empty());
}

TEST_F(PortraitPages, TappingATilePostsItsGroup)
{
    setPage(R"(<Widget>
      <Widget name="3"><Widget name="0" x="0" y="0"/><Widget name="1" x="1" y="0"/><Widget name="2" x="0" y="1"/></Widget>
    </Widget>)");
    startWith(kThreeGroups);
    PressLog log;
    GroupPortraitWidgetGroups& pages = shown();
    // The click is reported directly to the page, without a touch. The second tile belongs to Mix,
    // so the event must carry the tile that was clicked and not just the first.
    pages.onButtonClicked(pages.getTiles()[1]);
    EXPECT_EQ(log.pressed, std::vector<std::string>{"Mix"});
}

// Reads the real page file from the resources, so it fails when an edit of that file drops a count
// or a place. Each count from 1 to 14 needs its own child holding the places 0 to count - 1; a gap
// would leave a group without a tile.
TEST(PortraitPageFile, OurPageHasEveryPlaceForEachCount)
{
    // A plain TEST has no fixture, so it registers the widget types and installs the device
    // itself, and takes the device away at the end.
    registerWidgetTypes();
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    const std::filesystem::path file =
        testsupport::resourcesDir() / "aspect" / "768x1024" / "interface" / "group_page_left.xml";
    device.setFile("group_page_left.xml", testsupport::readFileBytes(file));
    Widget page;
    page.loadXmlFile("group_page_left.xml");
    for (int count = 1; count <= 14; ++count) {
        Widget* arrangement = page.findChild(std::to_string(count));
        ASSERT_NE(arrangement, nullptr) << count;
        for (int k = 0; k < count; ++k)
            EXPECT_NE(arrangement->findChild(std::to_string(k)), nullptr) << count << " " << k;
    }
    Device::setInstance(nullptr);
}

} // namespace
