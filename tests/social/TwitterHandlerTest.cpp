// The Twitter handler over a scripted service: the account name, the follow answer, connect,
// share and disconnect, each ending in one hand-back to the share queue.
#include "TwitterFixture.h"

#include "social/TwitterAnswers.h"
#include "support/RecordingSocialHandlers.h"

namespace {

using socialtest::TwitterTest;
using Access = testsupport::ScriptedTwitter::Access;
using Kind = TwitterService::AccessRequest;

// Trailing slashes are skipped and the part before them is the name, but a text without a slash
// gives no name at all. A configured address of just "acct" therefore counts as having no account
// name, which the last row of FollowCheckWithoutWhatItNeedsEndsWithoutResult builds on.
TEST(TwitterAnswers, AccountNameIsTheLastNonEmptyComponent)
{
    const struct {
        const char* address;
        std::optional<std::string> expected;
    } cases[] = {
        {"https://example.org/acct", std::string("acct")},
        {"https://example.org/acct/", std::string("acct")},
        {"https://example.org/acct///", std::string("acct")},
        {"acct", std::nullopt},
        {"", std::nullopt},
        {"///", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(twitterAccountName(c.address), c.expected) << c.address;
}

// The result is one of two texts, and everything except the JSON boolean true under
// relationship.target gives "false": the string "true", the same key under source, a cut-off
// document and an empty answer. A caller cannot tell an unreadable answer from a plain "not
// followed".
TEST(TwitterAnswers, FollowedByTrueIsTheOnlyTrue)
{
    const struct {
        const char* answer;
        const char* expected;
    } cases[] = {
        {R"({"relationship":{"target":{"followed_by":true}}})", "true"},
        {R"({"relationship":{"target":{"followed_by":false}}})", "false"},
        {R"({"relationship":{"target":{"followed_by":"true"}}})", "false"},
        {R"({"relationship":{"source":{"followed_by":true}}})", "false"},
        {R"({"relationship":{"target":{"followed_by":true})", "false"},
        {"not json", "false"},
        {"", "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(twitterFollowResult(c.answer), c.expected) << c.answer;
}

TEST_F(TwitterTest, FollowCheckWritesTheResultAndHandsBack)
{
    const struct {
        const char* name;
        // No value and unreadable text are different cases: text that cannot be parsed still
        // answers the callback with "false", while no value drops the callback altogether.
        std::optional<std::string> data;
        std::vector<std::string> expected;
    } cases[] = {
        {"followed",
         std::string(R"({"relationship":{"target":{"followed_by":true}}})"),
         {"callback:check_follow:0:true:"}},
        {"not followed",
         std::string(R"({"relationship":{"target":{"followed_by":false}}})"),
         {"callback:check_follow:0:false:"}},
        {"no target", std::string(R"({"relationship":{}})"), {"callback:check_follow:0:false:"}},
        {"not JSON", std::string("<html>"), {"callback:check_follow:0:false:"}},
        {"no data: no callback", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        // One fixture serves all rows, so the log and the look-ups are emptied first; otherwise
        // the second row would count two look-ups where one is expected.
        recorder.log.clear();
        twitter.lookups.clear();
        twitter.answerData = c.data;
        perform("check_follow");
        EXPECT_EQ(recorder.log, c.expected) << c.name;
        ASSERT_EQ(twitter.lookups.size(), 1u) << c.name;
        // The pair holds the account on the device first, then the account name that is checked
        // for being followed.
        EXPECT_EQ(twitter.lookups[0], (std::pair<std::string, std::string>("player", "acct"))) << c.name;
        // Checked in the row without a callback too: the request has to be handed back to the
        // queue even when the game hears nothing.
        EXPECT_TRUE(idle()) << c.name;
    }
}

// Each row takes away one thing the check needs: the store, the access, an account, or a usable
// address. All four end silently, with no callback and no look-up, and still leave the queue idle.
TEST_F(TwitterTest, FollowCheckWithoutWhatItNeedsEndsWithoutResult)
{
    const struct {
        const char* name;
        bool store;
        // Scripted answers are used in order, and an access without a scripted answer is granted.
        // An empty list therefore means that access is not what stops the row.
        std::vector<Access> answers;
        std::vector<std::string> accounts;
        const char* address;
    } cases[] = {
        {"no account store", false, {}, {"player"}, "https://example.org/acct"},
        {"refused", true, {{false, ""}}, {"player"}, "https://example.org/acct"},
        {"no account", true, {}, {}, "https://example.org/acct"},
        {"no account name configured", true, {}, {"player"}, "acct"},
    };
    for (const auto& c : cases) {
        recorder.log.clear();
        twitter.store = c.store;
        twitter.accessAnswers.assign(c.answers.begin(), c.answers.end());
        twitter.names = c.accounts;
        // The service would answer "followed" if it were asked, so an empty log shows that the
        // check stopped before the look-up and not that the answer was poor.
        twitter.answerData = R"({"relationship":{"target":{"followed_by":true}}})";
        twitter.lookups.clear();
        application->getConfig()->setString(cfg::kSocialNetTwitterAccount, c.address);
        perform("check_follow");
        EXPECT_TRUE(recorder.log.empty()) << c.name;
        EXPECT_TRUE(twitter.lookups.empty()) << c.name;
        EXPECT_TRUE(idle()) << c.name;
    }
}

// A connect asks for access twice: a first access, then, once an account is found, the request
// selected by kind. A failure posts the fail event without calling the callback. A success calls
// the callback, and posts the success event before it just for the request with options.
TEST_F(TwitterTest, ConnectEndings)
{
    const struct {
        const char* name;
        Kind kind;
        // For example {{true, ""}, {false, "Access denied"}} grants the first access and refuses
        // the second with that reason, while {{false, ""}} already stops at the first.
        std::vector<Access> answers;
        std::vector<std::string> accounts;
        std::vector<std::string> log;
        // A reason given by the service is shown as it came; without one the request with options
        // falls back to TWITTER_PLEASE_ALLOW. A refusal of the first access shows no box.
        std::vector<std::string> boxes;
        bool connected;
    } cases[] = {
        {"granted with options: the event before the callback",
         Kind::WithOptions,
         {},
         {"player"},
         {"event_social_net_connection_success:twitter", "callback:connect:0::"},
         {},
         true},
        {"granted through the older request: no event",
         Kind::Older,
         {},
         {"player"},
         {"callback:connect:0::"},
         {},
         true},
        {"refused with a reason",
         Kind::WithOptions,
         {{true, ""}, {false, "Access denied"}},
         {"player"},
         {"event_social_net_connection_fail:twitter"},
         {"Access denied"},
         false},
        {"refused without a reason",
         Kind::WithOptions,
         {{true, ""}, {false, ""}},
         {"player"},
         {"event_social_net_connection_fail:twitter"},
         {"TWITTER_PLEASE_ALLOW"},
         false},
        {"older request refused without a reason: no box",
         Kind::Older,
         {{true, ""}, {false, ""}},
         {"player"},
         {"event_social_net_connection_fail:twitter"},
         {},
         false},
        {"no account on the device",
         Kind::WithOptions,
         {},
         {},
         {"event_social_net_connection_fail:twitter"},
         {"TWITTER_PLEASE_LOGIN"},
         false},
        {"first access refused",
         Kind::WithOptions,
         {{false, ""}},
         {"player"},
         {"event_social_net_connection_fail:twitter"},
         {},
         false},
        {"no request offered", Kind::None, {}, {"player"}, {"event_social_net_connection_fail:twitter"}, {}, false},
    };
    for (const auto& c : cases) {
        recorder.log.clear();
        goods.shown.clear();
        // The connected state outlives a request, so a granted row would leave it set and the
        // refused rows after it would find the network still connected.
        application->getConfig()->setString(TwitterHandler::kConnectedKey, "0");
        twitter.kind = c.kind;
        twitter.accessAnswers.assign(c.answers.begin(), c.answers.end());
        twitter.names = c.accounts;
        perform("connect");
        // The whole log is compared, so the order of event and callback counts, and a stray
        // callback after a failure would fail the row.
        EXPECT_EQ(recorder.log, c.log) << c.name;
        EXPECT_EQ(boxMessages(), c.boxes) << c.name;
        EXPECT_EQ(SocialShareHelper::instance().isConnected(TwitterHandler::kNetwork), c.connected) << c.name;
        EXPECT_TRUE(idle()) << c.name;
    }
}

TEST_F(TwitterTest, WithoutAccountStoreAConnectFailsAtOnceAndTheQueueGoesOn)
{
    twitter.store = false;
    // Records the requests started for another network; its single entry proves that the queue
    // went past the failed connect.
    testsupport::RecordingSocialHandlers others({"facebook"});
    ShareInfo connect(TwitterHandler::kNetwork, true);
    SocialShareHelper::instance().perform(connect, recorder.callback());
    // Handed in before settle() and without a callback, so whatever the log holds was caused by
    // the connect.
    SocialShareHelper::instance().perform(ShareInfo("facebook", "after"), {});
    settle();
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"event_social_net_connection_fail:twitter"}));
    // The failure comes before any access is asked for, so the service sees no request.
    EXPECT_TRUE(twitter.requests.empty());
    ASSERT_EQ(others.started.size(), 1u);
    EXPECT_EQ(others.started[0].text, "after");
    EXPECT_TRUE(idle());
}

TEST_F(TwitterTest, ShareShowsOneBoxWhenDoneAndNoneWhenCancelled)
{
    const struct {
        const char* name;
        // The sheet reports 1 for a sent message and 0 for a cancelled one; in both cases it has
        // to be closed exactly once.
        int result;
        std::vector<std::string> boxes;
    } cases[] = {
        {"done", 1, {"TWITTER_SENT_SUCCESS"}},
        {"cancelled", 0, {}},
    };
    for (const auto& c : cases) {
        goods.shown.clear();
        twitter.closes = 0;
        twitter.sheets.clear();
        twitter.sheetResult = c.result;
        testsupport::RecordingSocialHandlers others({"facebook"});
        perform("share");
        // No settle() follows, so the share must already have handed back by now for this request
        // to start at once.
        SocialShareHelper::instance().perform(ShareInfo("facebook", "next"), {});
        EXPECT_EQ(boxMessages(), c.boxes) << c.name;
        ASSERT_EQ(twitter.sheets.size(), 1u) << c.name;
        EXPECT_EQ(twitter.sheets[0], (std::pair<std::string, std::string>("a text", "https://example.org/element")))
            << c.name;
        EXPECT_EQ(twitter.closes, 1) << c.name;
        // The share never answers its callback; the next request runs.
        EXPECT_TRUE(recorder.log.empty()) << c.name;
        EXPECT_EQ(others.started.size(), 1u) << c.name;
        EXPECT_TRUE(idle()) << c.name;
    }
}

// The connected state has to be stored and not just held in memory, and so does its removal; that
// is why the application is started again after the connect and after the disconnect.
TEST_F(TwitterTest, ConnectedSurvivesARestartAndDisconnectClearsIt)
{
    perform("connect");
    ASSERT_TRUE(SocialShareHelper::instance().isConnected(TwitterHandler::kNetwork));
    startApplication();
    EXPECT_TRUE(SocialShareHelper::instance().isConnected(TwitterHandler::kNetwork));

    // The connect above left its event and its callback in the log; they are dropped so that the
    // comparison sees the disconnect alone.
    recorder.log.clear();
    // On a connected network callHandler disconnects, and the callback gets "disconnect" as its
    // action.
    SocialShareHelper::instance().callHandler(TwitterHandler::kNetwork, recorder.callback());
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"callback:disconnect:0::"}));
    startApplication();
    EXPECT_FALSE(SocialShareHelper::instance().isConnected(TwitterHandler::kNetwork));
    EXPECT_TRUE(idle());
}

// With several accounts on the device the first one counts. Without an account store the id is an
// empty text and not an error.
TEST_F(TwitterTest, UserIdIsTheFirstAccountsName)
{
    twitter.names = {"first", "second"};
    EXPECT_EQ(SocialShareHelper::instance().getUserId(TwitterHandler::kNetwork), "first");
    twitter.store = false;
    EXPECT_EQ(SocialShareHelper::instance().getUserId(TwitterHandler::kNetwork), "");
}

} // namespace
