// The host's stand-ins of the outside services: the Facebook log-in ends on a later frame with
// the token emptied (or, with an earlier run's kept session, with that token), Game Center stays signed out and the Device says it has no leaderboard,
// "TwitterConnected" lives in the outside settings store, web pages go to the browser as given.
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "linux/HostDevice.h"
#include "linux/HostExternalConfig.h"
#include "online/SocialHandler.h"
#include "social/AchievementsHandler.h"
#include "support/FakeDeviceServices.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using host::HostDevice;
using testsupport::TempDir;

// Records the log-in's end; never queued, so it finishes nothing.
class LoginRecorder : public SocialHandler {
public:
    void onLoginSucceeded() override { calls.push_back("succeeded"); }
    void onLoginFailed() override { calls.push_back("failed"); }

    std::vector<std::string> calls;
};

class HostSocialServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global device, owned there.
        m_device = &HostDevice::install({testsupport::resourcesDir().string(), m_documents.str(), m_cache.str()});
        m_device->setServices(&m_services);
        m_device->setUrlOpener([this](const std::string& url) {
            m_opened.push_back(url);
            return true;
        });
        m_application = std::make_unique<Application>();
        Application::setInstance(m_application.get());
        m_application->setDocumentsFolder(m_documents.str() + "/");
        m_application->setResourceFolder(testsupport::resourcesDir().string() + "/");
        m_application->createConfig();
        m_application->getConfig()->setExternalProvider(&m_external);
    }
    void TearDown() override
    {
        Application::setInstance(nullptr);
        m_application.reset();
        Device::setInstance(nullptr);
    }

    TempDir m_documents;
    TempDir m_cache;
    host::HostExternalConfig m_external{m_documents.str()};
    testsupport::FakeDeviceServices m_services;
    HostDevice* m_device = nullptr;
    std::unique_ptr<Application> m_application;
    std::vector<std::string> m_opened;
};

TEST_F(HostSocialServicesTest, FacebookLoginEndsOnTheNextFrameWithTheTokenCleared)
{
    Config& config = *m_application->getConfig();
    config.setString(cfg::kSocialNetFaceBookToken, "old-token");
    LoginRecorder handler;
    m_device->connectFacebook(&handler);
    EXPECT_TRUE(handler.calls.empty()) << "never inside the call";
    (void)m_device->processEvents();
    EXPECT_EQ(handler.calls, std::vector<std::string>{"failed"});
    EXPECT_EQ(config.getString(cfg::kSocialNetFaceBookToken), "");
    // A second connect ends the same way.
    m_device->connectFacebook(&handler);
    (void)m_device->processEvents();
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"failed", "failed"}));
}

// The session an earlier run kept (its stored token) logs in again without asking, also after
// the game's own logout emptied its copy: a stored token with no user id can be mended.
TEST_F(HostSocialServicesTest, AKeptSessionLogsInWithItsToken)
{
    Config& config = *m_application->getConfig();
    m_device->facebookLogin().restoreSession("kept-token");
    LoginRecorder handler;
    for (int round = 0; round < 2; ++round) {
        config.setString(cfg::kSocialNetFaceBookToken, "");
        m_device->connectFacebook(&handler);
        EXPECT_EQ(handler.calls.size(), static_cast<std::size_t>(round)) << "never inside the call";
        (void)m_device->processEvents();
        EXPECT_EQ(handler.calls.back(), "succeeded");
        EXPECT_EQ(config.getString(cfg::kSocialNetFaceBookToken), "kept-token");
    }
    // The token lives in the outside settings store, not in the per-user file.
    EXPECT_EQ(m_external.getString(cfg::kSocialNetFaceBookToken), "kept-token");
    EXPECT_EQ(config.storedValues().count(cfg::kSocialNetFaceBookToken), 0u);
}

TEST_F(HostSocialServicesTest, GameCenterStaysSignedOutAndTheDeviceHasNoLeaderboard)
{
    AchievementsHandler achievements(m_device->gameCenter());
    m_device->setSocialNetwork(&achievements);
    m_device->gameCenter().authenticateLocalPlayer();
    EXPECT_FALSE(m_device->gameCenter().gcSuccess());
    EXPECT_EQ(m_device->getSocialNetwork(), nullptr) << "no game service here: \"game_center\" stays hidden";
    EXPECT_TRUE(achievements.isSignedIn()) << "the base hook: no other sign-in is offered";
    EXPECT_FALSE(m_device->hasLeaderboard());
    EXPECT_FALSE(m_device->hasSystemAchievementsScreen());
    EXPECT_FALSE(m_device->hasSystemLeaderboardsScreen());
    // Our table's identifiers: one of ours with the prefix, one without.
    EXPECT_EQ(achievements.gameCenterId("605982"), "grp.vimbleyorn.achievement.605982");
    EXPECT_EQ(achievements.gameCenterId("844452"), "grp.844452");
    m_device->setSocialNetwork(nullptr);
}

TEST_F(HostSocialServicesTest, TwitterConnectedLivesInTheOutsideStore)
{
    Config& config = *m_application->getConfig();
    EXPECT_TRUE(m_external.has("TwitterConnected"));
    EXPECT_FALSE(config.getBool("TwitterConnected"));
    config.setString("TwitterConnected", "1");
    host::HostExternalConfig restarted(m_documents.str());
    EXPECT_TRUE(restarted.getBool("TwitterConnected"));
    ASSERT_TRUE(config.save());
    EXPECT_EQ(testsupport::readFileBytes(m_documents.path() / "config.txt").find("TwitterConnected"),
              std::string::npos);
}

TEST_F(HostSocialServicesTest, WebPagesOpenAsGiven)
{
    m_device->openWebPage("https://example.org/wiki/Fire?x=1&y=2");
    m_device->openWebPage("ftp://example.org/file");
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://example.org/wiki/Fire?x=1&y=2"});
}

} // namespace
