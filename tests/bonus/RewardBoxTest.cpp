/*
 * Fills a ShopBonusMessageBox through BonusChecker::fillRewardBox from a bought pack, a free pack,
 * both or neither, then reads back what the box holds and shows. The tests that look at widgets
 * give the box its named children first, fill it, call onShow and only then read visibility,
 * positions and label texts. One test goes through hub->giveBonus instead and reads the goods'
 * bought amounts. The last two call placeRows directly, with no box, and check the geometry of the
 * rows.
 */
#include "BonusFixture.h"

#include "bonus/ShopBonusMessageBox.h"
#include "core/events/EventBus.h"
#include "goods/BonusPack.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"

#include <memory>

namespace {

using testsupport::EventRecorder;

class RewardBoxTest : public BonusTest {
protected:
    // The named children of the reward box's template, in an area 240 high.
    static void addChildren(ShopBonusMessageBox& box)
    {
        // The slots hang below this content widget and not directly below the box, so looking them
        // up from the box has to search deeper than its own children.
        auto content = std::make_unique<Widget>("bonus_content");
        content->setRect({0, 80, 320, 240});
        for (int i = 1; i <= 3; ++i) {
            auto slot = std::make_unique<ZImage>("pos_" + std::to_string(i));
            // Each slot starts at y 0 and is 64 high, so a different y read later was set by the
            // box. Half of that height, 32, is what the position test adds to get a row's centre.
            slot->setRect({20, 0, 64, 64});
            slot->addOwnedChild(std::make_unique<Label>("pos_desc"));
            slot->addOwnedChild(std::make_unique<Label>("pos_amount"));
            content->addOwnedChild(std::move(slot));
        }
        content->addOwnedChild(std::make_unique<ZImage>("pos_unlim"));
        box.addOwnedChild(std::move(content));
        box.addOwnedChild(std::make_unique<Label>("message"));
        box.addOwnedChild(std::make_unique<ZButton>("needed_factor"));
    }
    static Widget* slot(ShopBonusMessageBox& box, int i) { return box.findChild("pos_" + std::to_string(i), true); }
    static std::string text(Widget* parent, const char* name)
    {
        auto* label = childAs<Label>(parent, name);
        return label != nullptr ? label->getText() : "<none>";
    }
    // Builds a pack from pairs of good name and amount, looking each good up in the fixture's
    // manager. Amounts are int here, so a test that needs larger ones fills the items itself.
    BonusPack pack(std::initializer_list<std::pair<const char*, int>> items, const std::string& name = "")
    {
        BonusPack made;
        made.name = name;
        for (const auto& [good, amount] : items)
            made.items.push_back({manager.getCommodity(good), amount, true});
        return made;
    }
};

// Both packs hold mana, so 100 + 50 must become one entry of 150 beside the 2 of hint1: two items,
// not three. The box gets no children, as only its merged pack is read.
TEST_F(RewardBoxTest, ABoughtAndAFreePackMergeByGoodAndTheFreeManaIsReportedOnce)
{
    // The recorder has to exist before the box is filled, or it would miss an event sent during
    // the filling.
    EventRecorder events({"event_mana_bonus_received"});
    const BonusPack bought = pack({{"mana", 100}});
    const BonusPack free = pack({{"mana", 50}, {"hint1", 2}});
    ShopBonusMessageBox box;
    BonusChecker::fillRewardBox(box, &bought, &free, "KEY");
    ASSERT_NE(box.pack(), nullptr);
    ASSERT_EQ(box.pack()->items.size(), 2u);
    EXPECT_EQ(box.pack()->getAmount("mana"), 150);
    EXPECT_EQ(box.pack()->getAmount("hint1"), 2);
    EXPECT_TRUE(box.isBought());
    ASSERT_EQ(events.count("event_mana_bonus_received"), 1);
}

// The content area is 240 high, so two rows have their centres at 240 / 3 = 80 and 2 * 240 / 3 =
// 160. With 64 px slots the tops then lie at 48 and 128.
TEST_F(RewardBoxTest, TwoItemsAreCentredAtAThirdAndTwoThirdsAndTheThirdSlotHides)
{
    const BonusPack free = pack({{"mana", 100}, {"hint1", 2}});
    ShopBonusMessageBox box;
    addChildren(box);
    EventRecorder events({"play_pos_1_anim", "play_pos_2_anim", "play_pos_3_anim"});
    BonusChecker::fillRewardBox(box, nullptr, &free, "KEY");
    box.onShow();
    EXPECT_FLOAT_EQ(slot(box, 1)->getRect().y + 32.0f, 80.0f);
    EXPECT_FLOAT_EQ(slot(box, 2)->getRect().y + 32.0f, 160.0f);
    EXPECT_TRUE(slot(box, 1)->isVisible());
    EXPECT_TRUE(slot(box, 2)->isVisible());
    EXPECT_FALSE(slot(box, 3)->isVisible());
    EXPECT_EQ(text(slot(box, 1), "pos_amount"), "100");
    EXPECT_EQ(text(slot(box, 2), "pos_amount"), "2");
    // Events sent while filling and while showing are counted together, since the recorder was
    // made before both calls. The first slot's event is expected twice, the second's once.
    EXPECT_EQ(events.count("play_pos_1_anim"), 2);
    EXPECT_EQ(events.count("play_pos_2_anim"), 1);
    EXPECT_EQ(text(&box, "message"), "KEY");
    EXPECT_FALSE(box.findChild("needed_factor", true)->isVisible()) << "no video offered";
}

// A server's reward of three billion showed as 2147483647.
TEST_F(RewardBoxTest, AmountsPastTheIntRangeShowAsTheyAre)
{
    // The items are added by hand because pack() takes int amounts. 3000000000 is past the 32-bit
    // limit of 2147483647, and the second amount is the largest signed 64-bit value.
    BonusPack free;
    free.items.push_back({manager.getCommodity("mana"), 3000000000, true});
    free.items.push_back({manager.getCommodity("hint1"), 9223372036854775807, true});
    ShopBonusMessageBox box;
    addChildren(box);
    BonusChecker::fillRewardBox(box, nullptr, &free, "KEY");
    box.onShow();
    EXPECT_EQ(text(slot(box, 1), "pos_amount"), "3000000000");
    EXPECT_EQ(text(slot(box, 2), "pos_amount"), "9223372036854775807");
}

// Two separate reasons leave an amount empty: hint1 has the amount -1, while hint2 has a normal 3
// with its showAmount flag off.
TEST_F(RewardBoxTest, AmountsHiddenForMinusOneAndTheFlagAndTheHeaderLeadsTheMessage)
{
    BonusPack free = pack({{"hint1", -1}, {"hint2", 3}});
    free.items[1].showAmount = false;
    free.header = "HEAD";
    ShopBonusMessageBox box;
    addChildren(box);
    BonusChecker::fillRewardBox(box, nullptr, &free, "KEY");
    box.onShow();
    EXPECT_EQ(text(slot(box, 1), "pos_amount"), "");
    EXPECT_EQ(text(slot(box, 2), "pos_amount"), "");
    // The header and the message key share one label, parted by a line break.
    EXPECT_EQ(text(&box, "message"), "HEAD\nKEY");
}

TEST_F(RewardBoxTest, WithoutAPackEverySlotHidesAndTheMessageIsSet)
{
    ShopBonusMessageBox box;
    addChildren(box);
    // Null is allowed for both packs at once; the message must still be written although there is
    // nothing to list.
    BonusChecker::fillRewardBox(box, nullptr, nullptr, "KEY");
    box.onShow();
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(slot(box, i)->isVisible()) << i;
    EXPECT_EQ(text(&box, "message"), "KEY");
}

TEST_F(RewardBoxTest, UnlimitedManaInTheQuarneStoreGoesBackAndShowsTheMark)
{
    device->storeName = "quarne";
    // The pack's name is what sets it apart from the other mana packs here; its single item is an
    // ordinary 1 mana.
    const BonusPack bought = pack({{"mana", 1}}, "mana_unlimited");
    ShopBonusMessageBox box;
    addChildren(box);
    BonusChecker::fillRewardBox(box, &bought, nullptr, "KEY");
    box.onShow();
    EXPECT_TRUE(box.isUnlimited());
    EXPECT_EQ(config().getULong("quarne_inapp_disable"), 1u);
    EXPECT_TRUE(box.findChild("pos_unlim", true)->isVisible());
    // The pack does hold one item, yet its slot stays hidden, because the pos_unlim mark is shown
    // in place of the rows.
    EXPECT_FALSE(slot(box, 1)->isVisible());
}

TEST_F(RewardBoxTest, TheHubAppliesTheBoxsPackOnceAsBoughtAmounts)
{
    BonusPack bought = pack({{"mana", 100}});
    BonusPack free = pack({{"mana", 50}, {"hint1", 2}});
    hub->giveBonus(&bought, &free, "KEY", nullptr, true);
    // The free 50 counts as bought too: with a paid pack in the box, 100 + 50 are booked together
    // as bought mana. A second application of the pack would double these numbers.
    EXPECT_EQ(good("mana").getBoughtAmount(), 150u);
    EXPECT_EQ(good("hint1").getBoughtAmount(), 2u);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_FALSE(dynamic_cast<ShopBonusMessageBox&>(*services.boxes[0]).offersVideo()) << "no video at hand, no offer";
}

// Regression: three goods in the template's 222 px area went 55.5 px apart with 64 px rows, so
// they overlapped, and goods past the third were left out. For every count the box can show,
// each row stands apart from the next by the gap, inside the area.
TEST(RewardBoxRows, RowsStandApartInsideTheAreaForEveryCount)
{
    // Three full rows take 3 * 64 = 192 of the 222 px and leave 30 for the spaces. Four would need
    // 256, so from there on the rows have to shrink.
    constexpr float kHeight = 222.0f;
    constexpr float kRow = 64.0f;
    for (int count = 1; count <= ShopBonusMessageBox::kSlots; ++count) {
        const auto places = ShopBonusMessageBox::placeRows(count, kHeight, kRow);
        ASSERT_EQ(places.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            // A row's centre is fixed while its height shrinks with the scale, so the edges are
            // half the scaled height away from the centre.
            const float half = kRow * places[i].scale / 2.0f;
            EXPECT_GE(places[i].centre - half, 0.0f) << count << " goods, row " << i;
            EXPECT_LE(places[i].centre + half, kHeight) << count << " goods, row " << i;
            if (i > 0) {
                const float previousBottom = places[i - 1].centre + kRow * places[i - 1].scale / 2.0f;
                // The hundredth of a pixel allows for float rounding where rows lie exactly one
                // gap apart.
                EXPECT_GE(places[i].centre - half - previousBottom, ShopBonusMessageBox::kRowGap - 0.01f)
                    << count << " goods, row " << i;
            }
        }
        // Full-size rows while three fit; smaller ones only past them.
        EXPECT_EQ(places[0].scale == 1.0f, count <= 3) << count << " goods";
    }
}

// An empty list is the answer both for a count of zero and for an area without height, so a caller
// must not index the result before checking its size.
TEST(RewardBoxRows, NoGoodsOrNoRoomPlaceNothing)
{
    EXPECT_TRUE(ShopBonusMessageBox::placeRows(0, 222.0f, 64.0f).empty());
    EXPECT_TRUE(ShopBonusMessageBox::placeRows(3, 0.0f, 64.0f).empty());
}

} // namespace
