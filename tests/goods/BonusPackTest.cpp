/*
 * Checks how packs of goods reach the manager (JSON text, shop XML, configuration keys), how one
 * is drawn by day and weight, and what opening it credits. Pack items refer to goods the manager
 * already knows, so goods are loaded before packs are added or read. Packs are found by name, and
 * a later one replaces an earlier one of the same name, which makes the order of calls within a
 * test matter. The last two tests read the shop files from the resources directory, the final one
 * through a runtime that brings its own manager.
 */
#include "GoodsFixture.h"

#include "goods/BonusPack.h"
#include "goods/GoodsRuntime.h"

namespace {

// Joins the text without escaping, so `name` must not contain quotes or backslashes. Without
// `items` the pack holds one mana, which matters where packs with mana are filtered out.
std::string packJson(const std::string& name, int day, int chance, const std::string& items = "")
{
    return "{\"name\":\"" + name + "\",\"day\":" + std::to_string(day) + ",\"chance\":" + std::to_string(chance) +
           ",\"items\":[" + (items.empty() ? "{\"name\":\"mana\",\"amount\":1}" : items) + "]}";
}

TEST_F(GoodsTest, DefaultConfigurationGivesTheFirstDayPack)
{
    loadGoods();
    manager.loadBonusPacksFromConfig();
    BonusPack* pack = manager.getBonusPack("day1_pack1");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->day, 1);
    EXPECT_EQ(pack->chance, 1);
    ASSERT_EQ(pack->items.size(), 1u);
    // Compares pointers: the item refers to the manager's own good, not to a copy.
    EXPECT_EQ(pack->items[0].commodity, manager.getCommodity("hint1"));
    EXPECT_EQ(pack->items[0].amount, 2);
}

TEST_F(GoodsTest, ConfiguredPackReplacesAStoredPackOfItsName)
{
    loadGoods();
    manager.loadBonusPacksFromConfig();
    ASSERT_NE(manager.getBonusPack("day1_pack1"), nullptr);
    // Carries the name of the pack already stored but comes from another key. Being read last, it
    // wins as a whole: the old hint1 item is gone, not merged with the new ones.
    config().setString("bonus_pack_server", packJson("day1_pack1", 2, 4,
                                                     "{\"name\":\"unknown\",\"amount\":3},"
                                                     "{\"name\":\"mana\",\"amount\":50}"));
    manager.loadBonusPacksFromConfig();
    // Keys are read in name order: "bonus_pack_server" after "bonus_pack_1".
    const BonusPack* server = manager.getBonusPack("day1_pack1");
    ASSERT_NE(server, nullptr);
    ASSERT_EQ(server->items.size(), 1u); // the unknown good is dropped
    EXPECT_EQ(server->getAmount("mana"), 50);
    EXPECT_EQ(server->getAmount("hint1"), 0);
    EXPECT_EQ(server->day, 2);
    // Replaced, not added next to the old pack, although both keys were read again.
    EXPECT_EQ(manager.bonusPacks().size(), 1u);

    config().setString("bonus_pack_broken", "not json");
    manager.loadBonusPacksFromConfig();
    EXPECT_NE(manager.getBonusPack(""), nullptr); // the empty text gives an unnamed pack
}

// A server's pack with bad amounts and weights loses those items; nothing wraps.
TEST_F(GoodsTest, NegativeAndNonNumericAmountsAreSkipped)
{
    loadGoods();
    // Of the four items only the key stays: -100 and 0 are not positive and "lots" is no number.
    // The weight -3 becomes 0.
    BonusPack* pack = manager.addBonusPack(
        "{\"name\":\"bad\",\"day\":1,\"chance\":-3,\"items\":[{\"name\":\"mana\",\"amount\":-100},"
        "{\"name\":\"hint1\",\"amount\":\"lots\"},{\"name\":\"hint2\",\"amount\":0},{\"name\":\"key\",\"amount\":2}]}");
    ASSERT_EQ(pack->items.size(), 1u);
    EXPECT_EQ(pack->getAmount("key"), 2);
    EXPECT_EQ(pack->chance, 0);

    // The XML reader wants a whole number and nothing else: "9x" fails on its letter, 99999999999
    // does not fit in 32 bits and -5 is not positive, while the blanks around 3 do no harm. The
    // weight "abc" becomes 0.
    loadGoods(
        "<Commodities><BonusPack name=\"x\" chance=\"abc\" day=\"2\">"
        "<Commodity name=\"mana\" amount=\"-5\"/><Commodity name=\"hint1\" amount=\"9x\"/>"
        "<Commodity name=\"hint2\" amount=\"99999999999\"/><Commodity name=\"key\" amount=\" 3 \" show_amount=\"0\"/>"
        "</BonusPack></Commodities>");
    const BonusPack* xml = manager.getBonusPack("x");
    ASSERT_NE(xml, nullptr);
    ASSERT_EQ(xml->items.size(), 1u);
    EXPECT_EQ(xml->items[0].amount, 3);
    EXPECT_FALSE(xml->items[0].showAmount);
    EXPECT_EQ(xml->chance, 0);
    EXPECT_EQ(xml->day, 2);

    // Amounts are unsigned, so crediting -100 would wrap to a huge number. Mana must stay exactly
    // as it was.
    const std::uint64_t mana = good("mana").getAmount();
    pack->apply(false);
    EXPECT_EQ(good("mana").getAmount(), mana);
    // Applied with false, the two keys are counted in the free amount.
    EXPECT_EQ(good("key").getFreeAmount(), 2u);
}

TEST_F(GoodsTest, RandomChoiceByDayChanceAndMana)
{
    loadGoods();
    manager.addBonusPack(packJson("d3", 3, 1));
    manager.addBonusPack(packJson("d5_a", 5, 1));
    manager.addBonusPack(packJson("d5_b", 5, 3));
    // The flag that leaves out mana goes by the pack's name, not its items: d5_a and d5_b hold
    // mana too, from packJson's default, and are still drawn.
    manager.addBonusPack(packJson("d5_mana", 5, 100));
    manager.addBonusPack(packJson("d6", 6, 100));
    // Day 7 is served by the packs of day 5, and d6 stays out despite its weight. If d5_mana were
    // let in, its 100 of 104 shares would make it all but certain to appear within 50 draws.
    for (int draw = 0; draw < 50; ++draw) {
        const BonusPack* day7 = manager.pickRandomBonusPack(7, true);
        ASSERT_NE(day7, nullptr);
        EXPECT_TRUE(day7->name == "d5_a" || day7->name == "d5_b") << day7->name;
        EXPECT_EQ(manager.pickRandomBonusPack(3, false)->name, "d3");
    }
    // The weights 1 and 3 add up to 4, so d5_a covers the draw up to and including 1/4 and d5_b
    // the rest up to 1.0. A draw of exactly 0.0 falls to neither and gives null.
    EXPECT_EQ(manager.pickBonusPackAt(7, true, 0.25)->name, "d5_a");
    EXPECT_EQ(manager.pickBonusPackAt(7, true, 0.2501)->name, "d5_b");
    EXPECT_EQ(manager.pickBonusPackAt(7, true, 1.0)->name, "d5_b");
    EXPECT_EQ(manager.pickBonusPackAt(7, true, 0.0), nullptr);
    // No pack has day 2, and no other day stands in for it.
    EXPECT_EQ(manager.pickBonusPackAt(2, false, 0.5), nullptr);
    // With mana allowed the weights are 1, 3 and 100. Half of 104 is 52, well past the first 4, so
    // the draw lands on d5_mana.
    EXPECT_EQ(manager.pickBonusPackAt(7, false, 0.5)->name, "d5_mana");

    // "bonuspack" asks for a random day-5 pack without mana, unless a pack has that name.
    const BonusPack* random = manager.getBonusPack("bonuspack");
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->name.find("mana"), std::string::npos);
    manager.addBonusPack(packJson("bonuspack", 1, 1));
    // Day 1 shows that the pack's own name now comes before the random choice, which would give
    // day 5.
    EXPECT_EQ(manager.getBonusPack("bonuspack")->day, 1);
    EXPECT_EQ(manager.getBonusPack("none"), nullptr);

    std::vector<BonusPack*> found;
    EXPECT_TRUE(manager.findBonusPacksByPrefix("d5_", found));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->name, "d5_a");
    EXPECT_FALSE(manager.findBonusPacksByPrefix("zz", found));
}

TEST_F(GoodsTest, PackJsonRoundTrip)
{
    loadGoods();
    BonusPack pack;
    // The quotes in the name must be escaped by the writer, or the text could not be read back.
    pack.name = "gift \"x\"";
    pack.stat = "s";
    pack.header = "H";
    pack.text = "T";
    pack.day = 4;
    pack.chance = 9;
    pack.consumable = false;
    pack.needApply = false;
    pack.items.push_back({manager.getCommodity("hint2"), 3, false});
    BonusPack back;
    // The good is written by name and looked up again on reading, so it must be known to the
    // manager by then.
    back.readJson(pack.toJson());
    EXPECT_EQ(back.name, pack.name);
    EXPECT_EQ(back.stat, "s");
    EXPECT_EQ(back.header, "H");
    EXPECT_EQ(back.text, "T");
    EXPECT_EQ(back.day, 4);
    EXPECT_EQ(back.chance, 9);
    EXPECT_TRUE(back.consumable); // not written
    EXPECT_FALSE(back.needApply);
    ASSERT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0].commodity, manager.getCommodity("hint2"));
    EXPECT_EQ(back.items[0].amount, 3);
    EXPECT_FALSE(back.items[0].showAmount);
    EXPECT_EQ(pack.toJson().find('\n'), std::string::npos);

    BonusPack broken;
    // Text that cannot be parsed leaves a new pack at its defaults.
    broken.readJson("not json");
    EXPECT_TRUE(broken.name.empty());
    EXPECT_TRUE(broken.items.empty());
    EXPECT_TRUE(broken.consumable);
}

TEST_F(GoodsTest, SurprisePackOpensOneAndNeverDrawsChanceZero)
{
    loadGoods();
    manager.addBonusPack(packJson("surprise_chest_a", 5, 0, "{\"name\":\"key\",\"amount\":1}"));
    manager.addBonusPack(packJson("surprise_chest_b", 5, 2, "{\"name\":\"undo1\",\"amount\":1}"));
    manager.addBonusPack(packJson("surprise_chest_c", 5, 0, "{\"name\":\"hint2\",\"amount\":1}"));
    const std::uint64_t undo = good("undo1").getAmount();
    // One add opens one pack, whatever the amount: 20 calls with 3 give 20 undo1, not 60. With
    // weights 0, 2 and 0 each of them is surprise_chest_b.
    for (int i = 0; i < 20; ++i)
        good("bonuspack").add(3, true);
    EXPECT_EQ(good("key").getAmount(), 0u);
    EXPECT_EQ(good("undo1").getAmount(), undo + 20);
    ASSERT_EQ(services.bonuses.size(), 20u);
    EXPECT_EQ(services.bonuses[0].free, "surprise_chest_b");
    EXPECT_EQ(services.bonuses[0].message, "SHOP_INAPP_SUCCESS_MESSAGE");
    // packJson writes no stat, so it was set when the pack was opened.
    EXPECT_EQ(manager.getBonusPack("surprise_chest_b")->stat, "commodity_random_bonuspack");

    // All chances 0: one of them, uniformly.
    manager.removeBonusPack("surprise_chest_b");
    // The player may already own hint2, so only the difference counts. Keys were just shown to be
    // 0 and need no such baseline.
    const std::uint64_t hint2 = good("hint2").getAmount();
    for (int i = 0; i < 40; ++i)
        good("bonuspack").add(1, false);
    const std::uint64_t keys = good("key").getAmount();
    const std::uint64_t hints = good("hint2").getAmount() - hint2;
    EXPECT_EQ(keys + hints, 40u);
    // About 20 of each are expected from 40 even draws. Five or fewer of one kind comes up less
    // than twice in a million runs, so the bound hardly ever fails by chance.
    EXPECT_GT(keys, 5u);
    EXPECT_GT(hints, 5u);
}

TEST_F(GoodsTest, SurprisePackWithoutCandidatesGivesNothing)
{
    loadGoods();
    // No surprise_chest_ pack exists, and the one pack of day 5 has mana in its name, so there is
    // nothing to draw: no message and no mana.
    manager.addBonusPack(packJson("mana_only", 5, 1));
    const std::uint64_t mana = good("mana").getAmount();
    good("bonuspack").add(1, false);
    EXPECT_TRUE(services.bonuses.empty());
    EXPECT_EQ(good("mana").getAmount(), mana);
}

} // namespace

namespace {

TEST_F(GoodsTest, ShippedGoodsFilesHoldEveryGoodAndPacksForEachDay)
{
    // The shop files are copied into the fake device, where loadAll finds them. No loadGoods here,
    // so the goods come from these files.
    device->addFilesFrom(VY_RESOURCES_DIR "/shop", "shop");
    manager.loadAll("shop");
    for (const char* name : {"mana",
                             "hint1",
                             "hint2",
                             "hint3",
                             "ha_fifty_fifty",
                             "ha_show_group",
                             "ha_show_ele",
                             "undo1",
                             "key",
                             "spin_fortune",
                             "dotted",
                             "gray",
                             "disable_repetitions_frame",
                             "luck",
                             "disable_repetitions",
                             "light1",
                             "light2",
                             "light3",
                             "pentagram_power",
                             "noads_com",
                             "bonuspack"}) {
        const Commodity* found = manager.getCommodity(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_FALSE(found->getInfo().getIcon().empty()) << name;
        EXPECT_FALSE(found->getInfo().getTitle().empty()) << name;
    }
    // Five days are enough, since day 7 was seen above to draw from day 5. Packs with mana count
    // here.
    for (int day = 1; day <= 5; ++day)
        EXPECT_NE(manager.pickRandomBonusPack(day, false), nullptr) << day;
    std::vector<BonusPack*> surprises;
    EXPECT_TRUE(manager.findBonusPacksByPrefix("surprise_chest_", surprises));
    // A pack without items would open and give nothing.
    for (const BonusPack* pack : surprises)
        EXPECT_FALSE(pack->items.empty()) << pack->name;
    ASSERT_NE(manager.getBonusPack("starter_pack"), nullptr);
    EXPECT_EQ(manager.getBonusPack("starter_pack")->items.size(), 3u);
}

} // namespace

namespace {

TEST_F(GoodsTest, RuntimeLoadsTheShopAndAnswersLookups)
{
    // Takes the fixture's manager out, so the check below proves that the runtime puts in its own.
    CommodityManager::setInstance(nullptr);
    {
        GoodsRuntime runtime;
        EXPECT_EQ(CommodityManager::instance(), &runtime.manager());
        device->addFilesFrom(VY_RESOURCES_DIR "/shop", "shop");
        runtime.load("shop");
        ASSERT_NE(runtime.getCommodity("mana"), nullptr);
        EXPECT_EQ(runtime.getCommodity("mana")->getAmount(), 1000u);
        // Day and weight are left out; a name and items are enough for the pack to be stored.
        config().setString("bonus_pack_new", R"({"name":"new_pack","items":[{"name":"key","amount":1}]})");
        runtime.loadBonusPacksFromConfig();
        EXPECT_NE(runtime.manager().getBonusPack("new_pack"), nullptr);
        config().setULong("initgame_params_hint2", 0);
        // One update is enough to start the hint2 timeout once its parameter is 0.
        runtime.update();
        EXPECT_NE(config().getULong("hint2_timeout"), 0u);
    }
    // The runtime's end clears the instance, so no pointer to its destroyed manager remains. The
    // fixture's manager is then put back for the teardown.
    EXPECT_EQ(CommodityManager::instance(), nullptr);
    CommodityManager::setInstance(&manager);
}

} // namespace
