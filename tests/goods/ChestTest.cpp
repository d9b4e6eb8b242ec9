/*
 * Drives the chest button and its boxes with a hand-moved clock and recorded services, from the
 * offer appearing to the reward being paid. The button's update decides when an offer shows and
 * hides, and a click on it opens a MessageBoxChest. That box's openChest, called directly or
 * through the ad result event, pays a good and puts up a MessageBoxChestSuccess. The outcome is
 * read from posted events, config keys and the boxes collected in services. A box answers ad
 * results between its onShow and its onHide.
 */
#include "GoodsFixture.h"

#include "core/events/EventBus.h"
#include "core/time/TimeFormat.h"
#include "goods/Chest.h"
#include "goods/ChestBonuses.h"
#include "goods/FactorsBonus.h"
#include "render/widgets/Label.h"

namespace {

using testsupport::EventRecorder;

class ChestTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        loadGoods();
        config().setUInt("chest_enable", 1);
        config().setString("chest_first_time_bonus", "mana 100");
        // Triples of good, chance and amount, with runs of spaces allowed between them. The
        // chances add up to 100 (45 + 25 + 15 + 10 + 5), and one good may fill several rows, as
        // mana does with 20, 30 and 50.
        config().setString("chest_bonuses", "mana 45 20  hint1 25 1   mana 15 30   mana 10 50    hint2 5 1");
        services.videoAvailable = true;
        auto timer = std::make_unique<Label>("timer_text");
        // The raw pointer is taken before the move hands the label to the button; it is valid as
        // long as the button lives.
        label = timer.get();
        button.addOwnedChild(std::move(timer));
        button.onShow();
    }

    void frame(std::int64_t seconds)
    {
        // The clock counts milliseconds. It moves before update, so the button sees the new
        // moment; frame(0) is an update at the present time.
        clock.advance(seconds * 1000);
        button.update(ZTime());
    }

    ChestButton button;
    Label* label = nullptr;
};

TEST_F(ChestTest, OfferLastsItsTimerAndComesBackAfterTheInterval)
{
    setTimeSpanTextSource([](const std::string&) { return std::string("{3}:{4}"); });
    EventRecorder events({"chest_show", "chest_hide"});
    EXPECT_FALSE(button.isVisible());
    frame(0);
    EXPECT_EQ(events.names(), std::vector<std::string>{"chest_show"});
    EXPECT_TRUE(button.isVisible());
    // With all 300 seconds left the text starts with 5; a second later 299 seconds hold only 4
    // whole minutes.
    EXPECT_EQ(label->getText().substr(0, 2), "5{") << label->getText();
    frame(1);
    EXPECT_EQ(label->getText().substr(0, 2), "4{") << label->getText();
    setTimeSpanTextSource(nullptr);
    // 1 + 298 seconds leave the offer one second short of its 300, so the hide has to come with
    // the next frame and not before.
    frame(298);
    EXPECT_EQ(events.count("chest_hide"), 0);
    frame(1);
    EXPECT_EQ(events.names(), (std::vector<std::string>{"chest_show", "chest_hide"}));
    // The wait runs from the hide, not from the show: 86399 seconds after the hide are already
    // 86699 after the show, and still nothing is offered until one more second passes.
    frame(86399);
    EXPECT_EQ(events.count("chest_show"), 1);
    frame(1);
    EXPECT_EQ(events.count("chest_show"), 2);

    // Without a video nothing is offered.
    services.videoAvailable = false;
    frame(1);
    EXPECT_EQ(events.count("chest_hide"), 2);
}

TEST_F(ChestTest, ClickOpensABoxOnlyWhileAChestShows)
{
    button.onButtonClicked(&button);
    EXPECT_TRUE(services.boxes.empty());
    frame(0);
    // The same click that did nothing before the first update now opens a box, because frame(0)
    // put a chest on show.
    button.onButtonClicked(&button);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_NE(dynamic_cast<MessageBoxChest*>(services.boxes[0].get()), nullptr);
    EXPECT_EQ(services.delegates[0], dynamic_cast<DialogDelegate*>(services.boxes[0].get()));
    EXPECT_EQ(config().getLong("chest_last_time_shown"), now());
}

TEST_F(ChestTest, FirstChestGivesItsBonusThenTheTableIsDrawn)
{
    MessageBoxChest box;
    const std::uint64_t mana = good("mana").getFreeAmount();
    // 45 would draw 20 mana from the table, but the first chest ignores the draw and pays the
    // fixed 100, then clears its flag so that later chests use the table.
    box.openChest(45);
    EXPECT_EQ(good("mana").getFreeAmount(), mana + 100);
    EXPECT_FALSE(config().getBool("chest_first_time_open"));
    ASSERT_EQ(services.boxes.size(), 1u);
    auto* success = dynamic_cast<MessageBoxChestSuccess*>(services.boxes[0].get());
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->getAmount(), 100);

    struct Draw {
        double r;
        const char* good;
        int amount;
    };
    // A draw takes the first row whose running total of chances reaches r, with the bound
    // included. The totals are 45, 70, 85, 95 and 100, so 45 still pays 20 mana, 45.5 falls to
    // hint1, 85 pays 30 mana and 95 pays 50.
    for (const Draw& d : {Draw{45, "mana", 20}, Draw{45.5, "hint1", 1}, Draw{100, "hint2", 1}, Draw{1, "mana", 20},
                          Draw{85, "mana", 30}, Draw{95, "mana", 50}}) {
        const std::uint64_t before = good(d.good).getFreeAmount();
        MessageBoxChest next; // a box opens once
        next.openChest(d.r);
        EXPECT_EQ(good(d.good).getFreeAmount(), before + d.amount) << d.r;
        auto* shown = dynamic_cast<MessageBoxChestSuccess*>(services.boxes.back().get());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getGood(), manager.getCommodity(d.good)) << d.r;
    }

    // Pressing needed_factor arms a video for the same reward again.
    auto* shown = dynamic_cast<MessageBoxChestSuccess*>(services.boxes.back().get());
    ZButton factorButton("needed_factor");
    EventRecorder events({"event_need_factor"});
    shown->onButtonClicked(&factorButton);
    ASSERT_EQ(events.count("event_need_factor"), 1);
    EXPECT_EQ(events.heard_[0].text, "CHEST");
    EXPECT_EQ(config().getString("FCommodityName"), "mana");
    EXPECT_EQ(config().getULong("FactorBonusAmount"), 50u);
}

TEST_F(ChestTest, BadTablesGiveNothingButTheBoxStillShows)
{
    config().setUInt("chest_first_time_open", 0);
    // The first four rows each break one rule: a negative chance, a negative amount, a chance that
    // is no number, and an amount too large for an int. The last row parses, since the parser does
    // not ask whether a good of that name exists.
    config().setString("chest_bonuses", "mana -45 20 hint1 25 -1 hint2 x 1 key 5 99999999999 ghost 5 1");
    const std::vector<ChestBonus> table = parseChestBonuses(config().getString("chest_bonuses"));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].name, "ghost");
    MessageBoxChest box;
    // 3 lies within the 5 of the one row left, so the unknown good is drawn: nothing is paid and
    // the success box carries a null good.
    box.openChest(3);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(dynamic_cast<MessageBoxChestSuccess*>(services.boxes[0].get())->getGood(), nullptr);

    config().setString("chest_bonuses", "");
    MessageBoxChest next;
    next.openChest();
    EXPECT_EQ(services.boxes.size(), 2u);
    EXPECT_FALSE(parseChestFirstBonus("mana -100").has_value());
    EXPECT_FALSE(parseChestFirstBonus("mana").has_value());
}

TEST_F(ChestTest, ChestBoxAnswersTheAdvertisingSide)
{
    auto box = std::make_unique<MessageBoxChest>();
    box->onShow();
    ZButton cont("continue");
    EventRecorder events({"event_ad_chest_clicked"});
    box->onButtonClicked(&cont);
    EXPECT_EQ(events.count("event_ad_chest_clicked"), 1);
    // With the flag set the reward is the fixed first bonus, so no random draw takes part.
    config().setUInt("chest_first_time_open", 1);
    dispatchNamedEvent("event_ad_chest_result_ok", nullptr);
    EXPECT_EQ(services.boxes.size(), 1u);
    box->onHide();
    dispatchNamedEvent("event_ad_chest_result_ok", nullptr); // no longer listening
    EXPECT_EQ(services.boxes.size(), 1u);
}

// The box kept listening while it hid after its dismissal and openChest had no guard: a
// second result of one video paid a second reward.
TEST_F(ChestTest, OneVideoPaysOnce)
{
    struct Case {
        const char* name;
        bool dismissFirst;
    } const cases[] = {{"two results", false}, {"a result after the dismissal", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.boxes.clear();
        // Set again for each case because a paid first chest clears it; both cases then have the
        // same 100 mana at stake.
        config().setUInt("chest_first_time_open", 1);
        const std::uint64_t mana = good("mana").getFreeAmount();
        auto box = std::make_unique<MessageBoxChest>();
        box->onShow();
        if (c.dismissFirst) {
            ZButton close("close");
            box->onButtonClicked(&close);
        } else {
            dispatchNamedEvent("event_ad_chest_result_ok", nullptr);
        }
        dispatchNamedEvent("event_ad_chest_result_ok", nullptr);
        // The direct call comes on top of the events, so the box itself must refuse, whether it
        // has already paid or was dismissed unpaid.
        box->openChest(1);
        EXPECT_TRUE(box->isClosed());
        EXPECT_EQ(services.boxes.size(), c.dismissFirst ? 0u : 1u);
        EXPECT_EQ(good("mana").getFreeAmount(), mana + (c.dismissFirst ? 0 : 100));
        box->onHide();
    }
}

} // namespace
