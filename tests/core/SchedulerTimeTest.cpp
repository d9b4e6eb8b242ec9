/*
 * Checks ZTime's arithmetic and the SchedulerTime that calls TimerListener objects at intervals.
 * Each update adds the frame's time to every entry; an entry that has reached its interval fires
 * once, is told the time it had gathered, and keeps what exceeds the interval. Listeners and
 * schedulers know of each other, so either may be destroyed first, even from inside a callback.
 * CountingTimer records the calls and can run an action during them.
 */
#include "core/time/SchedulerTime.h"
#include "core/time/TimerListener.h"
#include "core/time/ZTime.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Notes the elapsed milliseconds of each call, then runs the optional action.
class CountingTimer : public TimerListener {
public:
    void onTimer(const ZTime& elapsed) override
    {
        fired.push_back(elapsed.milliseconds());
        // Must stay the last step: an action may destroy this timer, after which no member can be
        // touched.
        if (action)
            action();
    }

    std::vector<double> fired;
    std::function<void()> action;
};

ZTime ms(double value)
{
    return ZTime::fromMilliseconds(value);
}

} // namespace

TEST(ZTimeTest, ArithmeticAndComparisonWorkOnMilliseconds)
{
    const ZTime a = ZTime::fromSeconds(1.5);
    const ZTime b = ms(500);
    EXPECT_DOUBLE_EQ(a.milliseconds(), 1500.0);
    EXPECT_DOUBLE_EQ(a.toSeconds(), 1.5);
    EXPECT_DOUBLE_EQ((a + b).milliseconds(), 2000.0);
    EXPECT_DOUBLE_EQ((a - b).milliseconds(), 1000.0);
    EXPECT_DOUBLE_EQ((-b).milliseconds(), -500.0);
    EXPECT_DOUBLE_EQ((b * 3).milliseconds(), 1500.0);
    EXPECT_DOUBLE_EQ((a / 3).milliseconds(), 500.0);
    // Dividing one time by another gives a plain ratio, while dividing by a number gives a time.
    EXPECT_DOUBLE_EQ(a / b, 3.0);
    ZTime c = a;
    c += b;
    c -= ms(1000);
    c /= 2;
    // c went from 1500 to 2000, to 1000 and then to 500, which makes it equal to b for the
    // comparison below.
    EXPECT_DOUBLE_EQ(c.milliseconds(), 500.0);
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(b <= c);
    EXPECT_TRUE(a > b);
    EXPECT_TRUE(a >= a);
    EXPECT_TRUE(a != b);
    EXPECT_DOUBLE_EQ(ZTime().milliseconds(), 0.0);
    EXPECT_DOUBLE_EQ(ZTime::zero.milliseconds(), 0.0);
}

TEST(SchedulerTimeTest, ThreeRepeatsOfOneSecondAtFourHundredMillisecondFrames)
{
    SchedulerTime scheduler;
    CountingTimer timer;
    scheduler.add(&timer, 3, 1.0f);
    std::vector<int> firedAt;
    for (int frame = 1; frame <= 10; ++frame) {
        const std::size_t before = timer.fired.size();
        scheduler.update(ms(400));
        if (timer.fired.size() != before)
            firedAt.push_back(frame);
    }
    EXPECT_EQ(firedAt, (std::vector<int>{3, 5, 8}));
    // The first call comes at 3 x 400 = 1200 and leaves 200 over. Two more frames make 200 + 800 =
    // 1000, which leaves nothing, so the third call needs three frames again. The value passed on
    // includes the remainder; it is not the time since the last call, which would be 800 at the
    // second.
    EXPECT_EQ(timer.fired, (std::vector<double>{1200.0, 1000.0, 1200.0}));
    EXPECT_FALSE(scheduler.contains(&timer));
}

// A negative count repeats without end, and 0 and 1 both mean a single call. Each update lasts
// exactly one interval, so an entry fires in each of the ten until its count is used up.
TEST(SchedulerTimeTest, RepeatCountsDecideHowOftenATimerFires)
{
    struct Case {
        int repeats;
        std::size_t expectedFires;
        bool stillRegistered;
    };
    const Case cases[] = {
        {-1, 10, true}, {-5, 10, true}, {0, 1, false}, {1, 1, false}, {2, 2, false}, {4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeats);
        SchedulerTime scheduler;
        CountingTimer timer;
        scheduler.add(&timer, c.repeats, 0.5f);
        for (int i = 0; i < 10; ++i)
            scheduler.update(ms(500));
        EXPECT_EQ(timer.fired.size(), c.expectedFires);
        EXPECT_EQ(scheduler.contains(&timer), c.stillRegistered);
    }
}

TEST(SchedulerTimeTest, SecondAddKeepsTheFirstTiming)
{
    SchedulerTime scheduler;
    CountingTimer timer;
    scheduler.add(&timer, -1, 1.0f);
    scheduler.update(ms(600));
    // Ignored as a whole, since the timer is already registered. Had the new interval of 0.1 s
    // counted, the next update would fire; had the count of 1 counted, the timer would be gone at
    // the end.
    scheduler.add(&timer, 1, 0.1f);
    scheduler.update(ms(300));
    EXPECT_TRUE(timer.fired.empty());
    scheduler.update(ms(100));
    EXPECT_EQ(timer.fired, (std::vector<double>{1000.0}));
    EXPECT_TRUE(scheduler.contains(&timer));
}

TEST(SchedulerTimeTest, LongFrameFiresOnceAndTheRemainderCarriesOver)
{
    SchedulerTime scheduler;
    CountingTimer timer;
    scheduler.add(&timer, -1, 1.0f);
    scheduler.update(ms(10000));
    // A frame ten intervals long gives one call, not ten, and 9000 ms stay in the entry.
    EXPECT_EQ(timer.fired, (std::vector<double>{10000.0}));
    // Each update without any time uses up one more interval of the remainder, so the reported
    // values fall from 9000 to 1000. After that nothing is left and the next update stays quiet.
    for (int i = 0; i < 9; ++i)
        scheduler.update(ZTime::zero);
    EXPECT_EQ(timer.fired.size(), 10u);
    EXPECT_DOUBLE_EQ(timer.fired.back(), 1000.0);
    scheduler.update(ZTime::zero);
    EXPECT_EQ(timer.fired.size(), 10u);
}

// With no interval an entry is due even when no time has passed, but still fires just once per
// update.
TEST(SchedulerTimeTest, ZeroIntervalFiresEveryUpdate)
{
    SchedulerTime scheduler;
    CountingTimer timer;
    scheduler.add(&timer, -1, 0.0f);
    for (int i = 0; i < 3; ++i)
        scheduler.update(ZTime::zero);
    EXPECT_EQ(timer.fired.size(), 3u);
}

TEST(SchedulerTimeTest, LastCallSeesTheEntryGoneAndMayAddItselfAgain)
{
    SchedulerTime scheduler;
    CountingTimer timer;
    bool containedDuringCall = true;
    timer.action = [&] {
        // The entry is taken out before its last call. If it were removed afterwards, the add
        // below would be ignored as a second registration or be undone.
        containedDuringCall = scheduler.contains(&timer);
        if (timer.fired.size() == 1)
            scheduler.add(&timer, 0, 1.0f);
    };
    scheduler.add(&timer, 0, 1.0f);
    scheduler.update(ms(1000));
    EXPECT_FALSE(containedDuringCall);
    EXPECT_TRUE(scheduler.contains(&timer));
    // The new entry counts from zero: 999 ms are not enough and 1 ms more is.
    scheduler.update(ms(999));
    EXPECT_EQ(timer.fired.size(), 1u);
    scheduler.update(ms(1));
    EXPECT_EQ(timer.fired.size(), 2u);
    EXPECT_FALSE(scheduler.contains(&timer));
}

TEST(SchedulerTimeTest, NullAndUnknownListenersAreIgnored)
{
    SchedulerTime scheduler;
    CountingTimer timer;
    scheduler.add(nullptr, -1, 1.0f);
    scheduler.remove(nullptr);
    scheduler.remove(&timer);
    EXPECT_FALSE(scheduler.contains(nullptr));
    EXPECT_FALSE(scheduler.contains(&timer));
    scheduler.update(ms(5000));
}

// Regression: removing entries from inside onTimer used to break the walk over the
// entries (the next one in visiting order in particular), and destroyed listeners
// stayed registered and were called.
TEST(SchedulerTimeTest, RemovingOrDestroyingTimersInsideACallbackIsSafe)
{
    enum class Change { RemoveSelf, RemoveNext, DestroyNext, DestroySelf, RemoveAndReAddSelf };
    struct Case {
        const char* label;
        Change change;
        std::size_t firstFires;  // over three updates
        // The first timer is visited first, so a second one that it removes is gone before its own
        // first call.
        std::size_t secondFires; // over three updates; unused when destroyed
        bool firstRegistered;
        bool secondRegistered;
    };
    const Case cases[] = {
        {"remove self", Change::RemoveSelf, 1, 3, false, true},
        {"remove next", Change::RemoveNext, 3, 0, true, false},
        {"destroy next", Change::DestroyNext, 3, 0, true, false},
        {"destroy self", Change::DestroySelf, 1, 3, false, true},
        {"remove and add self again", Change::RemoveAndReAddSelf, 3, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SchedulerTime scheduler;
        // Array order is address order, which is the visiting order of the scheduler.
        std::array<std::optional<CountingTimer>, 2> timers;
        timers[0].emplace();
        timers[1].emplace();
        CountingTimer* first = &*timers[0];
        CountingTimer* second = &*timers[1];
        // Kept outside the timer, because the timer's own record is lost when it destroys itself.
        std::size_t firstFires = 0;
        first->action = [&] {
            ++firstFires;
            switch (c.change) {
            case Change::RemoveSelf:
                scheduler.remove(first);
                break;
            case Change::RemoveNext:
                scheduler.remove(second);
                break;
            case Change::DestroyNext:
                timers[1].reset();
                break;
            case Change::DestroySelf:
                timers[0].reset();
                break; // the last thing it does
            // The entry that is added again starts from zero, so it fires in the next update and
            // not a second time in this one.
            case Change::RemoveAndReAddSelf:
                scheduler.remove(first);
                scheduler.add(first, -1, 0.5f);
                break;
            }
        };
        scheduler.add(first, -1, 0.5f);
        scheduler.add(second, -1, 0.5f);
        for (int i = 0; i < 3; ++i)
            scheduler.update(ms(500));

        EXPECT_EQ(firstFires, c.firstFires);
        // The timer may be gone by now; the pointer serves as an address to look up.
        EXPECT_EQ(scheduler.contains(first), c.firstRegistered);
        EXPECT_EQ(scheduler.contains(second), c.secondRegistered);
        if (timers[1]) {
            EXPECT_EQ(timers[1]->fired.size(), c.secondFires);
        }
    }
}

TEST(SchedulerTimeTest, DestroyedListenerLeavesEverySchedulerItWasIn)
{
    SchedulerTime a;
    SchedulerTime b;
    auto timer = std::make_unique<CountingTimer>();
    // Saved beforehand, since the unique_ptr is null after the reset.
    const TimerListener* address = timer.get();
    a.add(timer.get(), -1, 1.0f);
    b.add(timer.get(), 2, 1.0f);
    timer.reset();
    EXPECT_FALSE(a.contains(address));
    EXPECT_FALSE(b.contains(address));
    // Long enough for both entries to be due, so one left behind would call a destroyed object.
    a.update(ms(5000));
    b.update(ms(5000));
}

TEST(SchedulerTimeTest, ListenerOutlivingItsSchedulerIsSafe)
{
    // Declared outside the inner block so that it outlives the scheduler.
    CountingTimer timer;
    {
        SchedulerTime scheduler;
        scheduler.add(&timer, -1, 1.0f);
    }
    // Destroying the timer after the scheduler must not touch the freed scheduler.
}

TEST(SchedulerTimeTest, CopyOfAListenerIsNotRegistered)
{
    SchedulerTime scheduler;
    CountingTimer timer;
    scheduler.add(&timer, -1, 1.0f);
    {
        // The copy gets the recorded calls and the action but no registration, and its end must
        // not unregister the timer it was made from.
        CountingTimer copy = timer;
        EXPECT_FALSE(scheduler.contains(&copy));
    }
    EXPECT_TRUE(scheduler.contains(&timer));
}
