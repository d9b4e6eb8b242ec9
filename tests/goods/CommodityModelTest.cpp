/*
 * Checks the goods model: loading goods from XML, spending and adding amounts, timed recharges,
 * shop states and the special rules of single goods. A good keeps its amounts in config keys, one
 * for free units and one ending in _buy for bought units, so tests write the keys directly and
 * read the result through the good, or the other way round. Goods are made by loadGoods or
 * loadAll, then manager.update drives the recharges and refreshAll makes goods read their settings
 * again. Some goods use the same keys for an end time, a light's power or an on/off state.
 */
#include "GoodsFixture.h"

#include "core/app/FactoryRegistry.h"
#include "goods/CommodityHint.h"
#include "goods/CommodityTypes.h"

#include <limits>

namespace {

// An offer-wall handler registered beside the goods: a factory object that is no good.
class NotAGood : public im::FactoryObject { };

using testsupport::EventRecorder;

TEST_F(GoodsTest, GoodsFileFirstEntryWinsAndSkipsNonGoods)
{
    // Registered before loading, so that the name does produce an object. The entry must then be
    // dropped for not being a good, which is a different path from the unknown name below.
    FactoryRegistry::instance().registerType<NotAGood>("bonus_subscribe");
    loadGoods("<Commodities>"
              "<Commodity name=\"mana\" icon=\"first.png\" price=\"price_shop_hint1\" amount=\"7\"/>"
              "<Commodity name=\"bonus_subscribe\"/>"
              "<Commodity name=\"no_such_good\"/>"
              "<Commodity name=\"\"/>"
              "<Commodity name=\"mana\" icon=\"second.png\"/>"
              "<Commodity name=\"hint1\" icon=\"h.png\"/>"
              "<BonusPack name=\"p\"><Commodity name=\"mana\" amount=\"5\"/></BonusPack>"
              "</Commodities>");
    // Only mana and hint1 are left: the repeated mana, the two names that give no good and the
    // empty name add nothing, and the mana inside the pack is not counted as an entry.
    EXPECT_EQ(manager.commodities().size(), 2u);
    EXPECT_EQ(good("mana").getInfo().getIcon(), "first.png");
    EXPECT_EQ(good("mana").getInfo().getAmount(), 7);
    // The price attribute holds a name, not a number; it is looked up and comes out as 150.
    EXPECT_EQ(good("mana").getInfo().getPrice(), 150u);
    EXPECT_EQ(good("hint1").getInfo().getPrice(), 0u); // no price attribute
    EXPECT_EQ(manager.getCommodity("bonus_subscribe"), nullptr);
    EXPECT_EQ(manager.getCommodity("no_such_good"), nullptr);
    ASSERT_NE(manager.getBonusPack("p"), nullptr);
    EXPECT_EQ(manager.getBonusPack("p")->getAmount("mana"), 5);
}

TEST_F(GoodsTest, ExtraGoodsFilesAreReadInNameOrderAfterTheMainFile)
{
    // The device hands out the names in reverse, so a_commodities.xml wins the key entry over
    // b_commodities.xml only if the loader sorts them itself. The main file is read before both,
    // which keeps its mana.
    device->listInReverse = true;
    device->setFile("shop/commodities.xml", "<Commodities><Commodity name=\"mana\" icon=\"main.png\"/></Commodities>");
    device->setFile("shop/b_commodities.xml", "<Commodities><Commodity name=\"mana\" icon=\"b.png\"/>"
                                              "<Commodity name=\"key\" icon=\"b.png\"/></Commodities>");
    device->setFile("shop/a_commodities.xml", "<Commodities><Commodity name=\"key\" icon=\"a.png\"/></Commodities>");
    device->setFile("shop/_commodities.xml", "<Commodities><Commodity name=\"undo1\"/></Commodities>");
    device->setFile("shop/broken_commodities.xml", "<Commodities><Commodity name=");
    manager.loadAll("shop");
    EXPECT_EQ(good("mana").getInfo().getIcon(), "main.png");
    EXPECT_EQ(good("key").getInfo().getIcon(), "a.png");
    EXPECT_EQ(manager.getCommodity("undo1"), nullptr); // the name is not longer than the suffix
    // No file above defines this pack, so it comes from another source, and a goods file cut off
    // in the middle of a tag must not keep it from loading.
    ASSERT_NE(manager.getBonusPack("day1_pack1"), nullptr);
}

// Amount to subtract from 3 free and 5 bought units, and what is left of each.
struct SubtractCase {
    std::uint64_t n;
    std::uint64_t free, bought;
};

TEST_F(GoodsTest, SubtractSpendsFreeFirstAndNeverGoesBelowZero)
{
    loadGoods();
    // Taking 4 uses the 3 free units and 1 bought one, leaving 0 and 4. Taking 9 from a total of 8
    // stops at zero instead of wrapping the unsigned amounts.
    const SubtractCase cases[] = {{4, 0, 4}, {8, 0, 0}, {9, 0, 0}, {2, 1, 5}};
    for (const SubtractCase& c : cases) {
        // Both keys are written again for each case, since the good works on the stored values and
        // the case before has spent them.
        config().setULong("initgame_params_undo", 3);
        config().setULong("initgame_params_undo_buy", 5);
        good("undo1").subtract(c.n);
        EXPECT_EQ(good("undo1").getFreeAmount(), c.free) << c.n;
        EXPECT_EQ(good("undo1").getBoughtAmount(), c.bought) << c.n;
    }
}

TEST_F(GoodsTest, AddingZeroIsSilentSubtractingZeroPosts)
{
    loadGoods();
    EventRecorder events({"commodity_cgf_changed"});
    good("key").add(0, true);
    EXPECT_EQ(events.count("commodity_cgf_changed"), 0);
    good("key").add(2, true);
    EXPECT_EQ(good("key").getBoughtAmount(), 2u);
    good("key").subtract(0);
    // The addition of 2 posted the first event and the subtraction of 0 the second, so index 1
    // below belongs to the subtraction.
    ASSERT_EQ(events.count("commodity_cgf_changed"), 2);
    EXPECT_EQ(events.heard_[1].text, "key");
    EXPECT_EQ(events.heard_[1].sender, manager.getCommodity("key"));

    // An addition past the largest amount a good holds stays there instead of wrapping to a
    // small amount; an amount past it that an older game kept is neither raised nor cut.
    const std::uint64_t top = ICommodity::kMaxAmount;
    // One below the top plus 5 would be top + 4; the sum is held at top.
    config().setULong("initgame_params_key", top - 1);
    good("key").add(5, false);
    EXPECT_EQ(good("key").getFreeAmount(), top);
    const unsigned long older = std::numeric_limits<unsigned long>::max() - 1;
    config().setULong("initgame_params_key", older);
    good("key").add(5, false);
    EXPECT_EQ(good("key").getFreeAmount(), older);
}

TEST_F(GoodsTest, Hint2RechargesOneUnitAfterItsPeriod)
{
    config().setULong("initgame_params_hint2", 0);
    // The wait length in seconds, set together with the empty stock before the goods are made.
    config().setULong("commodity_hint2_reload_time", 600);
    loadGoods();
    manager.update();
    // An update that finds no units starts the wait by storing the moment it ends, in seconds, so
    // the wait is kept in config and not in a counter of frames.
    EXPECT_EQ(config().getULong("hint2_timeout"), static_cast<unsigned long>(now() + 600));
    clock.advance(599'000);
    manager.update();
    EXPECT_EQ(good("hint2").getAmount(), 0u);
    // Recording starts only now, so the single event counted below is the one from the recharge.
    EventRecorder events({"commodity_cgf_changed"});
    clock.advance(1'000);
    manager.update();
    // The recharged unit counts as free, not bought, and the stored end goes back to 0, which
    // stands for no wait.
    EXPECT_EQ(good("hint2").getFreeAmount(), 1u);
    EXPECT_EQ(config().getULong("hint2_timeout"), 0u);
    EXPECT_EQ(events.count("commodity_cgf_changed"), 1);
    EXPECT_EQ(services.sounds, std::vector<std::string>{"hint_recharged"});
    ASSERT_EQ(services.notifications.size(), 1u);
    EXPECT_EQ(services.notifications[0].message, "HINT_RECHARGED");
    EXPECT_EQ(services.notifications[0].icon, "/hint/hint_2_recharged.png");
    manager.update();
    EXPECT_EQ(config().getULong("hint2_timeout"), 0u); // amount 1: no new wait
}

TEST_F(GoodsTest, BuyingAHintCancelsItsWait)
{
    config().setULong("initgame_params_hint1", 0);
    loadGoods();
    manager.update();
    EXPECT_EQ(config().getULong("hint1_timeout"), static_cast<unsigned long>(now() + 60));
    good("hint1").add(3, true);
    // The addition clears the wait at once, without an update in between. Otherwise the next
    // update after the 60 seconds could add a fourth unit and play the sound.
    EXPECT_EQ(config().getULong("hint1_timeout"), 0u);
    clock.advance(120'000);
    manager.update();
    EXPECT_EQ(good("hint1").getAmount(), 3u);
    EXPECT_TRUE(services.sounds.empty());
}

TEST_F(GoodsTest, Hint3WithoutItsSwitchAndArtifactHintsNeverRecharge)
{
    for (const char* key :
         {"initgame_params_hint3", "initgame_params_ha_fifty_fifty", "initgame_params_ha_fifty_fifty_buy",
          "initgame_params_ha_show_ele", "initgame_params_ha_show_ele_buy"})
        config().setULong(key, 0);
    loadGoods();
    // The first update would start a wait and the later ones would find it over: each step moves
    // the clock by 100000 seconds, more than the 86400 that hint3 waits once it is switched on.
    for (int frame = 0; frame < 3; ++frame) {
        manager.update();
        clock.advance(100'000'000);
    }
    EXPECT_EQ(good("hint3").getAmount(), 0u);
    EXPECT_EQ(good("ha_fifty_fifty").getAmount(), 0u);
    EXPECT_EQ(good("ha_show_ele").getAmount(), 0u);
    EXPECT_EQ(config().getULong("hint3_timeout"), 0u);
    EXPECT_EQ(config().getULong("fifty_timeout"), 0u);

    // The switch is read when the good is made, and again when the goods are refreshed.
    config().setUInt("hint3_isreloaded", 1);
    // An update alone does not notice the changed switch; the wait starts only after refreshAll.
    manager.update();
    EXPECT_EQ(config().getULong("hint3_timeout"), 0u);
    manager.refreshAll();
    manager.update();
    EXPECT_EQ(config().getULong("hint3_timeout"), static_cast<unsigned long>(now() + 86400));
}

// The state expected from getShopState and the values expected in its two output arguments.
struct ShopCase {
    const char* good;
    ShopState state;
    float factor;
    unsigned count;
};

TEST_F(GoodsTest, ShopStates)
{
    loadGoods();
    services.power = 40;
    services.step = 20;
    // A 9 in both outputs means the call left them as they were, as for spin_fortune and
    // noads_com. The count of pentagram_power is the room up to 100 in steps: (100 - 40) / 20 = 3.
    const ShopCase cases[] = {
        {"mana", ShopState::NotBuyable, 1.0f, 1},  {"undo1", ShopState::Buyable, 1.0f, 1},
        {"key", ShopState::Buyable, 1.0f, 1},      {"spin_fortune", ShopState::NotBuyable, 9.0f, 9},
        {"noads_com", ShopState::Owned, 9.0f, 9},  {"bonuspack", ShopState::Buyable, 1.0f, 0},
        {"hint1", ShopState::Buyable, 1.0f, 1},    {"dotted", ShopState::Buyable, 1.0f, 24},
        {"luck", ShopState::Buyable, 1.0f, 2},     {"disable_repetitions", ShopState::Buyable, 1.0f, 2147483647},
        {"light1", ShopState::Buyable, 0.2f, 20},  {"light2", ShopState::Buyable, 1.0f, 100},
        {"light3", ShopState::Buyable, 1.0f, 100}, {"pentagram_power", ShopState::Buyable, 1.0f, 3},
    };
    for (const ShopCase& c : cases) {
        // Both outputs start at 9, a value no case expects to be written, so an untouched argument
        // can be told from a filled one.
        float factor = 9.0f;
        unsigned count = 9;
        EXPECT_EQ(good(c.good).getShopState(factor, count), c.state) << c.good;
        EXPECT_FLOAT_EQ(factor, c.factor) << c.good;
        EXPECT_EQ(count, c.count) << c.good;
    }
    good("luck").add(1, true);
    good("disable_repetitions").add(1, true);
    services.power = 100;
    // One unit of luck closes its shop entry, bought disable_repetitions is now running, and a
    // power of 100 leaves no room for a further step, so the count is 0.
    const ShopCase after[] = {
        {"luck", ShopState::NotBuyable, 1.0f, 1},
        {"disable_repetitions", ShopState::Running, 0.5f, 1},
        {"pentagram_power", ShopState::NotBuyable, 1.0f, 0},
    };
    for (const ShopCase& c : after) {
        float factor = 9.0f;
        unsigned count = 9;
        EXPECT_EQ(good(c.good).getShopState(factor, count), c.state) << c.good;
        EXPECT_FLOAT_EQ(factor, c.factor) << c.good;
        EXPECT_EQ(count, c.count) << c.good;
    }
}

TEST_F(GoodsTest, ManaSpendingPostsBeforeAndDepletionAfter)
{
    config().setULong("initgame_params_mana", 10);
    config().setULong("initgame_params_mana_buy", 50);
    loadGoods();
    EventRecorder events({"mana_subtracted", "commodity_cgf_changed", "event_mana_depleted", "blink_mana"});
    good("mana").subtract(20);
    // The order matters to listeners: mana_subtracted comes before the amounts change, the other
    // two after. event_mana_depleted is posted although 40 bought units are left, so it does not
    // mean that the mana is gone.
    EXPECT_EQ(events.names(),
              (std::vector<std::string>{"mana_subtracted", "commodity_cgf_changed", "event_mana_depleted"}));
    EXPECT_EQ(events.heard_[0].number, 20);
    EXPECT_EQ(good("mana").getFreeAmount(), 0u);
    EXPECT_EQ(good("mana").getBoughtAmount(), 40u);

    // Unlimited mana spends nothing but still tells.
    events.clear();
    config().setUInt("mana_unlimited_purchased", 1);
    good("mana").subtract(20);
    // The change event is missing because no amount was touched; the 40 units stay.
    EXPECT_EQ(events.names(), (std::vector<std::string>{"mana_subtracted", "event_mana_depleted"}));
    EXPECT_EQ(good("mana").getAmount(), 40u);
    events.clear();
    // Unlike the zero addition to key, which posts nothing, mana answers this one with blink_mana.
    // The unlimited switch is still on here.
    good("mana").add(0, false);
    EXPECT_EQ(events.names(), std::vector<std::string>{"blink_mana"});
}

TEST_F(GoodsTest, FramesExtendFromTheirEnd)
{
    loadGoods();
    const auto start = static_cast<std::uint64_t>(now());
    // For a timed good the amount added is in hours, while the stored value is the end time in
    // seconds: 24 becomes start + 24 * 3600.
    good("gray").add(24, false);
    EXPECT_EQ(good("gray").getFreeAmount(), start + 86400);
    clock.advance(3600'000);
    good("gray").add(24, false);
    // The second day is added to the stored end, not to the present: counting from now would give
    // start + 3600 + 86400 and lose the 23 hours still left.
    EXPECT_EQ(good("gray").getFreeAmount(), start + 2 * 86400);
    // getAmount tells only whether the time is running, so two days still count as 1; the end time
    // itself is what getFreeAmount returns.
    EXPECT_EQ(good("gray").getAmount(), 1u);

    struct Left {
        std::uint64_t hours;
        float factor;
    };
    // The factor does not grow in proportion to the time left: 12 hours give 0.25, and 30 hours
    // give 0.5 where a plain ratio would give 0.625.
    for (const Left& c : {Left{12, 0.25f}, Left{30, 0.5f}}) {
        // The good named dotted keeps its end time under the key of another name, nonpaired.
        config().setULong("initgame_params_nonpaired", static_cast<unsigned long>(now() + c.hours * 3600));
        float factor = 0;
        unsigned count = 0;
        EXPECT_EQ(good("dotted").getShopState(factor, count), ShopState::Running);
        EXPECT_FLOAT_EQ(factor, c.factor);
        EXPECT_EQ(count, 1u);
    }
    auto& dotted = static_cast<CommodityFrame&>(good("dotted"));
    EXPECT_EQ(dotted.getRemainingSeconds(), 30u * 3600);
    // Subtracting 1 ends the whole remaining time, here 30 hours, instead of taking one hour off.
    dotted.subtract(1);
    EXPECT_EQ(dotted.getAmount(), 0u);
    EXPECT_EQ(dotted.getRemainingSeconds(), 0u);
}

TEST_F(GoodsTest, LightSwitchesTypes)
{
    loadGoods();
    good("light1").add(30, true);
    EXPECT_EQ(good("light1").getAmount(), 100u);
    // The lights share one stored type and one stored power. Adding to light2 switches the type
    // and starts its power at 10, not at 110, and light1 then reads as 0 because it is no longer
    // the active type.
    good("light2").add(10, true);
    EXPECT_EQ(config().getULong("initgame_params_light_type"), 2u);
    EXPECT_EQ(good("light2").getAmount(), 10u);
    EXPECT_EQ(good("light1").getAmount(), 0u);
    good("light1").subtract(5); // not active: power 0, type kept
    EXPECT_EQ(config().getULong("initgame_params_light_type"), 2u);
    EXPECT_EQ(config().getULong("initgame_params_light_power"), 0u);

    // Activating light3 makes the two lesser lights count as owned, so they are not for sale while
    // it runs.
    static_cast<CommodityLight3&>(good("light3")).activate();
    float factor = 0;
    unsigned count = 0;
    EXPECT_EQ(good("light1").getShopState(factor, count), ShopState::Owned);
    EXPECT_EQ(good("light2").getShopState(factor, count), ShopState::Owned);
    EXPECT_EQ(good("light3").getShopState(factor, count), ShopState::Running);
    // Using up light3 puts the type back to 1 with no power left, so light1 is active again but
    // empty.
    good("light3").subtract(100);
    EXPECT_EQ(config().getULong("initgame_params_light_type"), 1u);
    EXPECT_EQ(good("light1").getAmount(), 0u);
}

// The two goods shared their keys, and at the next start the permanent one turned the
// 24-hour good's end time into its switch: a day's purchase became permanent.
TEST_F(GoodsTest, ADayWithoutRepetitionsStaysADayAfterARestart)
{
    // The day's good stands first, so it is made before the permanent one at each load.
    const char* both = "<Commodities><Commodity name=\"disable_repetitions_frame\"/>"
                       "<Commodity name=\"disable_repetitions\"/></Commodities>";
    loadGoods(both);
    good("disable_repetitions_frame").add(24, true);
    EXPECT_EQ(good("disable_repetitions_frame").getAmount(), 1u);
    EXPECT_EQ(good("disable_repetitions").getAmount(), 0u);
    // Clearing the manager and loading again plays a restart: the goods are made anew while config
    // keeps what the old ones stored.
    manager.clear();
    loadGoods(both);
    manager.refreshAll();
    EXPECT_EQ(good("disable_repetitions").getAmount(), 0u) << "not made permanent";
    EXPECT_EQ(good("disable_repetitions_frame").getAmount(), 1u);
    // One second past the 24 hours, so the end is surely behind; nothing needs to update the good
    // for it to read as over.
    clock.advance(24 * 3600 * 1000LL + 1000);
    EXPECT_EQ(good("disable_repetitions_frame").getAmount(), 0u);
    EXPECT_EQ(good("disable_repetitions").getAmount(), 0u);

    // The permanent good is kept whole beside a running day.
    good("disable_repetitions").add(1, true);
    good("disable_repetitions_frame").add(24, true);
    manager.clear();
    loadGoods(both);
    EXPECT_EQ(good("disable_repetitions").getAmount(), 1u);
    EXPECT_EQ(good("disable_repetitions_frame").getAmount(), 1u);
}

// A save from before the split holds the day's end time under the shared keys: it stays a
// day's end time, of the same kind, and the permanent good stays off.
TEST_F(GoodsTest, AnEndTimeUnderTheSharedKeysStaysADay)
{
    // An end time one hour ahead, stored in the bought key, with a free value of 5 beside it to
    // show that both are carried over.
    const unsigned long end = static_cast<unsigned long>(now() + 3600);
    config().setULong("initgame_params_disable_repetitions_buy", end);
    config().setULong("initgame_params_disable_repetitions", 5);
    // Only the permanent good is loaded, so the move to the day's keys is its own work and does
    // not depend on the other good being in the file.
    loadGoods("<Commodities><Commodity name=\"disable_repetitions\"/></Commodities>");
    EXPECT_EQ(good("disable_repetitions").getAmount(), 0u);
    EXPECT_EQ(config().getULong("initgame_params_disable_repetitions_buy"), 0u);
    EXPECT_EQ(config().getULong("initgame_params_disable_repetitions"), 0u);
    EXPECT_EQ(config().getULong("initgame_params_disable_repetitions_frame_buy"), end);
    EXPECT_EQ(config().getULong("initgame_params_disable_repetitions_frame"), 5u);

    manager.clear();
    loadGoods("<Commodities><Commodity name=\"disable_repetitions_frame\"/></Commodities>");
    auto& day = static_cast<CommodityFrame&>(good("disable_repetitions_frame"));
    EXPECT_EQ(day.getAmount(), 1u);
    // The day's good, made later, picks up the moved value unchanged, so the hour is neither
    // restarted nor lengthened.
    EXPECT_EQ(day.getEndTime(), end);

    manager.clear();
    // The largest 32-bit signed number is the count the shop gives for the permanent good. It is
    // kept as that good's switch and not taken for an end time.
    config().setULong("initgame_params_disable_repetitions_buy", 2147483647);
    loadGoods("<Commodities><Commodity name=\"disable_repetitions\"/></Commodities>");
    EXPECT_EQ(good("disable_repetitions").getAmount(), 1u);
}

TEST_F(GoodsTest, PentagramNoAdsAndJson)
{
    loadGoods("<Commodities><Commodity name=\"pentagram_power\"/><Commodity name=\"noads_com\"/>"
              "<Commodity name=\"key\"/></Commodities>");
    services.power = 30;
    services.step = 20;
    // Amounts are whole steps of power: 30 / 20 gives 1. Adding 2 steps then raises the power by
    // 40 to 70, and taking 100 steps stops at 0.
    EXPECT_EQ(good("pentagram_power").getAmount(), 1u);
    good("pentagram_power").add(2, true);
    EXPECT_EQ(services.power, 70u);
    good("pentagram_power").subtract(100);
    EXPECT_EQ(services.power, 0u);

    EventRecorder events({"no_ads_bought"});
    // An addition of 0 still counts as the purchase here: the event is posted and the flag is set.
    good("noads_com").add(0, true);
    EXPECT_EQ(events.count("no_ads_bought"), 1);
    EXPECT_TRUE(config().getBool("ad_inapp_bought"));
    config().setULong("initgame_params_key", 2);
    // The goods come out in order of name, not in the order of the file, and a good with amount 0
    // is listed too.
    EXPECT_EQ(manager.toJson(), "{\"key\":2,\"noads_com\":1,\"pentagram_power\":0}");
}

} // namespace
