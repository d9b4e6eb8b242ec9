// The status bar's pane controller: nested requests, toggles, "back", the command and the
// event, and its handler name.
#include "ProgressFixture.h"

#include "core/app/CommandHandlerRegistry.h"
#include "core/json/Json.h"
#include "progress/statusbar/StatusBarControl.h"
#include "screens/PaneControllerWidget.h"

using namespace progresstest;

namespace {

// The bar listens to the event e_bar and takes commands under the handler name bar. The pane main
// is where "back" ends once nothing else is open, and T is the one pane with the toggle property,
// so requesting it while it is shown can close it.
constexpr const char* kBar = R"(<StatusBarControl name="bar" width="400" height="60" events="e_bar" handler="bar">
  <PaneController name="controller" width="400" height="60">
    <Widget name="main" width="400" height="60"/>
    <Widget name="A" width="400" height="60"/>
    <Widget name="B" width="400" height="60"/>
    <Widget name="T" width="400" height="60"><Properties><Property key="toggle">1</Property></Properties></Widget>
  </PaneController>
</StatusBarControl>)";

// Each test starts with a shown bar whose first pane has settled and whose count is 0.
class StatusBar : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        bar = make<StatusBarControl>(kBar);
        ASSERT_NE(bar, nullptr);
        bar->onShow();
        // Pane changes may take several frames, so the first one is run to its end before a test
        // asks for another.
        settle();
        ASSERT_NE(bar->getController(), nullptr);
    }
    void TearDown() override
    {
        // A test may already have destroyed the bar, as DestroyedWhileShownItLeavesTheRegistry
        // does.
        if (bar)
            bar->onHide();
        // The bar goes before the base fixture is torn down, so it does not outlive the
        // surroundings it was built in.
        bar.reset();
        ProgressTest::TearDown();
    }
    // Runs 40 frames, enough for a pane transition of this layout to finish, so that pane() gives
    // the final pane.
    void settle()
    {
        for (int i = 0; i < 40; ++i)
            bar->update(kFrame);
    }
    std::string pane() const { return bar->getController()->getCurrentPane(); }

    std::unique_ptr<StatusBarControl> bar;
};

// A request with the pane and the open count expected once it has settled.
struct Step {
    std::string request;
    std::string pane;
    int count;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

// Requesting the shown pane again raises the count, and "back" lowers it and leaves the pane once
// it reaches 0. Another pane starts again at 1 instead of adding to the count.
TEST_F(StatusBar, RequestsAgainstThePaneAndTheCount)
{
    // In the third case B and then A each set the count to 1. The first "back" returns to B with
    // 0, although B is still open, and the second must still get from B to main without taking the
    // count below 0.
    const std::vector<Sequence> cases = {
        {"a pane requested twice needs two backs",
         {{"A", "A", 1}, {"A", "A", 2}, {"back", "A", 1}, {"back", "main", 0}}},
        {"a shown toggle pane at count 1 goes back", {{"T", "T", 1}, {"T", "main", 0}}},
        {"back at 0 still reaches the switcher", {{"B", "B", 1}, {"A", "A", 1}, {"back", "B", 0}, {"back", "main", 0}}},
        {"another pane sets the count to 1", {{"A", "A", 1}, {"A", "A", 2}, {"A", "A", 3}, {"B", "B", 1}}},
        {"an empty pane name does nothing", {{"A", "A", 1}, {"", "A", 1}}},
    };
    for (const Sequence& sequence : cases) {
        // The new bar is built while the old one still exists, and both use the handler name bar,
        // so the old one is hidden first to give the name up.
        bar->onHide();
        bar = make<StatusBarControl>(kBar);
        bar->onShow();
        settle();
        int index = 0;
        for (const Step& step : sequence.steps) {
            bar->change(step.request, "");
            settle();
            EXPECT_EQ(pane(), step.pane) << sequence.name << ", step " << index;
            EXPECT_EQ(bar->getOpenCount(), step.count) << sequence.name << ", step " << index;
            ++index;
        }
    }
}

TEST_F(StatusBar, ChangeCommandNeedsAPane)
{
    CommandHandler* handler = CommandHandlerRegistry::instance().handler("bar");
    ASSERT_EQ(handler, bar.get());
    // A missing pane name and an unknown command are both refused with false, and neither may
    // touch the count.
    EXPECT_FALSE(handler->processCommand("change", {}));
    EXPECT_FALSE(handler->processCommand("show", {"A"}));
    EXPECT_EQ(bar->getOpenCount(), 0);
    // One parameter: the pane shows with an empty parameter, without a transition.
    EXPECT_TRUE(handler->processCommand("change", {"A"}));
    // A single frame is enough here, where settle would hide a transition that should not be
    // running.
    bar->update(kFrame);
    EXPECT_EQ(pane(), "A");
    EXPECT_EQ(bar->getOpenCount(), 1);
}

TEST_F(StatusBar, EventsOfTextListsSwitchAndAreNotConsumed)
{
    // Created after the bar was shown, so it stands for a later listener: it must still get the
    // event that the bar has acted on.
    EventLog later({"e_bar"});
    const std::vector<std::string> paneB{"B"};
    EXPECT_FALSE(dispatchNamedEvent("e_bar", nullptr, &paneB));
    settle();
    EXPECT_EQ(pane(), "B");
    EXPECT_EQ(later.names.size(), 1u);

    // An empty list, a parameter of another kind and another event's name change nothing.
    const std::vector<std::string> none;
    dispatchNamedEvent("e_bar", nullptr, &none);
    const std::string text = "A";
    dispatchNamedEvent("e_bar", nullptr, &text);
    dispatchNamedEvent("e_other", nullptr, &paneB);
    // The object names pane A, but the bar takes its pane from a list of texts, so the content
    // does not matter.
    Json json("{\"page\":\"A\"}");
    dispatchNamedEvent("e_bar", nullptr, &json);
    settle();
    EXPECT_EQ(pane(), "B");
    // The count shows what the pane cannot: if the event with the other name had been taken, B
    // would have been requested a second time and the count would be 2.
    EXPECT_EQ(bar->getOpenCount(), 1);
}

TEST_F(StatusBar, HiddenItLeavesItsNameToWhoeverTookItOver)
{
    CommandHandler other;
    CommandHandlerRegistry& registry = CommandHandlerRegistry::instance();
    bar->onHide();
    EXPECT_EQ(registry.handler("bar"), nullptr);
    bar->onShow();
    // The name now belongs to another handler while the bar is still shown. Hiding the bar must
    // compare the registered pointer with itself before removing the entry.
    registry.registerHandler("bar", &other);
    bar->onHide();
    EXPECT_EQ(registry.handler("bar"), &other);
    // The local handler has to leave the registry before it goes out of scope. The bar is then
    // shown again, so that the teardown hides a bar that is shown.
    registry.unregisterHandler("bar", &other);
    bar->onShow();
}

// Regression: the registry kept the pointer of a controller destroyed while shown.
TEST_F(StatusBar, DestroyedWhileShownItLeavesTheRegistry)
{
    ASSERT_EQ(CommandHandlerRegistry::instance().handler("bar"), bar.get());
    // There is no onHide first, so the destructor alone has to remove the registry entry.
    bar.reset();
    EXPECT_EQ(CommandHandlerRegistry::instance().handler("bar"), nullptr);
}

// The child called controller is a plain Widget here, so the name is found but the type does not
// fit, and the bar has to manage without a controller.
TEST_F(StatusBar, WithoutAPaneSwitcherRequestsAreIgnored)
{
    auto lone = make<StatusBarControl>(
        R"(<StatusBarControl name="lone" handler="lone"><Widget name="controller"/></StatusBarControl>)");
    lone->onShow();
    EXPECT_EQ(lone->getController(), nullptr);
    lone->change("A", "");
    lone->change("back", "");
    EXPECT_EQ(lone->getOpenCount(), 0);
    lone->onHide();
}

} // namespace
