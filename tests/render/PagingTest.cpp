// The page controller read from layouts, under page events. The gallery control and the
// parallax layers are tested with the menus' gallery, in the screens' tests.

#include "ContainerTestSupport.h"

#include "core/events/EventBus.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/containers/PageController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using containertest::read;

// The list is taken by value so that the event carries the address of a vector that lives until
// the dispatch returns. An empty list still arrives as a parameter, unlike a dispatch with no
// parameter.
void sendPage(const std::string& event, std::vector<std::string> pages)
{
    dispatchNamedEvent(event, nullptr, &pages);
}

// Names come back in child order. An unnamed child would show up as an empty string, so comparing
// with one expected name also proves that the unnamed widget is hidden.
std::vector<std::string> visiblePages(PageController& controller)
{
    std::vector<std::string> shown;
    for (Widget* child : controller.getChildren())
        if (child->isVisible())
            shown.push_back(child->getName());
    return shown;
}

class PageControllerTest : public ::testing::Test {
protected:
    void SetUp() override { registerWidgetTypes(); }
    std::unique_ptr<PageController> make(const std::string& attributes)
    {
        auto controller = std::make_unique<PageController>();
        read(*controller,
             "<PageController event=\"page\" " + attributes +
                 "><Widget name=\"a\"/><Widget name=\"b\"/><Widget/><Widget name=\"c\"/></PageController>");
        return controller;
    }
    using Pages = std::vector<std::string>;
};

TEST_F(PageControllerTest, FirstNamedChildIsTheStartAndEventsSwitchPages)
{
    auto controller = make("");
    controller->onShow();
    EXPECT_EQ(visiblePages(*controller), Pages{"a"});
    sendPage("page", {"b"});
    EXPECT_EQ(visiblePages(*controller), Pages{"b"});
    // The controller was told to listen to "page", so the same kind of list under another event
    // name must leave "b" in place.
    sendPage("other_event", {"c"});
    EXPECT_EQ(visiblePages(*controller), Pages{"b"});

    controller->onDeactivate();
    sendPage("page", {"c"});
    EXPECT_EQ(visiblePages(*controller), Pages{"b"}) << "not heard after deactivation";
    controller->onHide();
    controller->onShow();
    EXPECT_EQ(visiblePages(*controller), Pages{"b"}) << "kept without reset";
}

TEST_F(PageControllerTest, StartFromXmlTakesEffectOnlyWithReset)
{
    // Naming a start page replaces the default of the first named child, yet without reset the
    // first show does not apply it, so even "a" stays hidden.
    auto plain = make("start=\"b\"");
    plain->onShow();
    EXPECT_EQ(visiblePages(*plain), Pages{}) << "no page until the first event";

    auto reset = make("start=\"b\" reset=\"1\"");
    reset->onShow();
    EXPECT_EQ(visiblePages(*reset), Pages{"b"});
    sendPage("page", {"c"});
    EXPECT_EQ(visiblePages(*reset), Pages{"c"});
    reset->onDeactivate();
    reset->onShow();
    EXPECT_EQ(visiblePages(*reset), Pages{"b"}) << "back to the start on every show";
}

TEST_F(PageControllerTest, EventsThatChangeNothing)
{
    auto controller = make("");
    controller->onShow();
    sendPage("page", {"a"});
    // The third child has no name, so an empty page name must not be matched against it.
    sendPage("page", {""});
    sendPage("page", {"nobody"});
    // Three shapes of missing page: an empty list, no parameter, and a string where a list is
    // expected.
    sendPage("page", {});
    dispatchNamedEvent("page", nullptr);
    std::string text = "b";
    dispatchNamedEvent("page", nullptr, &text);
    EXPECT_EQ(visiblePages(*controller), Pages{"a"});
    sendPage("page", {"c", "a"});
    EXPECT_EQ(visiblePages(*controller), Pages{"c"}) << "the first entry names the page";
}

} // namespace
