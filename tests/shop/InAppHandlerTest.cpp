/*
 * Calls InAppHandlerBonusPack directly, without the manager's purchase path, and checks what a
 * grant leaves behind. The constructor takes the config key whose JSON describes the offer;
 * handle() takes the product id and a receipt. Granting tests call start() first, then read the
 * goods, the config flags and the boxes recorded in services.bonuses.
 */
#include "InAppFixture.h"

#include "shop/InAppHandlerBonusPack.h"

namespace inapptest {
namespace {

using Handlers = InAppTest;

TEST_F(Handlers, TheExtraBonusCountsUntilItsEndSecondIncluded)
{
    struct Case {
        const char* label;
        std::int64_t endFromNow; // 0: "bonusEndTime" 0
        // Needed because endFromNow is 0 in two rows: with zero set the offer says 0, without it
        // the offer ends at the present second.
        bool zero;
        std::uint64_t hints;
    };
    const Case cases[] = {
        {"no end", 0, true, 5},
        {"ends now", 0, false, 5},
        {"ended a second ago", -1, false, 0},
        {"ends in a second", 1, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::int64_t end = c.zero ? 0 : Clock::nowSeconds() + c.endFromNow;
        config().setString("inapp3", R"({"id":"mana1000","what":"mana1000","bonus":"gift","bonusEndTime":)" +
                                         std::to_string(end) + "}");
        start();
        // goods is shared by all cases, so both amounts are emptied first and the sums below come
        // from this grant alone.
        for (const char* name : {"mana", "hint3"})
            goods.getCommodity(name)->subtract(goods.getCommodity(name)->getAmount());
        InAppHandlerBonusPack handler("inapp3");
        handler.handle("mana1000", "R");
        EXPECT_EQ(mana(), 1000u);
        EXPECT_EQ(hints(), c.hints);
        ASSERT_FALSE(services.bonuses.empty());
        EXPECT_EQ(services.bonuses.back().bought, "mana1000");
        // An ended bonus is left out of the box as well, while the bought mana is still granted.
        EXPECT_EQ(services.bonuses.back().free, c.hints != 0 ? "gift" : "");
        EXPECT_EQ(services.bonuses.back().message, "SHOP_INAPP_SUCCESS_MESSAGE");
    }
    EXPECT_EQ(goods.getBonusPack("gift")->stat, InAppHandlerBonusPack::kBonusStat);
    EXPECT_EQ(goods.getBonusPack("mana1000")->stat, InAppHandlerBonusPack::kBaseStat);
}

// Fault guarded: every grant logged its look-up of the offer as an error, so each good
// purchase read as a failure in the log.
TEST_F(Handlers, AGrantTracesItsLookUpWithoutAnError)
{
    start();
    InAppHandlerBonusPack handler("inapp3");
    // The trace is written at notice level, which the OF_WARNING level set again below would
    // filter out.
    ofSetLogLevel(OF_NOTICE);
    testing::internal::CaptureStdout();
    handler.handle("mana1000", "R");
    const std::string log = testing::internal::GetCapturedStdout();
    ofSetLogLevel(OF_WARNING);
    EXPECT_EQ(mana(), 1000u);
    EXPECT_NE(log.find("OF_NOTICE"), std::string::npos) << log;
    EXPECT_NE(log.find("InAppHandlerBonusPack::handle(): Asking for info for name mana1000"), std::string::npos) << log;
    EXPECT_EQ(log.find("OF_ERROR"), std::string::npos) << log;
}

TEST_F(Handlers, TheStarterKitGrantsItsBonusWhileItsWindowRuns)
{
    start();
    InAppHandlerBonusPack handler("inappStarterKit");
    handler.handle("inappStarterKit", "K1");
    EXPECT_EQ(mana(), 500u);
    EXPECT_EQ(hints(), 2u);
    // Puts the first run 172801 seconds back, two days and one second, which the test takes as
    // past the window. The second grant then adds only the 500 mana.
    config().setULong("notify_first_run_time", static_cast<unsigned long>(Clock::nowSeconds() - 172801));
    handler.handle("inappStarterKit", "K2");
    EXPECT_EQ(mana(), 1000u);
    EXPECT_EQ(hints(), 2u) << "the window is over";
}

TEST_F(Handlers, ConsumableOnlyForTheJsonValueTrueOrNoField)
{
    struct Case {
        const char* value;
        bool expected;
    };
    // Once the field is there, only the JSON boolean true counts: the string "true" and the number
    // 1 both read as not consumable.
    const Case cases[] = {
        {R"({"id":"x","consumable":true})", true},
        {R"({"id":"x"})", true},
        {R"({"id":"x","consumable":false})", false},
        {R"({"id":"x","consumable":"false"})", false},
        {R"({"id":"x","consumable":"true"})", false},
        {R"({"id":"x","consumable":1})", false},
        {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        config().setString("inapp_case", c.value);
        EXPECT_EQ(InAppHandlerBonusPack("inapp_case").isConsumable(), c.expected);
    }
}

TEST_F(Handlers, UnlimitedManaSetsItsFlagAndTellsTheWidgetOnceAfterTheBox)
{
    testsupport::EventRecorder events({kUpdateManaWidget});
    start();
    InAppHandlerBonusPack handler("inapp7");
    handler.handle("mana_unlimited", "U1");
    EXPECT_TRUE(config().getBool("mana_unlimited_purchased"));
    EXPECT_EQ(events.count(kUpdateManaWidget), 1);
    ASSERT_EQ(services.bonuses.size(), 1u);
    EXPECT_EQ(services.bonuses[0].bought, "mana_unlimited");
}

TEST_F(Handlers, FortumoAmounts)
{
    struct Case {
        const char* id;
        int amount;
    };
    // The amount is the run of digits after "fortumo_", up to the first other character, so 12abc
    // gives 12. No digits give 0, and so does 99999999999, which is above the 32-bit limit of
    // 2147483647.
    const Case cases[] = {
        {"fortumo_500", 500}, {"fortumo", 0}, {"fortumo_", 0}, {"fortumo_12abc", 12}, {"fortumo_99999999999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InAppHandlerBonusPack::fortumoAmount(c.id), c.amount) << c.id;
}

TEST_F(Handlers, ARemovedOfferGrantsNothing)
{
    start();
    InAppHandlerBonusPack handler("inapp_gone");
    handler.handle("mana1000", "R");
    EXPECT_TRUE(services.bonuses.empty());
    EXPECT_EQ(mana(), 0u);
}

} // namespace
} // namespace inapptest
