#include "linux/HostDevice.h"

#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "core/json/Json.h"
#include "core/time/Clock.h"
#include "linux/UrlLauncher.h"
#include "render/gl/OGLVertexBuffer.h"
#include "support/FakeDeviceServices.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <functional>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using host::HostDevice;
using testsupport::readFileBytes;
using testsupport::TempDir;

// Records mail instead of failing to send it, so the invitation text can be checked.
class MailRecordingDevice : public HostDevice {
public:
    using HostDevice::HostDevice;
    void sendSupportMail(const std::string& recipient, const std::string& subject, const std::string& body) override
    {
        mails.push_back({recipient, subject, body});
    }
    struct Mail {
        std::string recipient, subject, body;
    };
    std::vector<Mail> mails;
};

class HostDeviceServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_device = std::make_unique<MailRecordingDevice>(
            HostDevice::Folders{testsupport::resourcesDir().string(), m_documents.str(), m_cache.str()});
        m_device->setServices(&m_services);
        m_device->setUrlOpener([this](const std::string& url) {
            m_opened.push_back(url);
            return true;
        });
    }

    TempDir m_documents;
    TempDir m_cache;
    testsupport::FakeDeviceServices m_services;
    std::unique_ptr<MailRecordingDevice> m_device;
    std::vector<std::string> m_opened;
};

TEST_F(HostDeviceServicesTest, OpenUrlOpensOnlyWebAndMailAddresses)
{
    m_services.config["social_net_facebook_account"] = "https://social.example/vimbleyorn";
    m_services.config["social_net_twitter_account"] = "https://birds.example/vimbleyorn";
    const struct {
        const char* given;
        const char* opened; // nullptr: nothing opens
    } cases[] = {
        {"https://vimbleyorn.example/help", "https://vimbleyorn.example/help"},
        {"HTTP://vimbleyorn.example/", "HTTP://vimbleyorn.example/"},
        {"mailto:help@vimbleyorn.example", "mailto:help@vimbleyorn.example"},
        {"facebook", "https://social.example/vimbleyorn"},
        {"twitter", "https://birds.example/vimbleyorn"},
        {"googleplus", nullptr}, // not configured
        {"review", nullptr},     // the sandbox store has no review page
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"ftp://vimbleyorn.example/", nullptr},
        {"https://vimbleyorn.example/a b", nullptr},
        {"https://vimbleyorn.example/\n--x", nullptr},
        {"https:", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        m_opened.clear();
        m_device->openUrl(c.given);
        if (c.opened) {
            ASSERT_EQ(m_opened.size(), 1u) << c.given;
            EXPECT_EQ(m_opened[0], c.opened) << c.given;
        } else {
            EXPECT_TRUE(m_opened.empty()) << c.given;
        }
    }
}

// A link from the server that a browser reads as this machine or its network opens nothing,
// and the log names the address, the host as read and the whole rule.
TEST_F(HostDeviceServicesTest, ALinkReadAsThisMachineOrItsNetworkNeverReachesTheOpener)
{
    const struct {
        const char* url;
        const char* readAs; // nullptr: the host is not told apart
    } cases[] = {
        {"http://\uFF11\uFF12\uFF17.0.0.1:18302/x", "127.0.0.1"},
        {"http://127.0.0\u30021:18302/x", "127.0.0.1"},
        {"http://\uFF11\uFF12\uFF17.\uFF10.\uFF10.\uFF11/", "127.0.0.1"},
        {"http://\uFF11\uFF19\uFF12.\uFF11\uFF16\uFF18.1.1/", "192.168.1.1"},
        {"http://%EF%BC%91%EF%BC%92%EF%BC%97.0.0.1/", "127.0.0.1"},
        {"http://127.0.0.1/", nullptr},
        {"http://[::FFFF:7F00:1]/", nullptr},
        {"http://a\uFF0F127.0.0.1/", nullptr}, // "a/127.0.0.1": no host
        {"mailto:?attach=/etc/passwd", nullptr},
    };
    for (const auto& c : cases) {
        m_opened.clear();
        testing::internal::CaptureStdout();
        m_device->openUrl(c.url);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(m_opened.empty()) << c.url;
        EXPECT_NE(log.find(std::string("Not opening \"") + c.url + "\""), std::string::npos) << log;
        if (c.readAs)
            EXPECT_NE(log.find(std::string("its host reads as \"") + c.readAs + "\""), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("its host reads as"), std::string::npos) << log;
        for (const char* part :
             {"http", "https", "mailto", "this machine", "local network", "does not map", "attach no file"})
            EXPECT_NE(log.find(part), std::string::npos) << part << ": " << log;
    }
}

TEST_F(HostDeviceServicesTest, NamedLinksResolveOrComeBackUnchanged)
{
    m_services.config["social_net_googleplus_account"] = "https://plus.example/vy";
    EXPECT_EQ(m_device->openNamedLink("googleplus"), "https://plus.example/vy");
    EXPECT_EQ(m_device->openNamedLink("gift_market_link"), "");
    EXPECT_EQ(m_device->openNamedLink("https://x.example/"), "https://x.example/");
    m_services.configExists = false;
    EXPECT_EQ(m_device->openNamedLink("googleplus"), "");
}

TEST_F(HostDeviceServicesTest, InviteFillsEveryPlaceholderOnce)
{
    m_services.texts["W8_SHARE_INVITE_DESCRIPTION"] = "Play with me";
    m_services.texts["W8_SHARE_INVITE_BODY"] =
        "A {free_version_link} B {all_zandrel_games_link} C {free_version_link} D {all_zandrel_games_link}";
    m_device->openUrl("invite");
    ASSERT_EQ(m_device->mails.size(), 1u);
    const auto& mail = m_device->mails[0];
    EXPECT_EQ(mail.recipient, "");
    EXPECT_EQ(mail.subject, "Play with me");
    // No free or full game link: the maker's site stands in for both.
    EXPECT_EQ(mail.body, "A https://vimbleyorn.example/ B https://vimbleyorn.example/ C "
                         "https://vimbleyorn.example/ D https://vimbleyorn.example/");
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(HostDeviceServicesTest, InviteWithoutTextsUsesTheKeys)
{
    m_device->setServices(nullptr);
    m_device->openUrl("invite");
    ASSERT_EQ(m_device->mails.size(), 1u);
    EXPECT_EQ(m_device->mails[0].subject, "W8_SHARE_INVITE_DESCRIPTION");
    EXPECT_EQ(m_device->mails[0].body, "W8_SHARE_INVITE_BODY");
}

TEST_F(HostDeviceServicesTest, ServicesTheHostLacksSayNotAvailable)
{
    EXPECT_FALSE(m_device->canSendMail());
    EXPECT_FALSE(m_device->supportsRemoteNotifications());
    EXPECT_FALSE(m_device->getRemoteNotificationTypes());
    EXPECT_FALSE(m_device->hasFacebookSupport());
    EXPECT_FALSE(m_device->canDetectInstalledApps());
    EXPECT_FALSE(m_device->isProductInstalled(2, 4));
    EXPECT_FALSE(m_device->canPlayVideo("intro.mp4"));
    EXPECT_FALSE(m_device->playVideo(m_documents.str() + "/missing.mp4", nullptr, false));
    EXPECT_TRUE(m_device->canOpenUrlScheme("HTTPS"));
    EXPECT_FALSE(m_device->canOpenUrlScheme("fb"));
    EXPECT_EQ(m_device->createVertexBuffer(0), nullptr);
    EXPECT_TRUE(m_device->loadImageData("none.png", false, nullptr)); // no image: not loaded
    // Reachability: Wi-Fi is one way of being reachable.
    if (m_device->isReachableViaWiFi()) {
        EXPECT_TRUE(m_device->isInternetReachable());
    }
}

// The sandbox store has no gift link, and no review page unless one is configured: asking for
// them opens nothing and says so, rather than opening an empty address without a word.
TEST_F(HostDeviceServicesTest, LinksWithoutAnAddressSayTheyAreNotAvailable)
{
    const struct {
        const char* what;
        std::function<void(HostDevice&)> ask;
        const char* logged;
    } cases[] = {
        {"review page", [](HostDevice& device) { device.openReviewPage(); }, "review page is not available"},
        {"gift link", [](HostDevice& device) { device.openUrl("gift_market_link"); },
         "No address for the link \"gift_market_link\""},
        {"review link", [](HostDevice& device) { device.openUrl("review"); }, "No address for the link \"review\""},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        c.ask(*m_device);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
        EXPECT_TRUE(m_opened.empty()) << c.what;
    }
}

// The review page is the setting "review_url" (bundled or the player's own); only addresses
// the browser may open are opened.
TEST_F(HostDeviceServicesTest, TheReviewPageIsASetting)
{
    const struct {
        const char* setting;
        const char* opened; // nullptr: nothing opens
    } cases[] = {
        {"http://127.0.0.1:9/review", nullptr},
        {"https://store.example/vimble-yorn/reviews", "https://store.example/vimble-yorn/reviews"},
        {"file:///etc/passwd", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        m_services.config["review_url"] = c.setting;
        m_opened.clear();
        EXPECT_EQ(m_device->getReviewUrl(), c.setting);
        for (const std::function<void()>& open : {std::function<void()>([this] { m_device->openReviewPage(); }),
                                                  std::function<void()>([this] { m_device->openUrl("review"); })}) {
            m_opened.clear();
            open();
            if (c.opened) {
                ASSERT_EQ(m_opened.size(), 1u) << c.setting;
                EXPECT_EQ(m_opened[0], c.opened);
            } else {
                EXPECT_TRUE(m_opened.empty()) << c.setting;
            }
        }
    }
}

TEST_F(HostDeviceServicesTest, RegisteringForPushClearsTheStoredToken)
{
    m_services.config["social_net_PushToken"] = "abc";
    EXPECT_EQ(m_device->getPushToken(), "abc");
    m_device->registerRemoteNotifications(true);
    EXPECT_EQ(m_device->getPushToken(), "");
}

TEST_F(HostDeviceServicesTest, LocalNotificationsAreKeptInAFileTestsCanRead)
{
    ManualClock clock(1'700'000'000'000);
    const std::string path = m_documents.str() + "/" + HostDevice::kNotificationsFileName;
    m_device->scheduleLocalNotification("Light is full", "Play", 3600, 2);
    m_device->scheduleLocalNotification("Come back \"now\"", "Open", 0, -2);

    // The save writer writes the file.
    m_device->flushWrites();
    Json scheduled(readFileBytes(path));
    const JsonRef list = scheduled.get("notifications");
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).get("body").toString(), "Light is full");
    EXPECT_EQ(list.at(0).get("action").toString(), "Play");
    EXPECT_EQ(list.at(0).get("fire_time").toString(), "1700003600");
    EXPECT_EQ(list.at(1).get("body").toString(), "Come back \"now\"");
    EXPECT_EQ(list.at(1).get("fire_time").toString(), "1700000000");
    EXPECT_EQ(list.at(0).get("badge").toString(), "2");
    EXPECT_EQ(list.at(1).get("badge").toString(), "-2");

    m_device->cancelLocalNotifications();
    m_device->flushWrites();
    EXPECT_EQ(Json(readFileBytes(path)).get("notifications").size(), 0);
    m_device->scheduleLocalNotification("Again", "Play", 5, 0);
    m_device->flushWrites();
    EXPECT_EQ(Json(readFileBytes(path)).get("notifications").size(), 1);
}

TEST_F(HostDeviceServicesTest, BrokenNotificationsFileStartsOver)
{
    // Scheduling adds to a fresh list; cancelling (as every start does) empties it.
    const struct {
        const char* name;
        bool schedule;
        int left;
    } cases[] = {{"schedule", true, 1}, {"cancel", false, 0}};
    const std::string path = m_documents.str() + "/" + HostDevice::kNotificationsFileName;
    for (const auto& c : cases) {
        std::filesystem::remove(path + ".broken");
        testsupport::writeFileBytes(m_documents.path() / HostDevice::kNotificationsFileName, "{\"notifications\": [");
        if (c.schedule)
            m_device->scheduleLocalNotification("One", "Play", 1, 0);
        else
            m_device->cancelLocalNotifications();
        m_device->flushWrites();
        EXPECT_EQ(Json(readFileBytes(path)).get("notifications").size(), c.left) << c.name;
        EXPECT_EQ(readFileBytes(path + ".broken"), "{\"notifications\": [")
            << c.name << ": kept aside, not written over";
    }
}

TEST(UrlLauncherTest, OnlyWebAndMailSchemesAreOpenable)
{
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"http://a.example", true},
        {"https://a.example/x?y=1&z=2", true},
        {"mailto:x@a.example", true},
        {"HtTpS://a.example", true},
        {"https:a.example", false},
        {"http://", false},
        {"mailto:", false},
        {"file:///tmp/x", false},
        {"javascript:x", false},
        {"-https://a.example", false},
        {"https://a.example/\tx", false},
        {"https://a.example/\x7f", false},
        {"a.example", false},
        {"", false},
        // Pages of this machine or its network (a printer's, a router's) never open.
        {"http://127.0.0.1:631/admin", false},
        {"http://localhost:631/", false},
        {"http://LOCALHOST./", false},
        {"http://cups.localhost/", false},
        {"http://printer/", false},
        {"http://printer.local/", false},
        {"http://192.168.1.1/", false},
        {"http://10.0.0.1/", false},
        {"http://172.16.5.4/", false},
        {"http://169.254.169.254/latest", false},
        {"http://0.0.0.0/", false},
        {"http://127.1/", false},
        {"http://0x7f.0.0.1/", false},
        {"http://2130706433/", false},
        {"http://[::1]:631/", false},
        {"http://[::ffff:127.0.0.1]/", false},
        {"http://[fe80::1]/", false},
        {"http://[fd00::1]/", false},
        {"http://a.example@127.0.0.1/", false},
        {"http://127.0.0.1\\@a.example/", false},
        {"http://127.0.0.%31/", false},
        {"http://a.example:8080/x", true},
        {"http://user@a.example/", true},
        {"http://93.184.216.34/", true},
        {"http://[2606:2800:220:1::]/", true},
        // No mail attaches a file of this machine.
        {"mailto:x@a.example?subject=hi&body=there", true},
        {"mailto:x@a.example?attach=/etc/passwd", false},
        {"mailto:x@a.example?subject=a&ATTACHMENT=~/.ssh/id_rsa", false},
        {"mailto:x@a.example?%61ttach=/etc/passwd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::isOpenableUrl(c.url), c.openable) << c.url;
}

// A browser reads the host after percent-decoding and mapping it (IDNA, UTS #46): full-width
// digits and the ideographic dots reach this machine or its network as plainly as ASCII ones.
TEST(UrlLauncherTest, HostsAreCheckedAsABrowserMapsThem)
{
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        // Full-width digits (U+FF11...), U+3002, U+FF0E and U+FF61 as dots: this machine, the router.
        {"http://\uFF11\uFF12\uFF17.0.0.1:18302/x", false},
        {"http://127.0.0\u30021:18302/x", false},
        {"http://\uFF11\uFF12\uFF17.\uFF10.\uFF10.\uFF11/", false},
        {"http://\uFF11\uFF19\uFF12.\uFF11\uFF16\uFF18.1.1/", false},
        {"http://127.0.0\uFF0E1/", false},
        {"http://127\uFF610\uFF610\uFF611/", false},
        {"http://\uFF11\uFF12\uFF17.0.0.1\u3002/", false},
        {"http://\uFF10\uFF58\uFF17\uFF46.1/", false},
        {"http://\uFF4C\uFF4F\uFF43\uFF41\uFF4C\uFF48\uFF4F\uFF53\uFF54/", false},
        {"http://printer\u3002local/", false},
        // The same, percent-encoded.
        {"http://%EF%BC%91%EF%BC%92%EF%BC%97.0.0.1/", false},
        {"http://127.0.0%E3%80%821/", false},
        {"http://%31%39%32.168.1.1/", false},
        // Hosts that do not map, or map to a character no host holds, never open.
        {"http://a\uFF0F127.0.0.1/", false},
        {"http://a\uFF20127.0.0.1/", false},
        {"http://127.0.0.1\uFF1A80.example/", false},
        {"http://a\xff.example/", false},
        {"http://a\xc0\xae.example/", false},
        {"http://xn--zz-x.example/", false},
        {"http://127.0.0.1%00.example/", false},
        {"http://a%2F127.0.0.1/", false},
        {"http://a%zz.example/", false},
        {"http://\u3002/", false},
        // Already refused, and still.
        {"http://0x7f.1/", false},
        {"http://2130706433/", false},
        {"http://[::1]/", false},
        {"http://[::ffff:7f00:1]/", false},
        {"http://0/", false},
        {"http://localhost./", false},
        {"file:///etc/passwd", false},
        {"mailto:?attach=/etc/passwd", false},
        // Web hosts, whatever their script or case.
        {"https://www.example.org/vimble-yorn/", true},
        {"https://b\u00FCcher.example/", true},
        {"https://b%C3%BCcher.example/", true},
        {"https://xn--bcher-kva.example/", true},
        {"https://\uFF25\uFF38\uFF21\uFF2D\uFF30\uFF2C\uFF25.org/", true},
        {"https://a_b.example/", true},
        {"https://ab--cd.example/", true},
        {"https://www.example.org./", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::isOpenableUrl(c.url), c.openable) << c.url;
}

// The launcher hands the URL to the program as one argument: nothing in it reaches a shell.
TEST(UrlLauncherTest, TheUrlIsOneArgumentAndNeverACommand)
{
    TempDir folder;
    const std::string record = folder.str() + "/args.txt";
    const std::string marker = folder.str() + "/pwned";
    const std::string program = folder.str() + "/fake-open";
    testsupport::writeFileBytes(program, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record + ".part'\nmv '" +
                                             record + ".part' '" + record + "'\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);

    const std::string url = "https://a.example/?q=$(touch${IFS}" + marker + ")&x=`touch${IFS}" + marker + "`;touch";
    ASSERT_TRUE(host::launchUrl(url, program));
    // Bounded wait for the child to run; the test is about what it got, not how fast.
    for (int i = 0; i < 1000 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(record));
    EXPECT_EQ(readFileBytes(record), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(marker));

    EXPECT_FALSE(host::launchUrl("file:///etc/passwd", program));
    EXPECT_FALSE(host::launchUrl("https://a.example/", folder.str() + "/no-such-program"));
}

// The fates of links the device told, in order: (link, opened).
class LinkFates : public EventListener {
public:
    LinkFates()
    {
        listen(Device::kLinkOpenedEvent);
        listen(Device::kLinkNotOpenedEvent);
    }
    ~LinkFates() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        if (const std::string* link = event->paramAs<std::string>())
            told.emplace_back(*link, event->name == Device::kLinkOpenedEvent);
        return false;
    }
    std::vector<std::pair<std::string, bool>> told;
};

// Sets PATH for a scope.
class PathGuard {
public:
    explicit PathGuard(const std::string& path)
    {
        if (const char* old = std::getenv("PATH"))
            m_old = old;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathGuard() { ::setenv("PATH", m_old.c_str(), 1); }
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;

private:
    std::string m_old;
};

// The desktop's launcher decides whether a page opened: its status 0 is a page shown, another
// status (no browser to show it) or no launcher at all is a page not opened. The fate is told
// from processEvents with the link as it was asked for; until then a headless run waits for it.
TEST_F(HostDeviceServicesTest, TheLaunchersStatusIsTheLinksFate)
{
    const struct {
        const char* name;
        const char* script; // null: no launcher on PATH
        bool opened;
    } cases[] = {{"shows the page", "exit 0", true},
                 {"has no browser", "exit 3", false},
                 {"is missing", nullptr, false}};
    m_device->setUrlOpener(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir bin;
        if (c.script != nullptr) {
            testsupport::writeFileBytes(bin.str() + "/xdg-open", std::string("#!/bin/sh\n") + c.script + "\n");
            ASSERT_EQ(::chmod((bin.str() + "/xdg-open").c_str(), 0755), 0);
        }
        PathGuard path(bin.str());
        LinkFates fates;
        m_device->openUrl("https://www.example.org/visit");
        // Bounded wait for the launcher to end; the test is about its fate, not how fast.
        for (int i = 0; i < 1000 && m_device->awaitingLinkFates(); ++i) {
            (void)m_device->processEvents();
            if (!fates.told.empty())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        (void)m_device->processEvents();
        EXPECT_FALSE(m_device->awaitingLinkFates());
        EXPECT_EQ(fates.told, (std::vector<std::pair<std::string, bool>>{{"https://www.example.org/visit", c.opened}}));
    }
    // A refused address never reaches the launcher and is a page not opened.
    LinkFates fates;
    m_device->openUrl("https://127.0.0.1/visit");
    (void)m_device->processEvents();
    EXPECT_EQ(fates.told, (std::vector<std::pair<std::string, bool>>{{"https://127.0.0.1/visit", false}}));
}

TEST(UrlLauncherTest, ProgramLookupFollowsPath)
{
    EXPECT_TRUE(host::programAvailable("sh"));
    EXPECT_FALSE(host::programAvailable("no-such-program-of-vimble-yorn"));
    EXPECT_FALSE(host::programAvailable(""));
}

} // namespace
