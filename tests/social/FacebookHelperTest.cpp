// The Facebook log-in over a scripted library: the URL scheme suffix and what a log-in's end
// does to the token and to the handler.
#include "social/FacebookHelper.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "online/SocialHandler.h"
#include "social/MainThreadTasks.h"
#include "support/FakeDevice.h"
#include "support/ScriptedFacebookLogin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records which of the log-in operations the helper calls; never queued.
class LoginRecorder : public SocialHandler {
public:
    // Both overrides only append a word, so the order and number of handler calls can be compared
    // as a list.
    void onLoginSucceeded() override { calls.push_back("succeeded"); }
    void onLoginFailed() override { calls.push_back("failed"); }

    std::vector<std::string> calls;
};

// A non-empty bundle value is returned as it stands. Otherwise the suffix is the short id, the
// platform up to its first underscore and the edition, joined in lower case: "VO", "IPHONE_DEV_2"
// and "F2P" give "voiphonef2p".
TEST(FacebookHelper, UrlSchemeSuffix)
{
    const struct {
        const char* bundle;
        const char* platform;
        const char* expected;
    } cases[] = {
        {"", "IPAD_DEV", "voipadf2p"},
        {"", "IPAD", "voipadf2p"},
        {"", "IPHONE_DEV_2", "voiphonef2p"},
        {"FBUrlSuffix_Kept", "IPAD_DEV", "FBUrlSuffix_Kept"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FacebookHelper::urlSchemeSuffix(c.bundle, c.platform, "VO", "F2P"), c.expected) << c.platform;
}

class FacebookLoginTest : public testing::Test {
protected:
    // The application has to be the current instance and own a configuration before a token can be
    // stored, so the order of these steps matters.
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        device->platform = "IPAD_DEV";
        device->gameType = 16;
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
        config().setString(cfg::kSocialNetFaceBookToken, "old-token");
    }
    // The shared pointer is cleared before the application is destroyed, so it never refers to a
    // dead object. The device goes last and is still installed while the application shuts down.
    void TearDown() override
    {
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }
    Config& config() { return *application->getConfig(); }

    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    testsupport::ScriptedFacebookLogin login;
    // Initialized from login, so it must stay declared after it.
    FacebookHelper helper{login};
    LoginRecorder handler;
};

TEST_F(FacebookLoginTest, TheEndOfALogInReachesTheHandlerOnALaterRun)
{
    using Result = FacebookLoginService::Result;
    // Each result holds an error text, a cancelled flag and a token. Both failing rows carry a
    // token too, which must not be stored: the saved one ends up empty.
    const struct {
        const char* name;
        Result result;
        const char* token;
        const char* call;
    } cases[] = {
        {"cancelled", {"", true, "ignored"}, "", "failed"},
        {"error", {"no network", false, "ignored"}, "", "failed"},
        {"logged in", {"", false, "new-token"}, "new-token", "succeeded"},
    };
    for (const auto& c : cases) {
        handler.calls.clear();
        // Puts the old token back for each row. Without this the error row would start with the
        // token already emptied by the cancelled row and would prove nothing.
        config().setString(cfg::kSocialNetFaceBookToken, "old-token");
        login.result = c.result;
        helper.connectWithHandler(&handler);
        // Never inside the call that started it.
        EXPECT_TRUE(handler.calls.empty()) << c.name;
        (void)MainThreadTasks::instance().run();
        EXPECT_EQ(handler.calls, std::vector<std::string>{c.call}) << c.name;
        EXPECT_EQ(config().getString(cfg::kSocialNetFaceBookToken), c.token) << c.name;
    }
    EXPECT_EQ(login.permissions, std::vector<std::string>{"email"});
    // No "FBUrlSuffix" in the bundle: made from the short id, the platform and "F2P".
    EXPECT_EQ(login.suffix, "voipadf2p");
}

} // namespace
