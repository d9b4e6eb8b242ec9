// The partner app's offers: gifts once per interval from the list the partner layer sends,
// the in-app bonus on "mana3000" paid once, events from other senders ignored, the card and
// the offer rows' buttons.
#include "GoodsFixture.h"

#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "goods/partner/DigitalStartHandler.h"
#include "goods/partner/MessageBoxDigitalStar.h"
#include "goods/partner/MessageBoxDigitalStarBonus.h"
#include "render/widgets/ZButton.h"

#include <tinyxml.h>

namespace {

class PartnerOffers : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        loadGoods();
        handler().reset();
        startMana = good("mana").getFreeAmount();
    }
    void TearDown() override
    {
        handler().reset();
        GoodsTest::TearDown();
    }
    static DigitalStartHandler& handler() { return DigitalStartHandler::instance(); }

    // The offer list as the partner layer (or another sender) posts it.
    static bool sendOffers(const std::string& json, void* sender = DigitalStartHandler::partnerLayer())
    {
        std::string text = json;
        return dispatchNamedEvent(DigitalStartHandler::kUpdateOffersEvent, sender, &text);
    }
    static void buy(const std::string& product)
    {
        Json purchase;
        purchase.add("id", JsonType::String).setString(product);
        dispatchNamedEvent("event_inapp_buy", nullptr, &purchase);
    }
    // The mana given since the start (the goods file gives some at once).
    std::uint64_t mana() { return good("mana").getFreeAmount() - startMana; }
    int boxOf(std::size_t index)
    {
        auto* box = dynamic_cast<MessageBoxDigitalStarBonus*>(services.boxes.at(index).get());
        return box != nullptr ? box->getOfferId() : -1;
    }
    std::uint64_t startMana = 0;
};

// [68920, 3600] the first time: 5 mana, the take stored, one box; an hour later nothing.
TEST_F(PartnerOffers, DailyManaOncePerInterval)
{
    EXPECT_TRUE(sendOffers(R"([{"offer_id": 68920, "timeToActivate": 3600}])"));
    EXPECT_TRUE(handler().isEnabled());
    EXPECT_EQ(mana(), 5u);
    EXPECT_EQ(config().getULong("68920_LTTA"), static_cast<unsigned long>(now()));
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(boxOf(0), 68920);
    clock.advance(3600 * 1000);
    sendOffers(R"([{"offer_id": 68920, "timeToActivate": 3600}])");
    EXPECT_EQ(mana(), 5u);
    EXPECT_EQ(services.boxes.size(), 1u);
    clock.advance(86400 * 1000);
    sendOffers(R"([{"offer_id": 68920, "timeToActivate": 3600}])");
    EXPECT_EQ(mana(), 10u) << "a day after the take";
}

// A list that names the daily gift twice gives it once: the first take, made this very
// second, already counts.
TEST_F(PartnerOffers, DailyManaNamedTwiceInOneListGivesOnce)
{
    sendOffers(R"([{"offer_id": 68920, "timeToActivate": 3600}, {"offer_id": 68920, "timeToActivate": 3600}])");
    EXPECT_EQ(mana(), 5u);
    EXPECT_EQ(services.boxes.size(), 1u);
}

// Offers that never give: activation time 0, off, unknown ids, and a last take later than
// now (a clock set back), which must not wrap into a gift.
TEST_F(PartnerOffers, OffersThatGiveNothing)
{
    sendOffers(R"([{"offer_id": 68920, "timeToActivate": 0}, {"offer_id": 37652, "timeToActivate": 60, "isOff": true},
                   {"offer_id": 12345, "timeToActivate": 60}])");
    EXPECT_EQ(mana(), 0u);
    EXPECT_TRUE(services.boxes.empty());
    ASSERT_EQ(handler().getOffers().size(), 3u);
    EXPECT_EQ(handler().getOffers()[0].id, 68920) << "highest id first";

    config().setULong("68920_LTTA", static_cast<unsigned long>(now() + 500));
    sendOffers(R"([{"offer_id": 68920, "timeToActivate": 60}])");
    EXPECT_EQ(mana(), 0u);
    EXPECT_TRUE(services.boxes.empty());
    EXPECT_EQ(config().getULong("68920_LTTA"), static_cast<unsigned long>(now() + 500));

    for (const char* broken : {"", "{", R"({"offer_id": 68920})", "[1, 2"}) {
        sendOffers(broken);
        EXPECT_TRUE(handler().getOffers().empty()) << broken;
    }
    EXPECT_TRUE(services.boxes.empty());
}

// The daily hint, the glow recharge and the sort order when all come at once.
TEST_F(PartnerOffers, HintAndGlow)
{
    services.maxPower = 40;
    const auto hints = [this] {
        return good("hint1").getFreeAmount() + good("hint2").getFreeAmount() + good("hint3").getFreeAmount();
    };
    const std::uint64_t before = hints();
    sendOffers(R"([{"offer_id": 37652, "timeToActivate": 60}, {"offer_id": 68920, "timeToActivate": 60},
                   {"offer_id": 38997, "timeToActivate": 60}])");
    EXPECT_EQ(services.power, 40u);
    EXPECT_EQ(hints(), before + 1);
    ASSERT_EQ(services.boxes.size(), 3u);
    EXPECT_EQ(boxOf(0), 68920);
    EXPECT_EQ(boxOf(1), 38997);
    EXPECT_EQ(boxOf(2), 37652);
}

// 22647 arms the bonus without a box; "mana3000" pays 1000 and a box once, stores the take
// and disarms; another product pays nothing.
TEST_F(PartnerOffers, InAppBonusPaysOnce)
{
    sendOffers(R"([{"offer_id": 22647, "timeToActivate": 60}])");
    EXPECT_TRUE(handler().isInAppBonusArmed());
    EXPECT_TRUE(services.boxes.empty());
    buy("mana100");
    EXPECT_EQ(mana(), 0u);
    buy("mana3000");
    EXPECT_EQ(mana(), 1000u);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(boxOf(0), 22647);
    EXPECT_FALSE(handler().isInAppBonusArmed());
    EXPECT_EQ(config().getULong("22647_LTTA"), static_cast<unsigned long>(now()));
    buy("mana3000");
    EXPECT_EQ(mana(), 1000u) << "paid once";
    EXPECT_EQ(services.boxes.size(), 1u);
}

// Only the partner layer's events count.
TEST_F(PartnerOffers, OtherSendersAreIgnored)
{
    int stranger = 0;
    EXPECT_FALSE(sendOffers(R"([{"offer_id": 68920, "timeToActivate": 3600}])", &stranger));
    EXPECT_FALSE(sendOffers(R"([{"offer_id": 68920, "timeToActivate": 3600}])", nullptr));
    dispatchNamedEvent(DigitalStartHandler::kCheckInstallEvent, &stranger);
    EXPECT_EQ(mana(), 0u);
    EXPECT_FALSE(handler().isEnabled());
    EXPECT_FALSE(handler().isInstalled());
    dispatchNamedEvent(DigitalStartHandler::kCheckInstallEvent, DigitalStartHandler::partnerLayer());
    EXPECT_TRUE(handler().isInstalled());
}

// The screen's buttons: "get_card" reports the download first, then "SHOW_OFFER" "90009";
// a row's button sends its own offer whatever the row shows; a ready row clears its take.
TEST_F(PartnerOffers, ScreenButtons)
{
    TiXmlDocument document;
    document.Parse(
        R"(<Widget><Button name="get_card" width="10" height="10"><Image name="enable"/><Image name="disable"/></Button>
        <Button name="offer_0" width="10" height="10"><Widget name="timer"><Text name="timer_label"/></Widget></Button>
        <Button name="offer_1" width="10" height="10"><Widget name="timer"><Text name="timer_label"/></Widget></Button>
        </Widget>)");
    MessageBoxDigitalStar screen;
    screen.loadFromXml("layouts/digital_star.xml", document.RootElement());
    screen.onShow();
    EXPECT_TRUE(screen.findChild("enable", true)->isVisible());
    EXPECT_FALSE(screen.findChild("disable", true)->isVisible());
    testsupport::EventRecorder events({"event_digital_star", "SHOW_OFFER"});
    screen.onButtonClicked(dynamic_cast<ZButton*>(screen.findChild("get_card", true)));
    ASSERT_EQ(events.names(), (std::vector<std::string>{"event_digital_star", "SHOW_OFFER"}));
    EXPECT_EQ(events.heard_[0].text, "STAT_DIGITAL_DOWNLOAD");
    EXPECT_EQ(events.heard_[1].text, "90009");
    EXPECT_EQ(events.heard_[1].sender, static_cast<void*>(&handler()));

    sendOffers(R"([{"offer_id": 68920, "timeToActivate": 60}, {"offer_id": 37652, "timeToActivate": 0}])");
    events.clear();
    screen.onButtonClicked(dynamic_cast<ZButton*>(screen.findChild("offer_1", true)));
    ASSERT_EQ(events.names(), std::vector<std::string>{"SHOW_OFFER"});
    EXPECT_EQ(events.heard_[0].text, "38997") << "the button's own offer, whatever the row shows";
    screen.refreshOffers(now() + 10);
    auto* first = dynamic_cast<ZButton*>(screen.findChild("offer_0", true));
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(first->findChild("timer", true)->isVisible());
    EXPECT_NE(config().getULong("68920_LTTA"), 0u);
    screen.refreshOffers(now() + 60);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_EQ(config().getULong("68920_LTTA"), 0u) << "a ready row clears its take";
    dispatchNamedEvent(DigitalStartHandler::kCheckInstallEvent, DigitalStartHandler::partnerLayer());
    screen.update(ZTime());
    EXPECT_FALSE(screen.findChild("enable", true)->isVisible());
    EXPECT_TRUE(screen.findChild("disable", true)->isVisible());
}

} // namespace
