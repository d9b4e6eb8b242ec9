/*
 * Runs the two on-screen counters, the time left on a timed good and the mana total, against real
 * goods and a manual clock. Each test builds a widget by hand with named child labels, calls
 * onShow, then changes goods or configuration and reads the labels back. The timer also needs an
 * update after the clock moves, while the mana counter reacts to changes without a frame.
 */
#include "GoodsFixture.h"

#include "core/events/EventBus.h"
#include "core/time/TimeFormat.h"
#include "goods/CommodityTypes.h"
#include "goods/FrameItemTimer.h"
#include "goods/ManaWidget.h"
#include "render/widgets/Anchor.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"

namespace {

class CountersTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        loadGoods();
        // The text holds all four placeholders, so two different spans cannot come out as the same
        // string by losing a unit.
        setTimeSpanTextSource([](const std::string& key) { return key + " {1}d {2}h {3}m {4}s"; });
    }
    void TearDown() override
    {
        // The source is global: left in place, it would still format times in the tests that run
        // after this one.
        setTimeSpanTextSource(nullptr);
        GoodsTest::TearDown();
    }

    // Moves the clock first, since the countdown follows the clock and the ZTime passed to update
    // is a default one. The clock counts milliseconds; zero seconds just refreshes the text.
    void frame(FrameItemTimer& timer, std::int64_t seconds)
    {
        clock.advance(seconds * 1000);
        timer.update(ZTime());
    }
};

TEST_F(CountersTest, FrameTimerShowsTheTimeLeftAndHidesAtTheEnd)
{
    FrameItemTimer timer;
    timer.setCommodityName("gray");
    timer.setEventName("commodity_cgf_changed");
    Label* time = static_cast<Label*>(timer.addOwnedChild(std::make_unique<Label>("time")));
    timer.onShow();
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(time->isVisible());

    // Another good's change is not this timer's.
    good("dotted").add(24, false);
    EXPECT_FALSE(timer.isActive());

    // The amount counts hours: 24 gives 24 * 3600 = 86400 seconds, and one hour later 23 * 3600
    // are left.
    good("gray").add(24, false);
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(time->isVisible());
    frame(timer, 0);
    EXPECT_EQ(time->getText(), formatTimeSpan(timeFormat, 86400, time->getTextColor()));
    frame(timer, 3600);
    EXPECT_EQ(time->getText(), formatTimeSpan(timeFormat, 23 * 3600, time->getTextColor()));
    EXPECT_NE(time->getText(), formatTimeSpan(timeFormat, 86400, time->getTextColor()));
    // 3600 + 23 * 3600 is exactly 86400 seconds, and the last second already counts as over.
    frame(timer, 23 * 3600);
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(time->isVisible());
    frame(timer, 60);
    EXPECT_FALSE(time->isVisible());
    good("gray").add(1, true);
    EXPECT_TRUE(time->isVisible());
    timer.onHide();
}

TEST_F(CountersTest, FrameTimerWithoutATimedGoodStaysHidden)
{
    FrameItemTimer timer;
    timer.setCommodityName("mana");
    Label* time = static_cast<Label*>(timer.addOwnedChild(std::make_unique<Label>("time")));
    timer.onShow();
    frame(timer, 1);
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(time->isVisible());
}

TEST_F(CountersTest, ManaCounterFollowsMana)
{
    ManaWidget counter;
    auto value = std::make_unique<Label>("value");
    // The label spans x from 100 to 300. Right-aligned, the 30 wide icon lands at 270;
    // left-aligned, it ends where the label starts, at 70.
    value->setRect(ofRectangle(100, 0, 200, 30));
    value->setAlign(anchor::kRight);
    Label* label = static_cast<Label*>(counter.addOwnedChild(std::move(value)));
    auto icon = std::make_unique<ZImage>("icon");
    icon->setRect(ofRectangle(0, 5, 30, 30));
    ZImage* picture = static_cast<ZImage*>(counter.addOwnedChild(std::move(icon)));
    counter.onShow();
    EXPECT_EQ(counter.getShownAmount(), 1000u);
    // The braces on both sides make the match cover the whole number, so 11000 or 10005 would not
    // pass.
    EXPECT_NE(label->getText().find("}1000{"), std::string::npos) << label->getText();
    // No font here: the number is 0 wide, so the icon ends at the label's right edge.
    EXPECT_FLOAT_EQ(picture->getRect().x, 300 - 30);
    EXPECT_FLOAT_EQ(picture->getRect().y, 5);

    good("mana").subtract(300);
    EXPECT_EQ(counter.getShownAmount(), 700u);
    label->setAlign(anchor::kLeft);
    // This write bypasses the good, so the named event asks the counter to read the total again.
    // The same refresh picks up the new alignment.
    config().setULong("initgame_params_mana", 5);
    dispatchNamedEvent("update_mana_widget", nullptr);
    EXPECT_EQ(counter.getShownAmount(), 5u);
    EXPECT_FLOAT_EQ(picture->getRect().x, 100 - 30);
    counter.onHide();
    good("mana").add(10, false);
    EXPECT_EQ(counter.getShownAmount(), 5u);
}

// The counter read "-1" for a total past the signed range: it shows the number as it is.
TEST_F(CountersTest, ManaCounterShowsAmountsPastTheSignedRangeAsTheyAre)
{
    struct Case {
        std::uint64_t freeMana;
        std::uint64_t boughtMana;
        const char* shown;
    };
    // The shown number is the sum of both parts in unsigned 64 bits: twice 9223372036854775807 is
    // 18446744073709551614, one below the largest value that fits.
    const Case cases[] = {
        {3000000000u, 0, "}3000000000{"},
        {ICommodity::kMaxAmount, 0, "}9223372036854775807{"},
        {ICommodity::kMaxAmount, ICommodity::kMaxAmount, "}18446744073709551614{"},
        {18446744073709551615u, 0, "}18446744073709551615{"}, // kept by an older game
    };
    ManaWidget counter;
    Label* label = static_cast<Label*>(counter.addOwnedChild(std::make_unique<Label>("value")));
    counter.onShow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        config().setULong("initgame_params_mana", c.freeMana);
        config().setULong("initgame_params_mana_buy", c.boughtMana);
        dispatchNamedEvent("update_mana_widget", nullptr);
        EXPECT_NE(label->getText().find(c.shown), std::string::npos) << label->getText();
    }
    counter.onHide();
}

} // namespace
