// The Facebook handler through the share queue: a scripted log-in that stores its token, the
// Graph API played by our loopback server, the events and callbacks recorded in order.
#include "online/FaceBookHandler.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "core/time/Clock.h"
#include "online/SocialShareHelper.h"
#include "online/ofxHttpUtils.h"
#include "social/FacebookHelper.h"
#include "social/MainThreadTasks.h"
#include "social/SocialRegistration.h"
#include "support/FakeDevice.h"
#include "support/FakeGoodsServices.h"
#include "support/GameServer.h"
#include "support/ScriptedFacebookLogin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::GameServer;

// These two tell how the exchange of the short token for a long one ended. The second is also sent
// when there is no app secret to exchange with.
constexpr char kExtensionSuccess[] = "event_social_net_extension_success";
constexpr char kExtensionFail[] = "event_social_net_extension_fail";

// The device whose Facebook log-in runs through the helper over a scripted library.
class FacebookLoginDevice : public testsupport::FakeDevice {
public:
    // The real helper stays in the path, so its handling of a log-in result is tested together
    // with the handler; only the library beneath it is scripted.
    void connectFacebook(SocialHandler* handler) override { helper.connectWithHandler(handler); }

    // Declared before helper, which is built from it: members are initialized in the order of
    // their declaration.
    testsupport::ScriptedFacebookLogin login;
    FacebookHelper helper{login};
};

// Records the names of the social events in the order they arrive, from the fixture's construction
// to its end. Nothing clears it between the steps of a test.
class FacebookEventLog : public EventListener {
public:
    FacebookEventLog()
    {
        // Only the names in this list are recorded. A name has to be added here before a test asks
        // heard() for it, or an EXPECT_FALSE on it passes whatever the handler does.
        for (const char* name : {kEventSocialNetConnectionSuccess, kEventSocialNetConnectionFail,
                                 kEventSocialNetIdReceivedSuccess, kEventSocialNetIdReceivedFail, kExtensionSuccess,
                                 kExtensionFail, kEventSocialNetDisconnect, kEventCheckAchievement})
            listen(name);
    }
    bool processEvent(Event* event) override
    {
        events.push_back(event->name);
        return false;
    }
    bool heard(const std::string& name) const { return std::ranges::find(events, name) != events.end(); }

    std::vector<std::string> events;
};

// Drives the real handler, share queue and HTTP worker against a loopback server. A test scripts
// the log-in and the server's answers, makes a request, calls settle() to play the main thread,
// then compares requests, answers, events, boxes and configuration.
class FaceBookHandlerTest : public testing::Test {
protected:
    // The device and the application are in place before the handlers are registered, and the
    // documents folder is set before the configuration is created.
    void SetUp() override
    {
        (void)MainThreadTasks::instance();
        device = new FacebookLoginDevice();
        Device::setInstance(device);
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
        // The Graph address points to the loopback server, one of the few plain HTTP addresses the
        // handler accepts.
        device->bundle[cfg::kFacebookGraphUrl] = server.url("");
        device->bundle[cfg::kSocialNetFacebookAppSecret] = "0123456789abcdef0123456789abcdef";
        // The handler keeps this pointer beyond any one request, so TearDown() has to take it back
        // before http is destroyed.
        FaceBookHandler::setHttp(&http);
        registerSocialHandlers();
        // Default answers for a log-in followed by a post. A test that scripts one of these paths
        // again gets its own answer in place of the default.
        server.script("/me", {200, R"({"id":"10203040","name":"Player"})"});
        server.script("/oauth/access_token", {200, R"({"access_token":"LONGTOKEN","expires_in":5183944})"});
        server.script("/me/feed", {200, R"({"id":"10203040_1"})"});
    }
    void TearDown() override
    {
        // Drains what is still queued while the configuration, the device and http exist, since
        // completions and callbacks reach into them. The result is ignored: a queue that never
        // becomes idle costs ten seconds here and the teardown goes on.
        settle([] { return true; });
        http.shutdown();
        FaceBookHandler::setHttp(nullptr);
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }
    Config& config() { return *application->getConfig(); }
    // The handler takes a player for signed in from the stored values, so writing them is enough
    // and the log-in library is never asked: tests that start this way can expect logIns to be 0.
    void signIn(const std::string& token)
    {
        config().setString(cfg::kSocialNetFaceBookToken, token);
        config().setString(cfg::kSocialNetFaceBookUser, "10203040");
    }
    // The next log-in ends with this token ("" with an error: the library refused).
    void scriptLogin(const std::string& token)
    {
        device->login.result = {token.empty() ? "refused" : "", false, token};
    }
    // Each answer becomes "action:error:message", so a share that succeeds without a message reads
    // "share:0:". The lambda holds the fixture's address and must not outlive it.
    SocialCallback callback()
    {
        return [this](const ShareInfo& info, int error, const std::string& message) {
            answers.push_back(info.action + ":" + std::to_string(error) + ":" + message);
        };
    }
    // Runs the main thread's part (completions, answers) until the condition holds, the
    // share queue is idle and the server has nothing left to answer.
    bool settle(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        // This thread plays the main loop: without run() and update() being called here, the
        // completions of the worker would never be delivered.
        for (;;) {
            (void)MainThreadTasks::instance().run();
            http.update();
            // The condition alone is not enough, as an answer can come while follow-ups such as
            // the id request are still queued. Tasks that arrived after run() above show up in
            // pending() and cause another round.
            if (done() && SocialShareHelper::instance().activeHandler() == nullptr && !http.isWorkerRunning() &&
                !http.isBusy() && MainThreadTasks::instance().pending() == 0)
                return true;
            // Looked at after the condition, so at least one round is made whatever the timeout. A
            // hang becomes a false result that the caller can assert on.
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The text has a space and an ampersand and the picture address a space, so the body of the
    // post shows whether the fields are encoded.
    void share()
    {
        SocialShareHelper::instance().perform(ShareInfo("facebook", "Fire & water", "http://pics.test/a b.png",
                                                        "http://game.test/post"),
                                              callback());
    }
    // Paths in the order the server got them, without the query: a request for the id is "/me"
    // here, while its target also carries the access token.
    std::vector<std::string> paths() const
    {
        std::vector<std::string> result;
        for (const GameServer::Request& request : server.requests())
            result.push_back(request.command);
        return result;
    }
    // The boxes hold text keys such as FACEBOOK_SENT_SUCCESS, not translated text.
    std::vector<std::string> boxMessages() const
    {
        std::vector<std::string> messages;
        for (const auto& box : goods.shown)
            messages.push_back(box.message);
        return messages;
    }

    // The server and http are declared first and so destroyed last, after the objects that listen
    // or record.
    GameServer server{"unused"};
    ofxHttpUtils http;
    FacebookLoginDevice* device = nullptr;
    std::unique_ptr<Application> application;
    testsupport::FakeGoodsServices goods;
    // Constructed before SetUp() runs, so it already listens when the handlers are registered.
    FacebookEventLog log;
    std::vector<std::string> answers;
};

TEST_F(FaceBookHandlerTest, ShareSignedOutLogsInThenAsksForTheIdExchangesTheTokenAndPosts)
{
    scriptLogin("SHORTTOKEN");
    share();
    // Both follow-ups of a log-in are awaited, the exchange and the id, because the checks below
    // read the values they store.
    ASSERT_TRUE(settle([this] { return log.heard(kExtensionSuccess) && log.heard(kEventSocialNetIdReceivedSuccess); }));

    EXPECT_EQ(device->login.logIns, 1);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/me", "/oauth/access_token", "/me/feed"}));
    const std::vector<GameServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(GameServer::queryValue(requests[0].target, "access_token"), "SHORTTOKEN");
    EXPECT_EQ(requests[1].method, "POST");
    // The short token goes twice, as the credential of the request and as the token to be
    // exchanged.
    EXPECT_EQ(requests[1].body, "access_token=SHORTTOKEN&grant_type=fb_exchange_token&client_id=100000000000000"
                                "&client_secret=0123456789abcdef0123456789abcdef&fb_exchange_token=SHORTTOKEN");
    EXPECT_EQ(requests[2].method, "POST");
    // The ampersand of the text must be sent as %26, or it would end the message field and begin
    // another. The post still carries the short token, although the exchange was requested before
    // it.
    EXPECT_EQ(requests[2].body, "message=Fire%20%26%20water&picture=http%3A%2F%2Fpics.test%2Fa%20b.png"
                                "&link=http%3A%2F%2Fgame.test%2Fpost&access_token=SHORTTOKEN");

    EXPECT_EQ(config().getString(cfg::kSocialNetFaceBookUser), "10203040");
    // The long token has replaced the short one in the configuration by the time everything is
    // idle.
    EXPECT_EQ(config().getString(cfg::kSocialNetFaceBookToken), "LONGTOKEN");
    EXPECT_EQ(log.events.front(), kEventSocialNetConnectionSuccess);
    EXPECT_TRUE(log.heard(kEventCheckAchievement));
    EXPECT_FALSE(log.heard(kEventSocialNetConnectionFail));
    // One request gives one answer: the log-in made on the way to the post is not reported to the
    // callback as a connect of its own.
    EXPECT_EQ(answers, std::vector<std::string>{"share:0:"});
    EXPECT_EQ(boxMessages(), std::vector<std::string>{"FACEBOOK_SENT_SUCCESS"});
}

// A caller cannot wait for the callback here: with a stored login, connect() ends inside the call
// and the callback is never run.
TEST_F(FaceBookHandlerTest, ConnectWhenConnectedFinishesAtOnceWithoutCallback)
{
    signIn("TOKEN");
    SocialShareHelper::instance().connect("facebook", callback());
    EXPECT_EQ(SocialShareHelper::instance().activeHandler(), nullptr) << "finished within the call";
    // An always true condition just drains the queue, so a late log-in, answer or request would
    // still be caught by the checks below.
    ASSERT_TRUE(settle([] { return true; }));
    EXPECT_EQ(device->login.logIns, 0);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(server.requests().empty());
}

// The same log-in as for a share, but here the connect is itself the request, so it gets the
// answer, and no post follows the id and the exchange.
TEST_F(FaceBookHandlerTest, ConnectSignedOutReportsTheLoginAndQueuesTheFollowUps)
{
    scriptLogin("SHORTTOKEN");
    SocialShareHelper::instance().connect("facebook", callback());
    ASSERT_TRUE(settle([this] { return log.heard(kExtensionSuccess) && log.heard(kEventSocialNetIdReceivedSuccess); }));
    EXPECT_EQ(answers, std::vector<std::string>{"connect:0:"});
    EXPECT_EQ(paths(), (std::vector<std::string>{"/me", "/oauth/access_token"}));
}

// A platform without the login library (this host) refuses at once: the queue goes on.
TEST_F(FaceBookHandlerTest, RefusedLoginEndsTheRequestSignedOutAndTheNextOneRuns)
{
    scriptLogin("");
    // An old id, so that the check below can tell a refused log-in that clears it from one that
    // leaves it alone.
    config().setString(cfg::kSocialNetFaceBookUser, "stale");
    share();
    // Queued behind the share. It must make its own attempt, which is why two log-ins are counted.
    SocialShareHelper::instance().connect("facebook", callback());
    ASSERT_TRUE(settle([this] { return answers.size() >= 2; }));
    EXPECT_EQ(device->login.logIns, 2);
    // A refused log-in is answered as a disconnect with error 0, not as a failed share: a callback
    // that looks at the error number alone would miss it.
    EXPECT_EQ(answers, (std::vector<std::string>{"disconnect:0:disconnected", "disconnect:0:disconnected"}));
    EXPECT_TRUE(log.heard(kEventSocialNetConnectionFail));
    EXPECT_TRUE(log.heard(kEventSocialNetIdReceivedFail));
    EXPECT_EQ(config().getString(cfg::kSocialNetFaceBookUser), "");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(boxMessages().empty());
}

TEST_F(FaceBookHandlerTest, LoginReportedWithoutTokenCountsAsFailed)
{
    // Neither an error nor a token, unlike scriptLogin(""), which reports "refused". The missing
    // token has to be enough for a failure.
    device->login.result = {"", false, ""};
    share();
    ASSERT_TRUE(settle([this] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<std::string>{"disconnect:0:disconnected"});
    EXPECT_FALSE(log.heard(kEventSocialNetConnectionSuccess));
    EXPECT_TRUE(server.requests().empty()) << "nothing is asked for a player without a login";
}

// One failing answer of the feed: the status and body the server is given, then the boxes and the
// callback message expected for it.
struct FbFeedFailure {
    const char* name;
    int status;
    const char* body;
    std::vector<std::string> boxes;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of the bytes of the struct.
void PrintTo(const FbFeedFailure& c, std::ostream* out)
{
    *out << c.name;
}

class FeedFailureTest : public FaceBookHandlerTest, public testing::WithParamInterface<FbFeedFailure> { };

// A failed post raises the failure events of the connection and of the id, yet the player stays
// signed in: the token is kept and no new log-in starts.
TEST_P(FeedFailureTest, FailedPostReportsAndFinishes)
{
    const FbFeedFailure& failure = GetParam();
    signIn("TOKEN");
    server.script("/me/feed", {failure.status, failure.body});
    share();
    ASSERT_TRUE(settle([this] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<std::string>{"share:1:" + failure.message});
    EXPECT_EQ(boxMessages(), failure.boxes);
    EXPECT_TRUE(log.heard(kEventSocialNetConnectionFail));
    EXPECT_TRUE(log.heard(kEventSocialNetIdReceivedFail));
    EXPECT_FALSE(log.heard(kEventCheckAchievement));
    EXPECT_EQ(config().getString(cfg::kSocialNetFaceBookToken), "TOKEN");
    EXPECT_EQ(device->login.logIns, 0);
}

// A 404 and a 400 show the failure box, the two 5xx statuses only answer "some error", and the
// body of the 503 need not be JSON for that. Graph code 190 is handled as a plain bad request; the
// test below has the code that leads to a new log-in. The row names become parts of test names, so
// they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Statuses, FeedFailureTest,
    testing::Values(
        FbFeedFailure{"NotFound", 404, "{}", {"FACEBOOK_SENT_FAIL"}, "not found"},
        FbFeedFailure{"ServerError", 500, "{}", {}, "some error"},
        FbFeedFailure{"Unavailable", 503, "not json", {}, "some error"},
        FbFeedFailure{"OtherGraphError", 400, R"({"error":{"code":190}})", {"FACEBOOK_SENT_FAIL"}, "bad request"}),
    [](const testing::TestParamInfo<FbFeedFailure>& info) { return info.param.name; });

// The share is answered as failed first, and the new log-in then runs as a separate request in the
// queue. That request has no answer of its own, so answers holds the share's alone.
TEST_F(FaceBookHandlerTest, RefusedTokenQueuesAFreshConnectInsteadOfReusingTheFinishedHandler)
{
    signIn("OLDTOKEN");
    server.script("/me/feed", {400, R"({"error":{"message":"An active access token must be used","code":2500}})"});
    scriptLogin("NEWTOKEN");
    share();
    // Waiting for the share's answer would be too early, as the new log-in and its follow-ups come
    // after it.
    ASSERT_TRUE(settle([this] { return log.heard(kExtensionSuccess) && log.heard(kEventSocialNetIdReceivedSuccess); }));
    EXPECT_EQ(answers, std::vector<std::string>{"share:1:bad request"});
    EXPECT_TRUE(boxMessages().empty()) << "the new login stands for the failure box";
    EXPECT_EQ(device->login.logIns, 1);
    // The feed is asked once: the refused post is not sent again after the new log-in, only the id
    // and the exchange follow.
    EXPECT_EQ(paths(), (std::vector<std::string>{"/me/feed", "/me", "/oauth/access_token"}));
    EXPECT_EQ(config().getString(cfg::kSocialNetFaceBookToken), "LONGTOKEN");
}

// One answer to the id request, with the id that must be stored afterwards ("" when it is refused)
// and whether it counts as received.
struct FbIdAnswer {
    const char* name;
    const char* body;
    std::string stored;
    bool success;
};

void PrintTo(const FbIdAnswer& c, std::ostream* out)
{
    *out << c.name;
}

class IdAnswerTest : public FaceBookHandlerTest, public testing::WithParamInterface<FbIdAnswer> { };

TEST_P(IdAnswerTest, OnlyAPlainIdBecomesThePlayersIdentity)
{
    const FbIdAnswer& answer = GetParam();
    server.script("/me", {200, answer.body});
    // A refused answer must also remove this earlier id, so the player is not taken for whoever
    // was signed in before.
    config().setString(cfg::kSocialNetFaceBookUser, "previous");
    scriptLogin("TOKEN");
    SocialShareHelper::instance().connect("facebook", callback());
    // Waits for either outcome, so a row that ends the wrong way fails at the checks below and not
    // by running into the timeout.
    ASSERT_TRUE(settle(
        [this] { return log.heard(kEventSocialNetIdReceivedSuccess) || log.heard(kEventSocialNetIdReceivedFail); }));
    EXPECT_EQ(config().getString(cfg::kSocialNetFaceBookUser), answer.stored);
    EXPECT_EQ(log.heard(kEventSocialNetIdReceivedSuccess), answer.success);
    EXPECT_EQ(log.heard(kEventSocialNetIdReceivedFail), !answer.success);
    EXPECT_EQ(SocialShareHelper::instance().getUserId("facebook"), answer.stored);
}

// Digits may come as a JSON string or number, and letters are accepted too. Refused are a missing
// or empty id, one with path or quote characters, one of 65 digits, an object in place of the id,
// and a body that is not JSON.
INSTANTIATE_TEST_SUITE_P(
    Answers, IdAnswerTest,
    testing::Values(FbIdAnswer{"Plain", R"({"id":"10203040"})", "10203040", true},
                    FbIdAnswer{"Number", R"({"id":10203040})", "10203040", true},
                    FbIdAnswer{"Letters", R"({"id":"abcXYZ123"})", "abcXYZ123", true},
                    FbIdAnswer{"NoId", R"({"name":"Player"})", "", false},
                    FbIdAnswer{"EmptyId", R"({"id":""})", "", false},
                    FbIdAnswer{"PathInId", R"({"id":"../other"})", "", false},
                    FbIdAnswer{"QuoteInId", R"({"id":"1' or '1"})", "", false},
                    FbIdAnswer{"TooLong",
                               R"({"id":"12345678901234567890123456789012345678901234567890123456789012345"})", "",
                               false},
                    FbIdAnswer{"ObjectId", R"({"id":{"a":1}})", "", false}, FbIdAnswer{"NotJson", "<html>", "", false}),
    [](const testing::TestParamInfo<FbIdAnswer>& info) { return info.param.name; });

TEST_F(FaceBookHandlerTest, WithoutAppSecretTheTokenIsNotExchanged)
{
    // Changed after SetUp() has registered the handlers, which works because the secret is looked
    // up when the exchange is due.
    device->bundle[cfg::kSocialNetFacebookAppSecret] = "";
    scriptLogin("TOKEN");
    SocialShareHelper::instance().connect("facebook", callback());
    // The id is received all the same: the exchange and the id request do not depend on each
    // other, and the player keeps the token of the log-in.
    ASSERT_TRUE(settle([this] { return log.heard(kEventSocialNetIdReceivedSuccess); }));
    EXPECT_EQ(paths(), std::vector<std::string>{"/me"});
    EXPECT_TRUE(log.heard(kExtensionFail));
    EXPECT_EQ(config().getString(cfg::kSocialNetFaceBookToken), "TOKEN");
    EXPECT_TRUE(cfg::isTokenKey(cfg::kSocialNetFacebookAppSecret)) << "kept out of the save archives";
}

TEST_F(FaceBookHandlerTest, OfflineRequestsFailAtOnceAndTheQueueGoesOn)
{
    device->bundle[cfg::kFacebookGraphUrl] = "";
    signIn("TOKEN");
    ShareInfo score;
    score.network = "facebook";
    score.action = "score";
    score.result = "12";
    SocialShareHelper::instance().perform(score, callback());
    // A second request behind the score. Both must be answered, in the order they were made, so a
    // request that fails at once may not hold up the queue.
    share();
    ASSERT_TRUE(settle([this] { return answers.size() >= 2; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"score:1:offline", "share:1:offline"}));
    EXPECT_TRUE(server.requests().empty());
}

// The token and the app secret go only where the bundle says, over HTTPS (plain HTTP to this
// machine alone): a Graph address or secret in the configuration (which the game server and the
// player's file write) is never used.
TEST_F(FaceBookHandlerTest, TheGraphAddressAndSecretComeFromTheBundleOnly)
{
    // Stands for the address in the configuration. It is a running server, so a request sent there
    // by mistake would be recorded and not merely fail.
    testsupport::GameServer elsewhere(Config::sharedKey());
    // Every row pairs a working address in the configuration with a bundle address that must be
    // refused: none, plain HTTP to a host that is not this machine, HTTPS without a host, and a
    // scheme that is not HTTP. There is no falling back from the second to the first.
    const struct {
        const char* name;
        std::string bundleAddress;
        std::string configAddress;
    } cases[] = {
        {"configured only", "", elsewhere.url("")},
        {"plain HTTP to another host", "http://graph.example", elsewhere.url("")},
        {"no host", "https://", elsewhere.url("")},
        {"another scheme", "ftp://127.0.0.1", elsewhere.url("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        device->bundle[cfg::kFacebookGraphUrl] = c.bundleAddress;
        config().setString(cfg::kFacebookGraphUrl, c.configAddress);
        // With a stored login the request gets as far as needing the address, so "offline" is the
        // answer of the address check and not of a missing log-in.
        signIn("TOKEN");
        ShareInfo score;
        score.network = "facebook";
        score.action = "score";
        score.result = "12";
        SocialShareHelper::instance().perform(score, callback());
        ASSERT_TRUE(settle([this] { return !answers.empty(); }));
        EXPECT_EQ(answers.front(), "score:1:offline");
        EXPECT_TRUE(server.requests().empty());
        EXPECT_TRUE(elsewhere.requests().empty());
    }
}

// A secret in the configuration is not the bundle's: no exchange sends it.
TEST_F(FaceBookHandlerTest, TheAppSecretComesFromTheBundleOnly)
{
    device->bundle[cfg::kSocialNetFacebookAppSecret] = "";
    config().setString(cfg::kSocialNetFacebookAppSecret, "server-made-secret");
    scriptLogin("TOKEN");
    SocialShareHelper::instance().connect("facebook", callback());
    ASSERT_TRUE(settle([this] { return log.heard(kEventSocialNetIdReceivedSuccess); }));
    EXPECT_EQ(paths(), std::vector<std::string>{"/me"});
}

// Unlike a share, these requests do not start a log-in for a signed-out player. The score and the
// achievement vanish without an answer, while the like check, which has a callback, is answered
// with error 1.
TEST_F(FaceBookHandlerTest, PostsOfASignedOutPlayerAreDropped)
{
    SocialShareHelper::instance().postScore(30);
    SocialShareHelper::instance().postAchievement("605982");
    ShareInfo likes;
    likes.set("facebook", "check_like", "page123", "");
    SocialShareHelper::instance().perform(likes, callback());
    ASSERT_TRUE(settle([] { return true; }));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(answers, std::vector<std::string>{"check_like:1:some error"});
    EXPECT_EQ(device->login.logIns, 0);
}

// The two requests carry the token differently, the achievement in the query of its address and
// the score in the body after its own field.
TEST_F(FaceBookHandlerTest, OpenGraphAndScoreGoToTheirPathsWithTheirFields)
{
    signIn("TOKEN");
    // SetUp() has no answers for these two paths.
    server.script("/me/achievements", {200, "{}"});
    server.script("/me/scores", {200, "true"});
    SocialShareHelper::instance().postAchievement("605982");
    SocialShareHelper::instance().postScore(30);
    ASSERT_TRUE(settle([this] { return server.requests().size() == 2; }));
    const std::vector<GameServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].command, "/me/achievements");
    EXPECT_EQ(GameServer::queryValue(requests[0].target, "access_token"), "TOKEN");
    EXPECT_NE(requests[0].body.find("achievement=http%3A%2F%2F"), std::string::npos) << requests[0].body;
    EXPECT_EQ(requests[1].command, "/me/scores");
    EXPECT_EQ(requests[1].body, "score=30&access_token=TOKEN");
    EXPECT_TRUE(boxMessages().empty()) << "only a feed post shows its box";
}

// One like check. With a text, the player's likes are asked for that id; without one, the page
// named by the link is looked up. The answer is written as "error:result:message", so "1::invalid
// link" has no result.
struct FbLikeCheck {
    const char* name;
    const char* text;
    const char* link;
    const char* path;
    int status;
    const char* body;
    std::string answer;
};

void PrintTo(const FbLikeCheck& c, std::ostream* out)
{
    *out << c.name;
}

class LikeCheckTest : public FaceBookHandlerTest, public testing::WithParamInterface<FbLikeCheck> { };

TEST_P(LikeCheckTest, AnswersTheCheck)
{
    const FbLikeCheck& check = GetParam();
    signIn("TOKEN");
    server.script(check.path, {check.status, check.body});
    ShareInfo info;
    info.set("facebook", "check_like", check.text, check.link);
    // Its own callback, because the outcome of the check is in the result field of the returned
    // info, which the fixture's callback() leaves out.
    SocialShareHelper::instance().perform(info, [this](const ShareInfo& done, int error, const std::string& message) {
        answers.push_back(std::to_string(error) + ":" + done.result + ":" + message);
    });
    ASSERT_TRUE(settle([this] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<std::string>{check.answer});
    EXPECT_EQ(paths(), std::vector<std::string>{check.path});
}

// A page counts as found only if its answer has a username: a 200 without one is "invalid link",
// just like a 404. For likes an empty data list is a valid answer, "false" with error 0, while a
// failed request is error 1 without a result.
INSTANTIATE_TEST_SUITE_P(
    Answers, LikeCheckTest,
    testing::Values(
        FbLikeCheck{"PageWithUsername", "", "gamepage", "/gamepage", 200, R"({"username":"game"})", "0:true:"},
        FbLikeCheck{"PageWithoutUsername", "", "gamepage", "/gamepage", 200, R"({"id":"1"})", "1::invalid link"},
        FbLikeCheck{"PageMissing", "", "gamepage", "/gamepage", 404, "{}", "1::invalid link"},
        FbLikeCheck{"Liked", "12345", "gamepage", "/me/likes/12345", 200, R"({"data":[{"id":"12345"}]})", "0:true:"},
        FbLikeCheck{"NotLiked", "12345", "gamepage", "/me/likes/12345", 200, R"({"data":[]})", "0:false:"},
        FbLikeCheck{"LikesFailed", "12345", "gamepage", "/me/likes/12345", 500, "{}", "1::some error"}),
    [](const testing::TestParamInfo<FbLikeCheck>& info) { return info.param.name; });

TEST_F(FaceBookHandlerTest, LogoutForgetsEveryStoredKey)
{
    // The clock counts milliseconds and the log-out time is stored in whole seconds: 1750000000000
    // becomes "1750000000" below.
    ManualClock clock(1'750'000'000'000);
    signIn("TOKEN");
    // signIn() writes the token and the user only. These three are filled as well, so that finding
    // them empty later proves they were cleared.
    for (const char* key :
         {cfg::kSocialNetFaceBookTokenUserId, cfg::kSocialNetFaceBookTokenUserName, cfg::kSocialNetFaceBookTokenUrlImg})
        config().setString(key, "something");
    // For a signed-in player this call logs out. It finishes before it returns, so the answer is
    // checked without settle().
    SocialShareHelper::instance().callHandler("facebook", callback());
    EXPECT_EQ(answers, std::vector<std::string>{"disconnect:0:disconnected"});
    EXPECT_TRUE(log.heard(kEventSocialNetDisconnect));
    for (const char* key :
         {cfg::kSocialNetFaceBookToken, cfg::kSocialNetFaceBookUser, cfg::kSocialNetFaceBookTokenUserId,
          cfg::kSocialNetFaceBookTokenUserName, cfg::kSocialNetFaceBookTokenUrlImg})
        EXPECT_EQ(config().getString(key), "") << key;
    EXPECT_EQ(config().getString(cfg::kFacebookLastLogout), "1750000000");
    EXPECT_FALSE(SocialShareHelper::instance().isConnected("facebook"));
}

} // namespace
