#include "DailyBonusFixture.h"

#include "core/events/EventListener.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>

namespace {

// Calls back for every change of a good.
class GoodChanged : public EventListener {
public:
    explicit GoodChanged(std::function<void()> onChange) : m_onChange(std::move(onChange))
    {
        listen("commodity_cgf_changed");
    }
    ~GoodChanged() override { unlistenAll(); }
    bool processEvent(Event*) override
    {
        m_onChange();
        return false;
    }

private:
    std::function<void()> m_onChange;
};

using DailyBonusGive = DailyBonusTest;

// Asked from another thread: whether anyone holds the lock at this moment.
bool heldByAnyone(ZMutex& mutex)
{
    return std::async(std::launch::async,
                      [&] {
                          if (!mutex.tryLock())
                              return true;
                          mutex.unlock();
                          return false;
                      })
        .get();
}

// Fault guarded: giving today's goods under the registry's lock hangs as soon as a good's
// change reaches code that reads or reloads the registry. The give runs on a worker, so a
// hang fails the test instead of stopping the run.
TEST_F(DailyBonusGive, TodaysGoodsAreGivenWithTheRegistryUnlocked)
{
    box.setDay(3);
    box.onShow();
    int changes = 0;
    bool lockHeld = false;
    GoodChanged listener([&] {
        ++changes;
        lockHeld = lockHeld || heldByAnyone(manager.mutex());
        // Re-entering the registry: reloads the packs under its lock.
        manager.loadBonusPacksFromConfig();
    });
    const std::uint64_t hints = good("hint2").getFreeAmount();
    auto give = std::async(std::launch::async, [&] { click("open_bonus"); });
    if (give.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "Opening the daily bonus did not finish: the give waits on the goods registry's lock.";
        std::fflush(stdout);
        std::_Exit(1); // the worker cannot be stopped
    }
    give.get();
    EXPECT_FALSE(lockHeld);
    EXPECT_EQ(changes, 2); // hint2 and key
    EXPECT_EQ(good("hint2").getFreeAmount(), hints + 1);
    EXPECT_EQ(good("key").getFreeAmount(), 2u);
    EXPECT_TRUE(box.isOpened());
}

// The plan file was read, and written when missing, with the goods registry's lock held.
TEST_F(DailyBonusGive, ThePlanIsReadWithTheRegistryUnlocked)
{
    device->removeAllFiles();
    bool lockHeld = false;
    services.onPlanWrite = [&] { lockHeld = lockHeld || heldByAnyone(manager.mutex()); };
    MessageBoxDailyBonus fresh;
    fresh.setDay(1);
    fresh.onShow();
    services.onPlanWrite = nullptr;
    EXPECT_EQ(services.planWrites, 1);
    EXPECT_FALSE(lockHeld);
}

} // namespace
