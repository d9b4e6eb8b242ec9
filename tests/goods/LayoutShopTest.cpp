/*
 * Tests the shop screen, its additional offer rows and the toolbar button as widgets built from
 * XML strings. A test changes the fixture's services, configuration or stock, sends an event by
 * name, and then reads the outcome from child widgets, recorded events or message boxes. Time
 * passes only through explicit update calls, so flights and announcements advance by a known
 * number of frames. Whatever a widget reads when shown has to be set before the call that shows
 * it. The last test loads the resource layout instead and checks the names and types in it.
 */
#include "ShopFixture.h"

#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "goods/shop/AdditionalControll.h"
#include "goods/shop/LayoutShop.h"
#include "goods/shop/ShopItem.h"
#include "goods/shop/ShopToolbarButton.h"
#include "screens/PriceTag.h"

using namespace shoptest;
using testsupport::EventRecorder;

namespace {

// Holds no state of its own: each call of shop() gives a separate screen, already shown, and run()
// moves that screen's time on.
class LayoutShopTest : public ShopTest {
protected:
    // The shop with a status bar (light button, frames and "wah") and three entries.
    std::unique_ptr<LayoutShop> shop()
    {
        std::string xml = "<LayoutShop name=\"shop\" width=\"1024\" height=\"768\">"
                          "<Widget name=\"status_bar\" x=\"0\" y=\"0\" width=\"1024\" height=\"100\">"
                          "<Widget name=\"pentagram\" x=\"300\" y=\"10\" width=\"80\" height=\"80\">"
                          "<Button name=\"pentagram_btn\" x=\"10\" y=\"10\" width=\"60\" height=\"60\"/></Widget>"
                          "<Button name=\"dotted\" x=\"500\" y=\"20\" width=\"40\" height=\"40\"/>"
                          "<Image name=\"wah\" width=\"20\" height=\"20\"/></Widget>"
                          "<Text name=\"mana_amount_label\" x=\"400\" y=\"700\" width=\"200\" height=\"40\"/>"
                          "<PriceTag name=\"mana_amount_tag\" x=\"0\" y=\"700\" width=\"100\" height=\"40\"/>"
                          "<Widget name=\"scroll_field\" x=\"0\" y=\"120\" width=\"1024\" height=\"560\">";
        // The entries stand at y 0, 100 and 200 in list order. "light2" has to stay first, because
        // the expected -100 in the aiming test counts on its offset of 0.
        int y = 0;
        for (const char* good : {"light2", "dotted", "hint1"}) {
            std::string entry = entryXml("ShopItem", good, "y=\"" + std::to_string(y) + "\"");
            xml += entry;
            y += 100;
        }
        xml += "</Widget></LayoutShop>";
        auto made = make<LayoutShop>(xml);
        // Shown here, so mana, discounts and configuration must be set before shop() is called. No
        // frame has run yet when the screen is returned.
        made->onShow();
        return made;
    }

    void run(Widget& root, int frames)
    {
        for (int i = 0; i < frames; ++i)
            root.update(kFrame);
    }
};

// The event starts a flight for "light2" and "dotted", whose events come only on arrival; "hint1"
// does not fly, so its event is heard within the dispatch itself. The lists are compared whole,
// which also fixes the order: the wah before the power change.
TEST_F(LayoutShopTest, FlightsIntoTheBarEndWithTheirEvents)
{
    const struct {
        const char* entry;
        std::vector<std::string> events;
        bool flies;
    } cases[] = {
        {"light2", {"play_wah_anim", "pentagram_power_changed"}, true},
        {"dotted", {"play_wah_anim"}, true},
        {"hint1", {"pentagram_power_changed"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // A new screen for each case, so a moved icon or a running flight cannot carry over to the
        // next entry.
        auto screen = shop();
        Widget* entryWidget = screen->findChild("scroll_field")->findChild(c.entry);
        ASSERT_NE(entryWidget, nullptr);
        Widget* icon = entryWidget->findChild("anim_icon", true);
        ASSERT_NE(icon, nullptr);
        // A copy taken before the event, since the flight moves the icon and has to bring it back
        // to exactly this point.
        const ofPoint start = icon->getPosition();
        // Created after the shop is shown, so events sent while it is being set up are not
        // counted.
        EventRecorder heard({"play_wah_anim", "pentagram_power_changed"});
        std::string name = c.entry;
        dispatchNamedEvent("event_shop_item_anim", nullptr, &name);
        if (!c.flies) {
            EXPECT_EQ(heard.names(), c.events);
            continue;
        }
        EXPECT_TRUE(heard.names().empty());
        run(*screen, 31);
        // Half a second later the icon sits on its target.
        EXPECT_NE(icon->getPosition().y, start.y);
        // With the 31 frames before, 91 in all: enough for the icon to arrive, send its events and
        // be back at its start.
        run(*screen, 60);
        EXPECT_EQ(heard.names(), c.events);
        EXPECT_EQ(icon->getPosition().x, start.x);
        EXPECT_EQ(icon->getPosition().y, start.y);
        EXPECT_TRUE(screen->flights().isEmpty());
    }
}

TEST_F(LayoutShopTest, TheFlightAimsAtTheLightButtonAndCentresTheWah)
{
    auto screen = shop();
    // Starts the flight directly, without the event. The wah is placed at once, before the first
    // frame, while the icon needs its frames to arrive.
    ASSERT_TRUE(screen->playItemFlight("light2"));
    Widget* wah = screen->findChild("wah", true);
    // Centred on the light button's parent: 300 + (80 - 20) / 2.
    EXPECT_EQ(wah->getPosition().x, 330.0f);
    // The same sum downwards: 10 + (80 - 20) / 2.
    EXPECT_EQ(wah->getPosition().y, 40.0f);
    Widget* icon = screen->findChild("scroll_field")->findChild("light2")->findChild("anim_icon", true);
    run(*screen, 30);
    // The target's place in the icon parent's coordinates: (310, 20) - (0, 120 + 0).
    EXPECT_NEAR(icon->getPosition().x, 310.0f, 1.0f);
    // Negative because the bar lies above the scroll field: 20 - 120.
    EXPECT_NEAR(icon->getPosition().y, -100.0f, 1.0f);
}

// The boxes add up over the visits, so the expected sizes are running totals: 1 after three
// frames, 2 after the second visit, and still 2 after a third visit with the table set.
TEST_F(LayoutShopTest, DiscountsAreAnnouncedOncePerVisitWithoutATable)
{
    services.offerDiscount = -20;
    auto screen = shop();
    run(*screen, 3);
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].message, "SHOP_DISCOUNTS_ANNOUNCE_MSG");
    EXPECT_EQ(services.shown[0].button1, "DISMISS");
    screen->onHide();
    screen->onShow();
    run(*screen, 1);
    EXPECT_EQ(services.shown.size(), 2u);

    // A table in the configuration keeps the announcement from coming again.
    config().setString("price_shop_discounts", "{\"hint1\": -10}");
    // A new visit is needed here: within the same one no further box would come anyway, and the
    // unchanged count would prove nothing.
    screen->onHide();
    screen->onShow();
    run(*screen, 1);
    EXPECT_EQ(services.shown.size(), 2u);
}

TEST_F(LayoutShopTest, InAppPurchasesOtherThanTheLightAreNoted)
{
    auto screen = shop();
    // The light has to be bought first. Once another product has set "inapp_made", the check that
    // the light leaves it false could no longer hold.
    Json light(R"({"id": "inapp_pentagram"})");
    dispatchNamedEvent("event_inapp_buy", nullptr, &light);
    EXPECT_FALSE(config().getBool("inapp_made"));
    Json mana(R"({"id": "inapp_mana_1"})");
    dispatchNamedEvent("event_inapp_buy", nullptr, &mana);
    EXPECT_TRUE(config().getBool("inapp_made"));
}

TEST_F(LayoutShopTest, TheManaTagFollowsTheManaAndTheGameRunsOn)
{
    setMana(700);
    auto screen = shop();
    run(*screen, 1);
    // The static cast is not checked at run time; it relies on the XML in shop() declaring this
    // child as a PriceTag.
    auto* tag = static_cast<PriceTag*>(screen->findChild("mana_amount_tag", true));
    EXPECT_EQ(tag->getText(), "700");
    setMana(200);
    run(*screen, 1);
    EXPECT_EQ(tag->getText(), "200");
    // One flow update per frame: two runs of one frame each, and showing the screen adds none.
    EXPECT_EQ(services.flowUpdates, 2);
}

class AdditionalOfferTest : public ShopTest {
protected:
    std::unique_ptr<AdditionalControll> control()
    {
        return make<AdditionalControll>("<AdditionalControll name=\"more\"><Widget name=\"add_pentagram_rm\"/>"
                                        "<Widget name=\"add_bonuspack_rm\"/><Widget name=\"add_bonuspack\"/>"
                                        "</AdditionalControll>");
    }
    // Joins the names of the visible rows, so two rows showing at once give a string that equals
    // no expected name. One comparison thus covers all three rows.
    static std::string visibleRow(Widget& root)
    {
        std::string rows;
        for (const char* name : {"add_pentagram_rm", "add_bonuspack_rm", "add_bonuspack"})
            rows += root.findChild(name)->isVisible() ? name : "";
        return rows;
    }
};

// The setting names the row to show. Light type 3 puts "add_bonuspack_rm" in place of the light
// row, and a name that no row has leaves them all hidden.
TEST_F(AdditionalOfferTest, OneRowShowsAndTheLightOfferGoesOnceBought)
{
    const struct {
        const char* setting;
        std::uint32_t lightType;
        const char* row;
    } cases[] = {
        {"", 1, "add_bonuspack"},
        {"add_pentagram_rm", 1, "add_pentagram_rm"},
        {"add_pentagram_rm", 3, "add_bonuspack_rm"},
        {"nothing_by_this_name", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        config().setString("social_net_additional_commodity", c.setting);
        services.lightType = c.lightType;
        auto made = control();
        // Listens from before onShow, so the count of 1 covers the whole show and a repeated
        // notice would fail.
        EventRecorder heard({"event_scrollview_content_changed"});
        made->onShow();
        EXPECT_EQ(visibleRow(*made), c.row);
        EXPECT_EQ(heard.count("event_scrollview_content_changed"), 1);
    }
    config().setString("social_net_additional_commodity", "add_pentagram_rm");
    // The test leaves this at 1 through both purchases, so the later change of row follows from
    // the product id in the event.
    services.lightType = 1;
    auto made = control();
    made->onShow();
    Json other(R"({"id": "inapp_mana_1"})");
    dispatchNamedEvent("event_inapp_buy", nullptr, &other);
    EXPECT_EQ(visibleRow(*made), "add_pentagram_rm");
    Json light(R"({"id": "inapp_pentagram"})");
    dispatchNamedEvent("event_inapp_buy", nullptr, &light);
    EXPECT_EQ(visibleRow(*made), "add_bonuspack_rm");
}

TEST_F(ShopTest, TheToolbarButtonShowsTheMana)
{
    setMana(120);
    auto button = make<ShopToolbarButton>("<ShopToolbarButton name=\"shop\" width=\"100\" height=\"40\">"
                                          "<PriceTag name=\"price_tag\" width=\"80\" height=\"30\"/>"
                                          "</ShopToolbarButton>");
    button->onShow();
    auto* tag = static_cast<PriceTag*>(button->findChild("price_tag"));
    EXPECT_EQ(tag->getText(), "120");
    // No update runs in between: the tag follows the stock by itself while the button is shown.
    // After onHide another 30 are added, yet the tag stays at 150 instead of going to 180.
    good("mana").add(30, false);
    EXPECT_EQ(tag->getText(), "150");
    button->onHide();
    good("mana").add(30, false);
    EXPECT_EQ(tag->getText(), "150");
}

} // namespace

namespace {

// Our shop layout file: the names the screen and the hint rows look up in it.
TEST_F(ShopTest, OurShopLayoutHoldsWhatTheScreenLooksUp)
{
    device->addFilesFrom(VY_RESOURCES_DIR "/aspect/1024x768", "");
    device->addFilesFrom(VY_RESOURCES_DIR "/shop", "shop");
    const auto found = device->files().find("layouts/shop/shop.xml");
    ASSERT_NE(found, device->files().end());
    const std::string text = found->second;
    ASSERT_FALSE(text.empty());
    TiXmlDocument document;
    document.Parse(text.c_str());
    ASSERT_NE(document.RootElement(), nullptr);
    // Loaded but not shown, so only names and types are checked here, not behaviour.
    LayoutShop screen;
    screen.loadFromXml("layouts/shop/shop.xml", document.RootElement());
    Widget* field = screen.findChild("scroll_field", true);
    ASSERT_NE(field, nullptr);
    int entries = 0;
    for (Widget* child : field->getChildren())
        entries += dynamic_cast<ShopItem*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(entries, 17);
    // dynamic_cast gives null for a missing name as well as for a widget of another class, so one
    // check covers both.
    for (const char* light : {"light1", "light2", "light3"})
        EXPECT_NE(dynamic_cast<SPentagramItem*>(field->findChild(light)), nullptr) << light;
    EXPECT_NE(dynamic_cast<PriceTag*>(screen.findChild("mana_amount_tag", true)), nullptr);
    EXPECT_NE(screen.findChild("mana_amount_label", true), nullptr);
    EXPECT_NE(dynamic_cast<AdditionalControll*>(field->findChild("additional")), nullptr);
}

} // namespace
