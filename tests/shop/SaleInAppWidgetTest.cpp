// The main menu's sale widget: the best offer with a running bonus, its expiry to the
// second, moving on when an offer is granted, and the purchase after the box's middle button.
#include "InAppFixture.h"

#include "animation/ActionLoader.h"
#include "animation/AnimationController.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "screens/ZMessageBox.h"
#include "shop/InAppWidget.h"
#include "shop/InappTimer.h"
#include "shop/SaleInAppWidget.h"

#include <tinyxml.h>

namespace inapptest {
namespace {

// Loads a sale widget from a small xml tree and follows which offer it shows while config, the
// clock and events change around it. The widget picks its offer in onShow() and again at
// kEventInappGiven, and update() hides it once the bonus is over. Its time is that of the last
// application update, so the tests advance the clock, update the application and only then the
// widget. The buy button queues a confirm box, and dialogClosed() turns that box's result into a
// purchase request.
constexpr char kWidget[] =
    "<SaleInAppWidget name=\"sale\">"
    "<InappTimer name=\"timer\"><Text name=\"time\"/></InappTimer>"
    "<Button name=\"buy\"/>"
    "<AnimController name=\"blink\" autoPlay=\"0\"><EfxAlpha from=\"0\" to=\"1\" duration=\"9\"/>"
    "</AnimController>"
    "</SaleInAppWidget>";

class SaleInAppWidgetTest : public InAppTest {
protected:
    void SetUp() override
    {
        InAppTest::SetUp();
        registerShopLayoutTypes();
        // The xml holds an AnimController with an EfxAlpha, so their factories have to be
        // registered before the widget is loaded.
        registerAnimationFactories(FactoryRegistry::instance());
        device->setFile(application->aspectPath(SaleInAppWidget::kConfirmTemplate),
                        shippedResource(std::string("aspect/1024x768/") + SaleInAppWidget::kConfirmTemplate));
        // Keeps the starter kit out of the choice, leaving only the offers that a test sets.
        config().setULong(cfg::kDisableStarterKitInapp, 1);
        application->update(ZTime());
        TiXmlDocument document;
        document.Parse(kWidget);
        widget.loadFromXml("layouts/screens/main_menu.xml", document.RootElement());
    }
    void bonus(const char* key, const char* id, std::int64_t end)
    {
        config().setString(key, std::string(R"({"id":")") + id + R"(","what":")" + id +
                                    R"(","bonus":"gift","bonusEndTime":)" + std::to_string(end) + "}");
    }
    // The same offer with its bonus fields gone, which is how the tests play a bonus that has been
    // granted.
    void noBonus(const char* key, const char* id)
    {
        config().setString(key, std::string(R"({"id":")") + id + R"(","what":")" + id + R"("})");
    }
    std::int64_t now() const { return application->getLastUpdateTime(); }

    SaleInAppWidget widget;
};

TEST_F(SaleInAppWidgetTest, ShownAtItsBonusesEndSecondAndHiddenOneSecondLater)
{
    // The end second itself still counts. With the end at now + 1, the first advance reaches it
    // and the widget stays; the second advance is one past it and the widget hides.
    const std::int64_t end = now() + 1;
    bonus("inapp2", "mana450", end);
    start();
    widget.onShow();
    ASSERT_EQ(widget.offerId(), "mana450");
    EXPECT_EQ(dynamic_cast<InappTimer*>(widget.findChild("timer", true))->endTime(), end);
    clock.advance(1000);
    application->update(ZTime());
    ASSERT_EQ(now(), end);
    widget.update(ZTime());
    EXPECT_TRUE(widget.isVisible()) << "at the end second";
    clock.advance(1000);
    application->update(ZTime());
    widget.update(ZTime());
    EXPECT_FALSE(widget.isVisible()) << "one second later";
}

TEST_F(SaleInAppWidgetTest, AGrantedOfferMovesItOnThenItHidesAndStopsItsAnimations)
{
    bonus("inapp2", "mana450", now() + 3600);
    bonus("inapp3", "mana1000", now() + 3600);
    start();
    widget.onShow();
    EXPECT_EQ(widget.offerId(), "mana450");
    auto* blink = dynamic_cast<AnimationController*>(widget.findChild("blink", true));
    ASSERT_NE(blink, nullptr);
    // The controller has autoPlay off, so it is started by hand. The clock does not move in this
    // test, so the animation cannot run out by itself.
    blink->play(true);
    noBonus("inapp2", "mana450");
    // Config is changed before the event, because the widget looks for the next offer when the
    // event arrives. mana450 no longer has a bonus, so mana1000 takes its place.
    dispatchNamedEvent(kEventInappGiven, nullptr);
    EXPECT_EQ(widget.offerId(), "mana1000");
    EXPECT_TRUE(widget.isVisible());
    // Moving on to another offer leaves the animation running; only hiding stops it.
    EXPECT_TRUE(blink->isPlaying());
    noBonus("inapp3", "mana1000");
    dispatchNamedEvent(kEventInappGiven, nullptr);
    EXPECT_EQ(widget.offerId(), "");
    EXPECT_FALSE(widget.isVisible());
    EXPECT_FALSE(blink->isPlaying());
    widget.onHide();
    // A valid bonus is back, so only the missing subscription after onHide() can keep the offer
    // empty.
    bonus("inapp2", "mana450", now() + 3600);
    dispatchNamedEvent(kEventInappGiven, nullptr);
    EXPECT_EQ(widget.offerId(), "") << "a hidden widget listens no more";
}

TEST_F(SaleInAppWidgetTest, OnlyTheBoxsMiddleButtonBuysTheOffer)
{
    bonus("inapp2", "mana450", now() + 3600);
    start();
    // Waiting store events are handled before a purchase can be requested.
    device->store.processEvents();
    widget.onShow();
    for (const char* button : {"close", "middle"}) {
        SCOPED_TRACE(button);
        // Emptied in each pass, so that front() is the box this click queued. The pending requests
        // are not emptied, so close has to come before middle.
        services.boxes.clear();
        widget.onButtonClicked(dynamic_cast<ZButton*>(widget.findChild("buy", true)));
        ASSERT_EQ(services.boxes.size(), 1u);
        ZMessageBox& box = *services.boxes.front();
        // The InAppWidget inside the box is named after the product, which ties the answer to the
        // offer.
        EXPECT_EQ(SaleInAppWidget::findInAppWidget(&box)->getName(), "mana450");
        box.onShow();
        box.onButtonClicked(box.getButton(button));
        widget.dialogClosed(&box, 0);
        EXPECT_EQ(inapp->pendingRequests().size(), std::string(button) == "middle" ? 1u : 0u);
    }
    EXPECT_EQ(inapp->pendingRequests(), std::vector<std::string>{"mana450"});
}

TEST_F(SaleInAppWidgetTest, FindsTheInAppWidgetsInTreeOrder)
{
    // The first widget sits one level down in inner and the second directly under root, so finding
    // them in this order takes a depth-first search. A search continues behind the widget passed
    // as second argument and ends with null.
    Widget root;
    Widget* inner = root.addOwnedChild(std::make_unique<Widget>(), 0);
    auto* first = static_cast<InAppWidget*>(inner->addOwnedChild(std::make_unique<InAppWidget>(), 0));
    auto* second = static_cast<InAppWidget*>(root.addOwnedChild(std::make_unique<InAppWidget>(), 1));
    EXPECT_EQ(SaleInAppWidget::findInAppWidget(&root), first);
    EXPECT_EQ(SaleInAppWidget::findInAppWidget(&root, first), second);
    EXPECT_EQ(SaleInAppWidget::findInAppWidget(&root, second), nullptr);
}

} // namespace
} // namespace inapptest
