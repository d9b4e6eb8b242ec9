/*
 * Runs the daily bonus against a clock the tests set, and reads the outcome from the db_ config
 * values and the plan file. A stored reaction can make a day due, checkDailyBonus() answers with
 * that day or 0, and receiving the bonus moves db_current_day and db_next on. Clock, config and
 * device files are shared by these steps, so the tests that check or take a day set the time
 * first.
 */
#include "BonusFixture.h"

#include "core/events/EventBus.h"
#include "goods/MessageBoxDailyBonus.h"
#include "render/widgets/Widget.h"

namespace {

class DailyTest : public BonusTest {
protected:
    static constexpr std::int64_t kWindow = BonusChecker::kDailyWindow;

    // The clock counts milliseconds while the db_ values hold seconds, so the tests reckon in
    // seconds and only this helper converts.
    void at(std::int64_t seconds) { clock.set(seconds * 1000); }
    std::string plan() const
    {
        // A plan never written and an empty one both read as "", so comparing with "" shows that
        // no plan text is there.
        const auto found = device->files().find(application->documentsPath(BonusChecker::kPlanFile));
        return found != device->files().end() ? found->second : "";
    }
    void take() { hub->onDailyBonusReceived(); }

    const std::int64_t start = 1'700'000'000;
};

TEST_F(DailyTest, NothingBeforeTheFirstReactionThenDayOneAndAPlan)
{
    at(start);
    EXPECT_EQ(hub->checkDailyBonus(), 0u);
    EXPECT_EQ(plan(), "");
    // Comes before the dispatch, as it does in the box test below: from here on the hub is
    // expected to note the event's time in db_last_reaction.
    hub->checkPendingBonuses();
    dispatchNamedEvent("event_element_reaction", nullptr);
    EXPECT_EQ(config().getULong("db_last_reaction"), static_cast<unsigned long>(start));
    EXPECT_EQ(hub->checkDailyBonus(), 1u);
    EXPECT_NE(plan(), "");
}

TEST_F(DailyTest, OtherRequirementsAndTheSwitch)
{
    at(start);
    config().setString("social_net_daily_bonus_requirement", "none");
    EXPECT_EQ(hub->checkDailyBonus(), 1u);
    // Day 1 has not been taken, so the answer turns on the new requirement: no element opening is
    // stored yet, hence 0 until db_last_element_open is set.
    config().setString("social_net_daily_bonus_requirement", "element");
    EXPECT_EQ(hub->checkDailyBonus(), 0u);
    config().setULong("db_last_element_open", static_cast<unsigned long>(start));
    EXPECT_EQ(hub->checkDailyBonus(), 1u);
    // Clears any plan the earlier checks left, so that an empty plan() speaks for the switched-off
    // check alone.
    device->removeAllFiles();
    config().setUInt("social_net_db_enabled", 0);
    EXPECT_EQ(hub->checkDailyBonus(), 0u);
    EXPECT_EQ(plan(), "") << "nothing written while the daily bonus is off";
}

// The series after day 1 was taken at T: what is due when, with the reaction it needs.
TEST_F(DailyTest, TheSeriesWindows)
{
    struct Case {
        std::int64_t offset;
        std::int64_t reactionOffset; // -1: none since the start
        unsigned due;
        const char* why;
    };
    // Both edges are exact. At start + kWindow the clock equals db_next and nothing is due; one
    // second later day 2 is, and a reaction in the very second of db_next counts. One second past
    // the second window the answer is 1, even with a recent reaction.
    const Case cases[] = {
        {kWindow, kWindow, 0, "not due before the window has passed"},
        {kWindow + 1, kWindow, 2, "due with a reaction once it fell due"},
        {kWindow + 1, -1, 0, "no reaction since it fell due"},
        {2 * kWindow + 1, 2 * kWindow, 1, "missed: a new series"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // With db_first at 0 the take opens a series, so day 2 comes next whatever day the
        // previous row left behind.
        config().setULong("db_first", 0);
        config().setULong("db_last_reaction", static_cast<unsigned long>(start));
        at(start);
        take();
        ASSERT_EQ(config().getULong("db_first"), static_cast<unsigned long>(start));
        ASSERT_EQ(config().getULong("db_current_day"), 2u);
        ASSERT_EQ(config().getULong("db_next"), static_cast<unsigned long>(start + kWindow));
        if (c.reactionOffset >= 0)
            config().setULong("db_last_reaction", static_cast<unsigned long>(start + c.reactionOffset));
        device->removeAllFiles();
        at(start + c.offset);
        EXPECT_EQ(hub->checkDailyBonus(), c.due);
        EXPECT_EQ(plan().empty(), c.due != 1) << "a plan is drawn for a new series only";
    }
}

TEST_F(DailyTest, DayFiveIsFollowedByDayOneWithoutANewPlan)
{
    at(start);
    // A running series on its last day, set by hand. The clock stands exactly on db_next, which a
    // check would not yet call due, but taking the bonus moves the series on all the same.
    config().setULong("db_first", static_cast<unsigned long>(start));
    config().setULong("db_current_day", 5);
    config().setULong("db_next", static_cast<unsigned long>(start));
    take();
    EXPECT_EQ(config().getULong("db_current_day"), 1u);
    EXPECT_EQ(config().getULong("db_next"), static_cast<unsigned long>(start + kWindow));
    EXPECT_EQ(plan(), "");
}

TEST_F(DailyTest, ThePlanTextAndADayWithoutAPackKeepsItsPlace)
{
    manager.clear();
    // The 14 characters replaced are the last closing tag, which the new text puts back after its
    // packs. One pack a day with chance 1 leaves the draw no choice, and day 3 is left out on
    // purpose.
    loadGoods(std::string(kAllGoods).replace(
        std::string(kAllGoods).rfind("</Commodities>"), 14,
        R"(<BonusPack name="d1" day="1" chance="1"><Commodity name="mana" amount="5"/></BonusPack>
        <BonusPack name="d2" day="2" chance="1"><Commodity name="mana" amount="6"/></BonusPack>
        <BonusPack name="d4" day="4" chance="1"><Commodity name="mana" amount="7"/></BonusPack>
        <BonusPack name="d5" day="5" chance="1"><Commodity name="mana" amount="8"/></BonusPack></Commodities>)"));
    hub->writeDailyBonusPlan();
    // Day 3 is written with an empty id instead of being skipped, because a day is found by its
    // position: index 3 must be day 4.
    EXPECT_EQ(plan(), "<DailyBonusPlan>\n\t<Bonus id=\"d1\" />\n\t<Bonus id=\"d2\" />\n\t<Bonus id=\"\" />\n"
                      "\t<Bonus id=\"d4\" />\n\t<Bonus id=\"d5\" />\n</DailyBonusPlan>\n");
    const std::vector<std::string> ids = MessageBoxDailyBonus::readPlanIds();
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids[3], "d4") << "day 4 stays day 4";
}

TEST_F(DailyTest, TheBoxShowsOnAScreenChangeOnceUntilItHasClosed)
{
    manager.addBonusPack(R"({"name":"d1","day":1,"chance":1,"items":[{"name":"mana","amount":5}]})");
    at(start);
    config().setULong("db_last_reaction", static_cast<unsigned long>(start));
    hub->checkPendingBonuses();
    Widget passing;
    passing.setIntermediate(true);
    dispatchNamedEvent("event_layout_did_change", nullptr, &passing);
    EXPECT_TRUE(services.boxes.empty()) << "not over a passing screen";
    Widget screen;
    dispatchNamedEvent("event_layout_did_change", nullptr, &screen);
    // The first box is still open, so the same screen arriving again must not add a second one.
    dispatchNamedEvent("event_layout_did_change", nullptr, &screen);
    ASSERT_EQ(services.boxes.size(), 1u);
    auto* box = dynamic_cast<MessageBoxDailyBonus*>(services.boxes[0].get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getDay(), 1);
    // Closing comes first, then the event that takes the bonus. The fake keeps closed boxes in its
    // list, so the size of 1 at the end means no further box was shown.
    hub->dialogClosed(box, 0);
    dispatchNamedEvent("event_daily_bonus_receive", nullptr);
    EXPECT_EQ(config().getULong("db_current_day"), 2u);
    dispatchNamedEvent("event_layout_did_change", nullptr, &screen);
    EXPECT_EQ(services.boxes.size(), 1u) << "the next day is not due yet";
}

} // namespace
