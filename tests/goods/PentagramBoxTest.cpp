/*
 * Runs the pentagram message box against faked shop services and checks what it charges, credits
 * and opens. The fixture starts with a light of 30 out of 100, steps of 20 and 1000 mana, builds a
 * box with its labels and buttons and shows it. A test then taps through onButtonClicked(),
 * answers the question the box raised with services.answer(), or moves time on with update().
 * Video results and statistics travel over the event bus, so small listeners answer the presence
 * requests and record the posted lists. Power or mana that the first texts should reflect must be
 * set before open().
 */
#include "ShopFixture.h"

#include "core/events/AdPresenceQuery.h"
#include "core/events/EventBus.h"
#include "goods/AdGlowListener.h"
#include "goods/MessageBoxPentagram.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"

using namespace shoptest;
using testsupport::EventRecorder;

namespace {

// The advertising side's answer to the presence question, counted.
class PresenceAnswer : public EventListener {
public:
    PresenceAnswer() { listen("EVENT_AD_PRESENCE_REQUEST"); }
    ~PresenceAnswer() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        auto* query = event->paramAs<AdPresenceQuery>();
        // A request without a query object is not counted and gets no response.
        if (query == nullptr)
            return false;
        ++requests;
        // The answer is written into the query that came with the request, and the response
        // carries that same object, so the value must be set before the dispatch.
        query->available = available;
        dispatchNamedEvent("EVENT_AD_PRESENCE_RESPONSE", nullptr, query);
        return false;
    }
    bool available = false;
    int requests = 0;
};

class PentagramBoxTest : public ShopTest {
protected:
    void SetUp() override
    {
        // The base comes first: it loads the goods, and setMana() below looks up "mana" among
        // them.
        ShopTest::SetUp();
        // The title counts whole steps: 30 / 20 gives 1 and 100 / 20 gives 5, so a box opened on
        // these values reads "1/5".
        services.power = 30;
        services.step = 20;
        services.maxPower = 100;
        setMana(1000);
    }

    // A box with the labels and buttons of its template, shown.
    std::unique_ptr<MessageBoxPentagram> open()
    {
        // The children have to exist before onShow(), which fills the labels and sets the button
        // states the tests read straight after open().
        auto box = std::make_unique<MessageBoxPentagram>();
        for (const char* name : {"title", "button_1_desc", "button_bottom_desc", "button_2_desc", "button_2_text",
                                 "button_3_text", "time", "button_4_text", "no_video"})
            box->addOwnedChild(std::make_unique<Label>(name));
        for (const char* name : {"button_1", "button_bottom", "button_2", "button_3", "button_4", "close"})
            box->addOwnedChild(std::make_unique<ZButton>(name));
        box->onShow();
        return box;
    }
    static std::string text(Widget& box, const char* name)
    {
        // The name must be one that open() added as a Label, since the result of findChild() is
        // cast and used directly.
        return static_cast<Label*>(box.findChild(name, true))->getText();
    }
    static ZButton* button(Widget& box, const char* name) { return static_cast<ZButton*>(box.findChild(name, true)); }
    // As a member it is built before SetUp() runs, so it already listens when a test shows its
    // first box.
    PresenceAnswer presence;
};

// Records the statistics lists the box posts.
class StatisticsLog : public EventListener {
public:
    StatisticsLog() { listen("event_messagebox_pentagram_open"); }
    ~StatisticsLog() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        if (const auto* list = event->paramAs<std::vector<std::string>>())
            lists.push_back(*list);
        return false;
    }
    std::vector<std::vector<std::string>> lists;
};

// Showing a box on a full light does not dismiss it; the first update() does.
TEST_F(PentagramBoxTest, AFullLightClosesTheBoxAtOnce)
{
    services.power = 100;
    auto box = open();
    EXPECT_FALSE(box->isDismissed());
    box->update(kFrame);
    EXPECT_TRUE(box->isDismissed());
    EXPECT_EQ(box->getDialogId(), "message_box_pentagram");
}

TEST_F(PentagramBoxTest, ChargesForManaFillTheLightUpToItsMaximum)
{
    // The log has to exist before open(), because showing the box already posts the list {"open"}.
    StatisticsLog log;
    auto box = open();
    EXPECT_EQ(text(*box, "title"), "1/5");
    // Four charges of 20 would raise 30 to 110. The light stops at 100, yet the full price of 200
    // is taken, leaving 800 of the 1000 mana.
    EXPECT_EQ(text(*box, "button_2_desc"), "+4");
    EXPECT_EQ(text(*box, "button_2_text"), "200");
    EXPECT_EQ(text(*box, "button_1_desc"), "+1");
    box->onButtonClicked(button(*box, "button_2"));
    // The box goes and asks first; nothing is spent before the Yes.
    EXPECT_TRUE(box->isDismissed());
    EXPECT_EQ(services.power, 30u);
    EXPECT_EQ(good("mana").getAmount(), 1000u);
    ASSERT_EQ(services.shown.size(), 1u);
    // The box is the question's delegate although it is already dismissed, so it must stay alive
    // until services.answer() has run.
    EXPECT_EQ(services.shown[0].delegate, box.get());
    EXPECT_EQ(services.shown[0].button1, "MESSAGEBOX_YES");
    EXPECT_EQ(services.shown[0].button2, "MESSAGEBOX_NO");
    services.answer("left");
    EXPECT_EQ(services.power, 100u);
    EXPECT_EQ(good("mana").getAmount(), 800u);
    EXPECT_EQ(log.lists, (std::vector<std::vector<std::string>>{{"open"}, {"button_2"}}));
}

// "No" on the question, for the charges and for the unlimited light, spends nothing.
TEST_F(PentagramBoxTest, NoToTheQuestionSpendsNothing)
{
    // Both rounds share one fixture, so the second also relies on the first having left power at
    // 30 and mana at 1000.
    for (const char* name : {"button_2", "button_3"}) {
        SCOPED_TRACE(name);
        auto box = open();
        box->onButtonClicked(button(*box, name));
        EXPECT_TRUE(box->isDismissed());
        services.answer("right");
        EXPECT_EQ(services.power, 30u);
        EXPECT_EQ(good("mana").getAmount(), 1000u);
        EXPECT_TRUE(services.bonuses.empty());
    }
}

// Mana spent elsewhere while the question was open: the Yes opens the mana shop instead.
TEST_F(PentagramBoxTest, AYesWithoutTheManaAnyMoreOpensTheManaShop)
{
    auto box = open();
    box->onButtonClicked(button(*box, "button_2"));
    // The box was opened with enough mana, so this drop to 100, below the price of 200, is noticed
    // when the Yes arrives and the balance is checked again.
    setMana(100);
    services.answer("left");
    EXPECT_EQ(services.power, 30u);
    EXPECT_EQ(good("mana").getAmount(), 100u);
    EXPECT_EQ(services.layouts, std::vector<std::string>{"ShopMoney"});
}

TEST_F(PentagramBoxTest, TooLittleManaOpensTheManaShop)
{
    // With 150 mana against a price of 200 the tap leads straight to the shop layout, without a
    // Yes in between, and the statistics entry names both the button and the destination.
    setMana(150);
    StatisticsLog log;
    auto box = open();
    box->onButtonClicked(button(*box, "button_2"));
    EXPECT_EQ(services.layouts, std::vector<std::string>{"ShopMoney"});
    EXPECT_EQ(services.power, 30u);
    EXPECT_EQ(good("mana").getAmount(), 150u);
    EXPECT_EQ(log.lists.back(), (std::vector<std::string>{"button_2", "go_to_ShopMoney"}));
}

TEST_F(PentagramBoxTest, TheUnlimitedLightIsGivenAsAReward)
{
    auto box = open();
    // This price is the fixture's price_shop_light3. It equals the whole balance of 1000, so the
    // Yes leaves exactly 0.
    EXPECT_EQ(text(*box, "button_3_text"), "1000");
    box->onButtonClicked(button(*box, "button_3"));
    EXPECT_EQ(good("mana").getAmount(), 1000u) << "not before the Yes";
    ASSERT_EQ(services.shown.size(), 1u);
    services.answer("left");
    EXPECT_EQ(good("mana").getAmount(), 0u);
    EXPECT_EQ(services.power, 100u);
    ASSERT_EQ(services.bonuses.size(), 1u);
    EXPECT_EQ(services.bonuses[0].free, "light3");
    EXPECT_EQ(services.bonuses[0].message, "SHOP_INAPP_SUCCESS_MESSAGE");
    // The light type is switched to 3 in the configuration as well, besides the power going to 100
    // and the "light3" bonus being shown.
    EXPECT_EQ(config().getULong("initgame_params_light_type"), 3u);
}

TEST_F(PentagramBoxTest, AWatchedGlowAddsAStepAndTheFullLightCloses)
{
    // One step below the maximum: 80 + 20 reaches 100, so a single watched video fills the light.
    services.power = 80;
    auto box = open();
    EXPECT_EQ(text(*box, "title"), "4/5");
    std::string watched = "glow:1";
    dispatchNamedEvent("event_ad_glow_return", nullptr, &watched);
    EXPECT_EQ(services.power, 100u);
    // The credit reaches services.power during the dispatch, but the box refreshes its title and
    // notices the full light in update(), hence the old "4/5" until the next frame.
    EXPECT_EQ(text(*box, "title"), "4/5");
    box->update(kFrame);
    EXPECT_EQ(text(*box, "title"), "5/5");
    EXPECT_TRUE(box->isDismissed());
}

TEST_F(PentagramBoxTest, GlowButtonsFollowThePresenceOfAVideo)
{
    auto box = open();
    // No video: both glow buttons disabled and hidden, the note and the close button shown, a
    // tap does nothing.
    EXPECT_EQ(button(*box, "button_1")->getState(), "disabled");
    EXPECT_FALSE(button(*box, "button_1")->isVisible());
    EXPECT_FALSE(button(*box, "button_bottom")->isVisible());
    EXPECT_TRUE(box->findChild("no_video", true)->isVisible());
    EXPECT_TRUE(button(*box, "close")->isVisible());
    // Created after open(), so the list posted on showing the box is not among the names heard.
    EventRecorder heard({"event_ad_glow_clicked", "event_messagebox_pentagram_open"});
    box->onButtonClicked(button(*box, "button_1"));
    EXPECT_TRUE(heard.names().empty());

    // A video turns up: asked again about a second later.
    presence.available = true;
    const int asked = presence.requests;
    // 70 frames of 1/60 s are about 1.17 s, enough for the repeated question. The loop stops at
    // the first new request, so the count can be checked as exactly one more.
    for (int i = 0; i < 70 && presence.requests == asked; ++i)
        box->update(kFrame);
    EXPECT_FALSE(box->isDismissed());
    EXPECT_EQ(presence.requests, asked + 1);
    EXPECT_EQ(button(*box, "button_bottom")->getState(), "");
    EXPECT_TRUE(button(*box, "button_1")->isVisible());
    EXPECT_TRUE(button(*box, "button_bottom")->isVisible());
    EXPECT_FALSE(box->findChild("no_video", true)->isVisible());
    EXPECT_FALSE(button(*box, "close")->isVisible());

    box->onButtonClicked(button(*box, "button_bottom"));
    // The statistics list goes out before the request for the video, and the request's text
    // "glow:1" has the form that event_ad_glow_return brings back.
    ASSERT_EQ(heard.names(), (std::vector<std::string>{"event_messagebox_pentagram_open", "event_ad_glow_clicked"}));
    EXPECT_EQ(heard.heard_[1].text, "glow:1");
    EXPECT_FALSE(box->isDismissed());
    EXPECT_TRUE(box->isGlowRequested());
    // After a glow request the close button returns within about 1.17 s, even though the video is
    // still reported as available and no result has come.
    for (int i = 0; i < 70; ++i)
        box->update(kFrame);
    EXPECT_TRUE(button(*box, "close")->isVisible());
}

// Each bad member falls back by itself to 1 glow, 4 charges or a price of 200; text that does not
// parse or is not an object gives all three. Negative numbers, strings and fractions count as bad.
// The keys mix "_" and "-", as in "button_2-glow", and must be spelled exactly so.
TEST_F(PentagramBoxTest, TheConfigurationKeepsBuiltInValuesForBadMembers)
{
    const struct {
        const char* json;
        int glow, charges, price;
    } cases[] = {
        {"", 1, 4, 200},
        {R"({"button_1_glow": 2, "button_2-glow": 6, "button_2-mana": 90, "button_4_offer": "x"})", 2, 6, 90},
        {R"({"button_1_glow": -1, "button_2-glow": -6, "button_2-mana": -90})", 1, 4, 200},
        {R"({"button_2-mana": "cheap", "button_2-glow": 2.5})", 1, 4, 200},
        {R"({"button_2-mana": )", 1, 4, 200},
        {"[1, 2]", 1, 4, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const PentagramBoxConfig values = readPentagramBoxConfig(c.json);
        EXPECT_EQ(values.glowGain, c.glow);
        EXPECT_EQ(values.manaCharges, c.charges);
        EXPECT_EQ(values.manaChargesPrice, c.price);
    }
}

// The credit is the whole number after "glow:", with nothing behind it; other texts give 0. A
// number too large for the type is held at 0xFFFFFFFF instead of wrapping.
TEST_F(PentagramBoxTest, OnlyAGlowTextWithANumberCredits)
{
    const struct {
        const char* text;
        unsigned credit;
    } cases[] = {
        {"glow:1", 1},
        {"glow:3", 3},
        {"glow:", 0},
        {"glo", 0},
        {"", 0},
        {"glow:x", 0},
        {"glow:-2", 0},
        {"hint:2", 0},
        {"glow:99999999999999", 0xFFFFFFFFu},
        // The end of the number was not checked: "1x" credited one charge.
        {"glow:1x", 0},
        {"glow:1.5", 0},
        {"glow:2 3", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AdGlowListener::readGlowCredit(c.text), c.credit);
    }
    // The listener is made by the first box; made here, so the test stands alone.
    AdGlowListener::instance();
    services.power = 10;
    std::string negative = "glow:-5";
    dispatchNamedEvent("event_ad_glow_return", nullptr, &negative);
    EXPECT_EQ(services.power, 10u);
    std::string many = "glow:99999999999999";
    dispatchNamedEvent("event_ad_glow_return", nullptr, &many);
    // Even the largest credit ends at the maximum of 100, while the negative one before it left
    // the power at 10.
    EXPECT_EQ(services.power, 100u);
}

} // namespace
