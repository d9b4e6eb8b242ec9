// The launch's app events come on the setup thread: the reporter holds no lock and needs
// nothing of the main thread.
#include "social/analytics/FacebookEventsReporter.h"
#include "support/FakeDevice.h"
#include "support/RecordingAnalytics.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(AppEventsThreads, LaunchEventsFromTheSetupThread)
{
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    device.bundle = {{"FacebookAppID", "1234"}};
    testsupport::RecordingAnalytics analytics;
    FacebookEventsReporter facebook(analytics);
    std::thread setup([&] {
        facebook.activateApp();
        facebook.logCustomEvent("app_launch", "player");
    });
    const std::thread::id setupThread = setup.get_id();
    setup.join();
    facebook.logSearch();
    ASSERT_EQ(analytics.calls, (std::vector<std::string>{"fb.activate", "fb.event app_launch user=player",
                                                         "fb.event fb_mobile_search"}));
    EXPECT_EQ(analytics.threads[0], setupThread);
    EXPECT_EQ(analytics.threads[1], setupThread);
    EXPECT_EQ(analytics.threads[2], std::this_thread::get_id());
    Device::setInstance(nullptr);
}

} // namespace
