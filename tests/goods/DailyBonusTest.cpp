/*
 * Follows the daily bonus box through showing, opening, doubling and showing again. onShow reads
 * the plan, settles today's pack and fills the day tiles; the Open button or needed_factor then
 * gives the pack once, and event_ad_bonus_return pays the doubled reward. A box that has given its
 * pack keeps it when shown again, whatever the plan or the random generator would yield by then.
 * The tests look at widget visibility and positions, amounts of goods and the
 * event_daily_bonus_receive event.
 */
#include "DailyBonusFixture.h"

#include "core/events/EventBus.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "goods/FactorsBonus.h"
#include "goods/GoodsWidgets.h"
#include "render/widgets/Label.h"

namespace {

using testsupport::EventRecorder;

TEST_F(DailyBonusTest, DayThreeTilesArrowAndPacks)
{
    device->setFile("loc/EN/interface.xml",
                    "<Localization><String name=\"DAILY_BONUS_DAY\">Day %s</String></Localization>");
    Localization texts("loc", "EN");
    CharsetRetriever charset;
    texts.setLanguage("EN", charset);
    // The instance points at a local object, so it is set only around onShow and taken back before
    // the object goes away. The tiles keep the text they were given.
    Localization::setInstance(&texts);
    box.setDay(3);
    box.onShow();
    Localization::setInstance(nullptr);
    for (int i = 1; i <= 5; ++i) {
        Widget* tile = box.findChild("day_" + std::to_string(i), true);
        ASSERT_NE(tile, nullptr);
        // Days before today show the open image; today and later days show the closed one, since
        // today's pack has not been taken yet.
        EXPECT_EQ(shown(tile, "img_open"), i < 3) << i;
        EXPECT_EQ(shown(tile, "img_close"), i >= 3) << i;
        EXPECT_EQ(static_cast<Label*>(tile->findChild("day_text", true))->getText(), "Day " + std::to_string(i));
    }
    const ofRectangle tile = box.findChild("day_3", true)->getRect();
    const ofRectangle arrow = box.findChild("arrow", true)->getRect();
    // The arrow's centre sits on the middle of the top edge of today's tile.
    EXPECT_FLOAT_EQ(arrow.x + arrow.width / 2, tile.x + tile.width / 2);
    EXPECT_FLOAT_EQ(arrow.y + arrow.height / 2, tile.y);
    EXPECT_FALSE(shown(&box, "left"));
    EXPECT_FALSE(shown(&box, "needed_factor")); // no rewarded video here
    Widget* day3 = box.findChild("day_3", true);
    EXPECT_TRUE(shown(day3, "c1"));
    EXPECT_TRUE(shown(day3, "c2"));
}

// A translated format is filled through the checked formatter: a conversion that does not
// fit the day's text is written as it stands.
TEST_F(DailyBonusTest, DayTextFormatFromTextsIsChecked)
{
    device->setFile("loc/EN/interface.xml",
                    "<Localization><String name=\"DAILY_BONUS_DAY\">Tag %d %s %n</String></Localization>");
    Localization texts("loc", "EN");
    CharsetRetriever charset;
    texts.setLanguage("EN", charset);
    Localization::setInstance(&texts);
    box.setDay(2);
    box.onShow();
    Localization::setInstance(nullptr);
    // %s takes the day, 4 for this tile although today is day 2. %d does not fit a text and stays
    // as written, and of %n only the letter is left.
    EXPECT_EQ(static_cast<Label*>(box.findChild("day_4", true)->findChild("day_text", true))->getText(), "Tag %d 4 n");
}

TEST_F(DailyBonusTest, OpeningTwiceGivesOnce)
{
    box.setDay(3);
    box.onShow();
    EventRecorder events({"event_daily_bonus_receive"});
    const std::uint64_t hints = good("hint2").getFreeAmount();
    // The shipped box opens by its one Open button (it has no second "get_reward").
    click("open_bonus");
    // The second and third click must change nothing: one receive event, one hint2 and two keys in
    // all.
    click("open_bonus");
    click("open_bonus");
    EXPECT_EQ(events.count("event_daily_bonus_receive"), 1);
    EXPECT_EQ(good("hint2").getFreeAmount(), hints + 1);
    EXPECT_EQ(good("key").getFreeAmount(), 2u);
    EXPECT_TRUE(box.isOpened());
    EXPECT_TRUE(shown(&box, "left"));
    EXPECT_FALSE(shown(&box, "arrow"));
    Widget* content = box.findChild("bonus_content", true);
    EXPECT_TRUE(shown(content, "pos_1"));
    EXPECT_TRUE(shown(content, "pos_2"));
    EXPECT_FALSE(shown(content, "pos_3")); // two goods
    Widget* pos2 = content->findChild("pos_2", true);
    EXPECT_EQ(static_cast<Label*>(pos2->findChild("pos_amount", false))->getText(), "2");
    // Two goods divide the content's height into three equal parts, and each image is centred on a
    // dividing line; the second one lies at two thirds.
    EXPECT_FLOAT_EQ(pos2->getRect().y, content->getRect().height / 3 * 2 - pos2->getRect().height / 2);
    // On opening, this widget is moved under today's tile, so its parent is no longer the one from
    // the template.
    EXPECT_EQ(box.findChild("ps", true)->getParent(), box.findChild("day_3", true));

    // Shown again after giving: nothing more is given, the other tiles are hidden.
    box.onHide();
    // The receive count stays at 1 because the box remembers that it has been opened, even across
    // a hide and a show.
    box.onShow();
    EXPECT_EQ(events.count("event_daily_bonus_receive"), 1);
    EXPECT_FALSE(box.findChild("day_1", true)->isVisible());
}

// A plan day of "bonuspack" is one random pack for the whole show: the one shown is the one
// given and the one armed for doubling.
TEST_F(DailyBonusTest, RandomPackIsShownGivenAndDoubledAsOne)
{
    // Several seeds, so that the agreement between shown, given and doubled pack does not rest on
    // one lucky draw.
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        Random::seed(seed);
        MessageBoxDailyBonus random;
        random.setDay(5);
        random.onShow();
        ASSERT_NE(random.todayPack(), nullptr);
        const std::string shownName = random.todayPack()->name;
        Widget* tile = random.findChild("day_5", true);
        auto* c1 = dynamic_cast<CommodityWidget*>(tile->findChild("c1", true));
        ASSERT_NE(c1, nullptr);
        EventRecorder events({"event_daily_bonus_receive"});
        auto* factor = dynamic_cast<ZButton*>(random.findChild("needed_factor", true));
        // needed_factor gives today's goods and arms them for a video in one press, so the receive
        // event comes without a click on Open.
        random.onButtonClicked(factor);
        ASSERT_EQ(events.count("event_daily_bonus_receive"), 1);
        const std::string good = c1->getCommodity()->getName();
        EXPECT_EQ(manager.getBonusPack(shownName)->items[0].commodity->getName(), good);
        // The doubled reward is the same pack.
        const std::uint64_t before = manager.getCommodity(good)->getAmount();
        dispatchNamedEvent("event_ad_bonus_return", nullptr);
        // The amount was read after the first give, so the difference is the doubling alone: 3 for
        // d5_a with undo1, 1 for d5_b with hint3.
        EXPECT_EQ(manager.getCommodity(good)->getAmount(), before + (good == "undo1" ? 3u : 1u));
    }
}

// Shown again, the box read the plan anew: a random day could show, and double, another pack
// than the one it gave.
TEST_F(DailyBonusTest, ShownAgainTheBoxKeepsThePackItGave)
{
    Random::seed(3);
    box.setDay(5);
    box.onShow();
    ASSERT_NE(box.todayPack(), nullptr);
    const std::string given = box.todayPack()->name;
    click("open_bonus");
    ASSERT_TRUE(box.isOpened());
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        Random::seed(seed);
        box.onHide();
        // Day 5 now names no pack. A box that read the plan again would end up with a null pack,
        // and one that drew again could land on another pack under the new seed.
        writePlan({"d1", "d2", "d3", "nothing", "nothing"});
        box.onShow();
        ASSERT_NE(box.todayPack(), nullptr);
        EXPECT_EQ(box.todayPack()->name, given) << seed;
    }
}

TEST_F(DailyBonusTest, MissingPlanAndDayWithoutPack)
{
    box.setDay(4);
    box.onShow();
    // The plan's id for day 4 matches no pack, so there is nothing to give and the click below
    // posts no receive event.
    EXPECT_EQ(box.todayPack(), nullptr);
    EventRecorder events({"event_daily_bonus_receive"});
    click("open_bonus");
    EXPECT_EQ(events.count("event_daily_bonus_receive"), 0);

    device->removeAllFiles();
    MessageBoxDailyBonus noPlan;
    // Without a plan file the read yields no pack and asks once for a plan to be written. readPlan
    // is called directly, without showing the box.
    EXPECT_EQ(noPlan.readPlan(1), nullptr);
    EXPECT_EQ(services.planWrites, 1);
}

} // namespace

namespace {

TEST_F(DailyBonusTest, OneGoodOnAPortraitBoxUsesThePortraitImageCentred)
{
    box.setDay(2);
    // The template is loaded by hand ahead of onShow, so the property is set on the finished box
    // and is in place when onShow runs.
    box.loadPendingXml();
    box.setProperty("isPortrait", "1");
    box.onShow();
    click("open_bonus");
    Widget* content = box.findChild("bonus_content", true);
    Widget* portrait = content->findChild("pos_1_for_portrait_scr", true);
    // With a single good on a portrait box the usual first image gives way to the portrait one.
    // The image is centred across the content's width, while its y stays at 0.
    EXPECT_FALSE(content->findChild("pos_1", true)->isVisible());
    EXPECT_TRUE(portrait->isVisible());
    EXPECT_FLOAT_EQ(portrait->getRect().x, (content->getRect().width - portrait->getRect().width) / 2);
    EXPECT_FLOAT_EQ(portrait->getRect().y, 0); // its own rectangle
    EXPECT_EQ(static_cast<Label*>(portrait->findChild("pos_amount", false))->getText(), "50");
    EXPECT_FALSE(content->findChild("pos_2", true)->isVisible());
}

} // namespace
