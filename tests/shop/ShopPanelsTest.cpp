// The shop panels' flow switches each panel between its offer look and its default look by
// the offers of the in-app manager.
#include "InAppFixture.h"

#include "core/events/EventBus.h"
#include "render/ContainerTestSupport.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/containers/WidgetArrange.h"

namespace inapptest {
namespace {

// Arranges three shop panels and checks which of two child looks each one shows. A panel is
// matched to an offer by its name, and WidgetArrange switches it when the tree is shown and again
// at kEventInappBuy. The manager it asks is set through a global pointer, so it has to be in place
// before onShow().
class ShopPanels : public InAppTest {
protected:
    void SetUp() override
    {
        InAppTest::SetUp();
        registerWidgetTypes();
        registerTextAndButtonTypes();
    }
    void TearDown() override
    {
        // The pointer is global, so it is cleared before the manager behind it goes with the
        // fixture.
        setInAppOffers(nullptr);
        InAppTest::TearDown();
    }
    static std::string panel(const std::string& name)
    {
        return "<Widget name=\"" + name +
               "\"><Widget name=\"is_action\" width=\"100\" height=\"50\"/>"
               "<Widget name=\"default\" width=\"100\" height=\"50\"/></Widget>";
    }
};

TEST_F(ShopPanels, ArrangeShowsTheOfferLookOfPanelsWhoseOfferHasABonus)
{
    config().setString("inapp2", R"({"id":"mana450","what":"mana450","bonus":"gift"})");
    setInAppOffers(&start());
    auto root = std::make_unique<Widget>("root");
    containertest::read(*root, "<Widget width=\"400\" height=\"400\"><Widget name=\"shop\" width=\"400\">" +
                                   panel("inapp2") + panel("inapp3") + panel("unknown") +
                                   "</Widget><WidgetArrange container=\"shop\"/></Widget>");
    // Both looks are checked: a panel that shows both at once does not count as on sale.
    const auto onSale = [&](const std::string& name) {
        Widget* p = root->findChild(name, true);
        return p->findChild("is_action")->isVisible() && !p->findChild("default")->isVisible();
    };
    root->onShow();
    EXPECT_TRUE(onSale("inapp2"));
    EXPECT_FALSE(onSale("inapp3"));
    // A name without an offer falls back to the default look.
    EXPECT_FALSE(onSale("unknown"));

    // The bonus goes; a purchase arranges again.
    config().setString("inapp2", R"({"id":"mana450","what":"mana450"})");
    dispatchNamedEvent(kEventInappBuy, nullptr);
    EXPECT_FALSE(onSale("inapp2"));
}

} // namespace
} // namespace inapptest
