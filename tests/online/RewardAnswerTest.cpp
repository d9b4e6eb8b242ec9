/*
 * Feeds server answer bodies to RewardAnswer::book and checks how much mana each one grants. The
 * answer carries a running total, so book grants its growth over the stored total. Its effects are
 * read back from the config and the commodity it was given, as well as from its return value. One
 * test runs a table of single answers, setting stored total, waiting mana and amounts anew for
 * each row; two more cover a series of answers through one object and the log line of a refused
 * body.
 */
#include "online/RewardAnswer.h"

#include "../goods/GoodsFixture.h"
#include "core/app/ICommodity.h"
#include "core/config/ConfigKeys.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

// The largest amount a good holds.
constexpr std::uint64_t kTop = ICommodity::kMaxAmount;

struct RewardCase {
    const char* name;
    std::optional<std::uint64_t> booked; // the stored total; none: never booked
    std::uint64_t pending;               // mana waiting to be announced
    std::uint64_t freeMana;
    std::string body;
    std::uint64_t grant;
    std::uint64_t bookedAfter;
    std::uint64_t pendingAfter;
    std::uint64_t freeManaAfter;
    const char* log = nullptr; // a text the log must hold
};

// Values go by position, in the order of the members. In "higher total" the answer 150 against a
// booked 100 grants 50, so waiting mana goes from 0 to 50 and free mana from 20 to 70. At the
// limit the two differ: waiting mana is capped at kTop, while a grant the free mana cannot hold is
// refused whole.
const RewardCase kCases[] = {
    {"not a number", 100, 0, 20, "abc", 0, 100, 0, 20},
    {"empty", 100, 0, 20, "", 0, 100, 0, 20},
    {"number then letters", 0, 0, 20, "12x", 0, 0, 0, 20},
    {"negative", 0, 0, 20, "-1", 0, 0, 0, 20},
    {"not finite", 0, 0, 20, "nan", 0, 0, 0, 20},
    {"fraction", 0, 0, 20, "1.5", 0, 0, 0, 20},
    {"blank inside", 0, 0, 20, "1 50", 0, 0, 0, 20},
    {"past the range", 0, 0, 20, "18446744073709551616", 0, 0, 0, 20},
    {"equal total", 100, 5, 20, "100", 0, 100, 5, 20},
    {"lower total", 100, 5, 20, "50", 0, 100, 5, 20},
    {"higher total", 100, 0, 20, "150", 50, 150, 50, 70},
    {"first grant", std::nullopt, 0, 20, "7", 7, 7, 7, 27},
    {"blanks around", 100, 0, 20, " 150\r\n", 50, 150, 50, 70},
    {"waiting mana adds up", 100, 30, 20, "150", 50, 150, 80, 70},
    {"three billion", 0, 0, 20, "3000000000", 3000000000u, 3000000000u, 3000000000u, 3000000020u},
    {"the largest amount onto no free mana", 0, 0, 0, "9223372036854775807", kTop, kTop, kTop, kTop},
    {"waiting mana stays at the top", 0, 10, 0, "9223372036854775807", kTop, kTop, kTop, kTop},
    {"up to the largest amount", 100, 0, kTop - 10, "110", 10, 110, 10, kTop},
    // Refused and logged; nothing is booked, so nothing is lost or made up.
    {"the largest unsigned long", 0, 10, 20, "18446744073709551615", 0, 0, 10, 20,
     "\"18446744073709551615\" is not a whole number of mana from 0 to 9223372036854775807"},
    {"one past the largest amount", 0, 10, 20, "9223372036854775808", 0, 0, 10, 20,
     "\"9223372036854775808\" is not a whole number of mana"},
    {"past the free mana's room", 0, 10, 20, "9223372036854775807", 0, 0, 10, 20,
     "grants 9223372036854775807 mana, past the 9223372036854775807 that the free mana holds beside its 20"},
    {"one past the free mana's room", 100, 0, kTop - 10, "111", 0, 100, 0, kTop - 10, "grants 11 mana, past"},
};

class RewardAnswerTest : public GoodsTest { };

TEST_F(RewardAnswerTest, BooksWhatTheServersTotalGrewBy)
{
    loadGoods();
    for (const RewardCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Without this, a row that was never booked would still find the total of the row before
        // it.
        config().remove(cfg::kSocialNetRewardManaTotal);
        if (c.booked)
            config().setULong(cfg::kSocialNetRewardManaTotal, *c.booked);
        config().setULong(cfg::kSocialNetRewardManaTemp, c.pending);
        Commodity& mana = good("mana");
        // The second argument picks the amount: false sets the free one, true the bought one. The
        // 3 bought mana must come through each row untouched.
        dynamic_cast<CommodityInConfig&>(mana).setAmount(c.freeMana, false);
        dynamic_cast<CommodityInConfig&>(mana).setAmount(3, true);

        RewardAnswer answer(config(), mana);
        testing::internal::CaptureStdout();
        EXPECT_EQ(answer.book(c.body), c.grant);
        const std::string log = testing::internal::GetCapturedStdout();
        // Rows with a log text need an error line and rows that grant must have none. A row such
        // as "equal total", with no grant and no text, leaves the log unchecked.
        if (c.log != nullptr) {
            EXPECT_NE(log.find("OF_ERROR: Reward answer: "), std::string::npos) << log;
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        } else if (c.grant != 0) {
            EXPECT_EQ(log.find("OF_ERROR"), std::string::npos) << log;
        }
        EXPECT_EQ(config().getULong(cfg::kSocialNetRewardManaTotal), c.bookedAfter);
        EXPECT_EQ(config().getULong(cfg::kSocialNetRewardManaTemp), c.pendingAfter);
        EXPECT_EQ(mana.getFreeAmount(), c.freeManaAfter);
        EXPECT_EQ(mana.getBoughtAmount(), 3u) << "a reward is free mana";
    }
}

// The reward request goes out at every focus gain and main-menu visit: the same answer again
// grants nothing, a grown total grants the difference only.
TEST_F(RewardAnswerTest, RepeatedAnswersGrantOnlyWhatIsNew)
{
    loadGoods();
    Commodity& mana = good("mana");
    const std::uint64_t start = mana.getFreeAmount();
    config().setULong(cfg::kSocialNetRewardManaTotal, 100);
    RewardAnswer answer(config(), mana);
    EXPECT_EQ(answer.book("150"), 50u);
    EXPECT_EQ(answer.book("150"), 0u);
    // A lower total grants nothing and must not lower the stored one: had 149 been booked, the 160
    // that follows would grant 11 instead of 10.
    EXPECT_EQ(answer.book("149"), 0u);
    EXPECT_EQ(answer.book("160"), 10u);
    // 50 from the first answer and 10 from the last.
    EXPECT_EQ(mana.getFreeAmount(), start + 60);
    EXPECT_EQ(config().getULong(cfg::kSocialNetRewardManaTemp), 60u);
    EXPECT_EQ(config().getULong(cfg::kSocialNetRewardManaTotal), 160u);
}

TEST_F(RewardAnswerTest, ARefusedBodyIsLoggedWithItsText)
{
    loadGoods();
    RewardAnswer answer(config(), good("mana"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(answer.book("12x"), 0u);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("OF_ERROR: Reward answer: \"12x\""), std::string::npos) << log;
}

} // namespace
