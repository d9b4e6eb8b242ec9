/*
 * Sets a fixed clock, the notification option and the next bonus time, runs
 * scheduleReturnNotification and compares the whole list the fake device recorded, so an extra
 * notification fails as surely as a missing one.
 */
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/time/Clock.h"
#include "linux/VOApp.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::FakeDevice;

namespace {

struct ReturnCase {
    const char* name;
    bool notificationsOn;
    long dbNextFromNow; // seconds; the key is left unset when 0
    unsigned dueDay;
    std::vector<FakeDevice::LocalNotification> expected;
};

} // namespace

TEST(VOAppReturnNotification, TwoNotificationsAroundTheNextDailyBonus)
{
    // The first delay is the time left to the bonus, the second 72000 s (20 hours) more; the
    // number beside each is dueDay + 1, then its negative: day 2 gives 3600 with 3 and 75600 with
    // -3.
    const ReturnCase cases[] = {
        {"due in an hour on day 2", true, 3600, 2, {{"", "", 3600, 3}, {"", "", 3600 + 72000, -3}}},
        {"no bonus due", true, 10, 0, {{"", "", 10, 1}, {"", "", 72010, -1}}},
        {"notifications off", false, 3600, 2, {}},
        {"the bonus time has passed", true, -5, 1, {}},
        {"the bonus time is now", true, 0, 1, {}},
    };
    constexpr std::int64_t kNow = 1'700'000'000;
    for (const ReturnCase& c : cases) {
        // The clock counts milliseconds, the bonus key seconds.
        ManualClock clock(kNow * 1000);
        Config config;
        config.setULong(cfg::kOptionsNotifications, c.notificationsOn ? 1 : 0);
        if (c.dbNextFromNow != 0)
            config.setULong(cfg::kDbNext, static_cast<unsigned long>(kNow + c.dbNextFromNow));
        FakeDevice& device = FakeDevice::install();
        host::VOApp::scheduleReturnNotification(&config, c.dueDay, device);
        EXPECT_EQ(device.localNotifications, c.expected) << c.name;
        Device::setInstance(nullptr);
    }
    FakeDevice& device = FakeDevice::install();
    host::VOApp::scheduleReturnNotification(nullptr, 1, device);
    EXPECT_TRUE(device.localNotifications.empty()) << "no configuration";
    Device::setInstance(nullptr);
}
