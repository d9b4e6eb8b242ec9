// The layout containers read from XML: the shop-panel flow (its offer looks with real offers
// are tested with the in-app manager), the grid
// in both fillings, and the tab group driven by taps.

#include "ContainerTestSupport.h"

#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/containers/GridWidget.h"
#include "render/widgets/containers/TabWidget.h"
#include "render/widgets/containers/WidgetArrange.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using containertest::read;

// Lists positions in child order, hidden children included, so an expected list needs an entry for
// each child.
std::vector<ofPoint> positions(const Widget& parent)
{
    std::vector<ofPoint> result;
    for (Widget* child : parent.getChildren())
        result.push_back(child->getPosition());
    return result;
}

class ContainerLayout : public ::testing::Test {
protected:
    // The types must be registered before any XML is read, since tags such as Grid, Button and
    // TabWidget are turned into widgets by name.
    void SetUp() override
    {
        registerWidgetTypes();
        registerTextAndButtonTypes();
    }
    // The outer element is read into the root itself, giving it a size of 400 × 400. A failed
    // ASSERT inside read leaves only read, so with malformed XML this still returns a root, but
    // one without the children.
    std::unique_ptr<Widget> screen(const std::string& children)
    {
        auto root = std::make_unique<Widget>("root");
        read(*root, "<Widget width=\"400\" height=\"400\">" + children + "</Widget>");
        return root;
    }
};

// Panels of 100 × 50 given by their children, so the flow's own fitting keeps that size.
std::string panels(int count, const std::string& widthOfLast = "100")
{
    // Only the last panel takes widthOfLast, which lets a test move the wrapping point by a single
    // unit.
    std::string xml;
    for (int i = 0; i < count; ++i)
        xml += "<Widget name=\"p" + std::to_string(i) + "\"><Widget width=\"" +
               (i == count - 1 ? widthOfLast : std::string("100")) + "\" height=\"50\"/></Widget>";
    return xml;
}

TEST_F(ContainerLayout, ArrangeFlowsRowsThatWrapAtTheContainerWidth)
{
    struct Case {
        const char* label;
        const char* containerWidth;
        std::string lastWidth;
        std::vector<ofPoint> expected;
        ofRectangle container;
    };
    // The spring "10,5" puts 10 between panels and 5 between rows. In a width of 300 the third
    // panel would start at 220: with a width of 80 it ends exactly at 300 and stays, with 81 it
    // wraps to y = 50 + 5. The container then shrinks or grows to its content, for example 110 +
    // 100 = 210 wide and 55 + 50 = 105 high. In a width of 50 even the first panel wraps, so
    // nothing lies at y = 0.
    const Case cases[] = {
        {"three of 100 in 300", "300", "100", {{0, 0}, {110, 0}, {0, 55}}, {0, 0, 210, 105}},
        {"exactly the space left stays", "300", "80", {{0, 0}, {110, 0}, {220, 0}}, {0, 0, 300, 50}},
        {"one unit more wraps", "300", "81", {{0, 0}, {110, 0}, {0, 55}}, {0, 0, 210, 105}},
        {"wider than the container", "50", "100", {{0, 55}, {0, 110}, {0, 165}}, {0, 0, 100, 215}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto root = screen(std::string("<Widget name=\"shop\" width=\"") + c.containerWidth + "\" height=\"10\">" +
                           panels(3, c.lastWidth) + "</Widget><WidgetArrange container=\"shop\" spring=\"10,5\"/>");
        // Showing the tree runs the arrangement. The declared height of 10 must give way to the
        // height of the rows.
        root->onShow();
        Widget* shop = root->findChild("shop");
        EXPECT_EQ(positions(*shop), c.expected);
        EXPECT_EQ(shop->getRect().width, c.container.width);
        EXPECT_EQ(shop->getRect().height, c.container.height);
    }
}

TEST_F(ContainerLayout, ArrangeWithoutContainerOrInAppDataDoesLittle)
{
    auto root = screen("<Widget name=\"shop\" width=\"400\">" + panels(2) +
                       "<Widget name=\"mana500\"><Widget name=\"is_action\" width=\"10\" height=\"10\"/>"
                       "<Widget name=\"default\" width=\"10\" height=\"10\"/></Widget></Widget>"
                       "<WidgetArrange container=\"nowhere\"/><WidgetArrange name=\"real\" container=\"shop\"/>");
    Widget* p1 = root->findChild("p1", true);
    // Moves the panel away first, so that the next check proves that showing the arranger places
    // it again. Without a spring there is no gap, and p1 follows p0 directly at x = 100.
    p1->setPosition(3.0f, 4.0f);
    root->findChild("real")->onShow();
    EXPECT_EQ(p1->getPosition(), ofPoint(100, 0));
    Widget* panel = root->findChild("mana500", true);
    EXPECT_TRUE(panel->findChild("default")->isVisible()) << "no offer record: the default look";
    EXPECT_FALSE(panel->findChild("is_action")->isVisible());

    // An arranger without a container has nothing to place; this passes if the call returns.
    WidgetArrange orphan;
    orphan.arrange();
}

TEST_F(ContainerLayout, GridFillsColumnsOrRows)
{
    struct Case {
        const char* label;
        const char* type;
        std::vector<ofPoint> expected;
    };
    // Cells of 100 in a grid of 200 × 200 give two rows and two columns. Vertical filling goes
    // down a column before moving right, so the fifth child starts a third column at x = 200,
    // beyond the grid's width.
    const Case cases[] = {
        {"column-wise by default", "", {{0, 0}, {0, 100}, {100, 0}, {100, 100}, {200, 0}}},
        {"vertical", "grid_type=\"vertical\"", {{0, 0}, {0, 100}, {100, 0}, {100, 100}, {200, 0}}},
        // Past the last row the column step applies as well: the fifth lands on the second.
        {"horizontal", "grid_type=\"horizontal\"", {{0, 0}, {100, 0}, {0, 100}, {100, 100}, {100, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto root = screen(std::string("<Grid name=\"g\" width=\"200\" height=\"200\" cell_width=\"100\" "
                                       "cell_height=\"100\" ") +
                           c.type + "><Widget/><Widget/><Widget/><Widget/><Widget/></Grid>");
        root->onShow();
        EXPECT_EQ(positions(*root->findChild("g")), c.expected);
    }
}

TEST_F(ContainerLayout, HiddenGridChildTakesNoCellAndZeroCellsStack)
{
    // The hidden child keeps its own 7,7 and the child after it takes the second cell at 0,100. In
    // the second grid a cell step is zero, so both children end at 0,0 whatever their x says.
    auto root = screen("<Grid name=\"g\" width=\"200\" height=\"200\"><Widget x=\"5\" y=\"5\"/>"
                       "<Widget name=\"hidden\" visible=\"0\" x=\"7\" y=\"7\"/><Widget/></Grid>"
                       "<Grid name=\"z\" width=\"200\" height=\"200\" cell_width=\"0\" cell_height=\"0\">"
                       "<Widget x=\"5\"/><Widget x=\"9\"/></Grid>");
    root->onShow();
    auto* grid = dynamic_cast<GridWidget*>(root->findChild("g"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getCellWidth(), 100.0f) << "the default cell";
    EXPECT_EQ(positions(*grid), (std::vector<ofPoint>{{0, 0}, {7, 7}, {0, 100}}));
    EXPECT_EQ(positions(*root->findChild("z")), (std::vector<ofPoint>{{0, 0}, {0, 0}}));
}

TEST_F(ContainerLayout, TabsSelectTheFirstOnShowAndTheClickedOneAfterwards)
{
    // The plain widget between the buttons must not count as a tab, hence three tabs from four
    // children.
    auto root = screen("<TabWidget name=\"tabs\">"
                       "<Button name=\"a\" width=\"40\" height=\"20\"/>"
                       "<Widget name=\"label\" width=\"10\" height=\"10\"/>"
                       "<Button name=\"b\" x=\"50\" width=\"40\" height=\"20\"/>"
                       "<Button name=\"c\" x=\"100\" width=\"40\" height=\"20\"/></TabWidget>");
    root->onShow();
    auto* tabs = dynamic_cast<TabWidget*>(root->findChild("tabs"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->getTabs().size(), 3u);
    // Writes each tab as name:state, with ":off" added when it is disabled. An unselected tab has
    // an empty state, so it reads "b:".
    const auto states = [&] {
        std::vector<std::string> result;
        for (ZButton* tab : tabs->getTabs())
            result.push_back(tab->getName() + ":" + tab->getState() + (tab->isEnabled() ? "" : ":off"));
        return result;
    };
    EXPECT_EQ(states(), (std::vector<std::string>{"a:selected:off", "b:", "c:"}));

    // The point 120,10 lies inside c, which spans x from 100 to 140 and y from 0 to 20. Down and
    // up together make the click.
    root->touchDown({120, 10});
    root->touchUp({120, 10});
    EXPECT_EQ(states(), (std::vector<std::string>{"a:", "b:", "c:selected:off"}));
    // The selected tab is disabled, so tapping it again must neither deselect it nor change the
    // others.
    root->touchDown({120, 10});
    root->touchUp({120, 10});
    EXPECT_EQ(states(), (std::vector<std::string>{"a:", "b:", "c:selected:off"})) << "a selected tab is not clicked";

    // Goes through a full hide and show while c is selected, to prove that the choice is not
    // remembered.
    root->onDeactivate();
    root->onHide();
    root->onShow();
    EXPECT_EQ(states(), (std::vector<std::string>{"a:selected:off", "b:", "c:"})) << "every show opens the first";
}

TEST_F(ContainerLayout, TabWidgetWithoutButtonsDoesNothing)
{
    auto root = screen("<TabWidget name=\"tabs\"><Widget name=\"x\"/></TabWidget>");
    root->onShow();
    auto* tabs = dynamic_cast<TabWidget*>(root->findChild("tabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->getTabs().empty());
    // With no tabs and no button there is nothing to select, and the null pointer must not be
    // dereferenced.
    tabs->onButtonClicked(nullptr);
}

} // namespace
