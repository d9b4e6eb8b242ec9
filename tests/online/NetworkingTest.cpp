/*
 * Runs the server client against a local HTTP server and checks both directions: the exact text
 * and signature of a request, and what an answer changes in the game. A request goes out through
 * the shared request object and the server returns a scripted answer. Configuration and reward
 * answers are read on another thread before update() applies them. Reward tests then step the
 * scheduler, because the box announcing the mana comes from a timer, while the mana itself is
 * booked without it.
 */
#include "online/Networking.h"

#include "../goods/GoodsFixture.h"
#include "HttpTestSupport.h"
#include "core/codec/Md5.h"
#include "core/config/ConfigKeys.h"
#include "core/device/NetworkingDelegate.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "core/text/OfUtils.h"
#include "core/time/SchedulerTime.h"
#include "online/ofxHttpUtils.h"
#include "support/GameServer.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::GameServer;

// Keeps one entry per delivery, so a delivered empty map (size 1) can be told from no delivery
// (size 0).
class RecordingDelegate : public NetworkingDelegate {
public:
    void onConfigReceived(const std::map<std::string, std::string>& values) override { configs.push_back(values); }
    void onFeaturedReceived(const std::string& answer) override { featured.push_back(answer); }
    std::vector<std::map<std::string, std::string>> configs;
    std::vector<std::string> featured;
};

// The grants the reward event carries.
class GrantRecorder : public EventListener {
public:
    GrantRecorder() { listen(kEventManaRewardReceived); }
    ~GrantRecorder() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        if (const std::uint64_t* grant = event->paramAs<std::uint64_t>())
            grants.push_back(*grant);
        return false;
    }
    std::vector<std::uint64_t> grants;
};

class NetworkingTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        loadGoods();
        // The space and the plus have to arrive as %20 and %2B; a raw plus in a query is often
        // read as a space.
        device->pushToken = "ab cd+ef";
        device->region = "U S";
        device->deviceDesc = "Linux PC+1";
        // The server gets the client's own key, so it can recompute the signature and set
        // signatureValid.
        server = std::make_unique<GameServer>(Config::sharedKey());
        config().setString(cfg::kServerStatsUrl, server->url());
        config().setString(cfg::kServerConfigUrl, server->url("/config/stats.php"));
        networking = std::make_unique<Networking>(http, config());
        networking->setDelegate(&delegate);
        networking->setManaSource([this] { return &good("mana"); });
        networking->setScheduler(&scheduler);
        networking->setProgressSource([] { return std::size_t{17}; });
    }
    void TearDown() override
    {
        // Stopped first, while Networking and the server still exist, so that no answer reaches an
        // object already destroyed.
        http.shutdown();
        networking.reset();
        server.reset();
        GoodsTest::TearDown();
    }
    // Sends through the request object until the server has `count` requests and their
    // answers were delivered, then runs the frames until the answers read off them are applied.
    void settle(std::size_t count)
    {
        // A failed ASSERT leaves only settle(), not the calling test. The request count alone
        // would not do: the server has seen a request before its answer is back, so the worker and
        // the request object must be idle too.
        ASSERT_TRUE(pumpUntil(http, [&] {
            return server->requests().size() >= count && !http.isWorkerRunning() && !http.isBusy();
        }));
        // update() is what applies the answers read, so it has to be called in the loop for
        // isReadingAnswers() to turn false.
        ASSERT_TRUE(pumpUntil(http, [&] {
            networking->update();
            return !networking->isReadingAnswers();
        }));
    }
    std::uint64_t freeMana() { return dynamic_cast<CommodityInConfig&>(good("mana")).getFreeAmount(); }

    std::unique_ptr<GameServer> server;
    ofxHttpUtils http;
    SchedulerTime scheduler;
    RecordingDelegate delegate;
    std::unique_ptr<Networking> networking;
};

std::string common()
{
    return "udid=00000000-0000-4000-8000-000000000000&version=1.0&platform=LINUX&store=sandbox&game_type=" +
           Device::instance()->getGameTypeName() + "&game_id=VimbleYorn";
}

TEST_F(NetworkingTest, EachCommandIsSignedWithItsKeys)
{
    struct Case {
        const char* command;
        void (Networking::*send)();
        const char* path;
        std::string ownKeys;
    };
    const std::string now = std::to_string(Clock::nowSeconds());
    const Case cases[] = {
        {"start_game", &Networking::requestStartGame, "/vimbleyorn/stats.php",
         "&token=ab%20cd%2Bef&lang=&region=U%20S&timestamp=" + now +
             "&timezone=0&tags=&progress=17&device=Linux%20PC%2B1&scr=1024x768"},
        {"set_token", &Networking::requestSetToken, "/vimbleyorn/stats.php", "&token=ab%20cd%2Bef"},
        {"get_config", &Networking::requestConfig, "/config/stats.php", ""},
        {"reward", &Networking::requestReward, "/vimbleyorn/stats.php", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        server->clear();
        (networking.get()->*c.send)();
        settle(1);
        const std::vector<GameServer::Request> sent = server->requests();
        ASSERT_EQ(sent.size(), 1u);
        const std::string query = "?cmd=" + std::string(c.command) + "&" + common() + c.ownKeys;
        EXPECT_EQ(sent[0].method, "GET");
        // The MD5 covers the query from its question mark through the command's own keys, followed
        // by the shared key. The path is outside it, and the key itself is not sent.
        EXPECT_EQ(sent[0].target, c.path + query + "&sig=" + md5Hex(query + Config::sharedKey()));
        EXPECT_TRUE(sent[0].signatureValid);
        EXPECT_EQ(networking->signature(query), "&sig=" + md5Hex(query + Config::sharedKey()));
    }
    EXPECT_EQ(networking->commonQuery(), common());
}

TEST_F(NetworkingTest, AnswersGoWhereTheirCommandSays)
{
    // The start_game answer is passed on as raw text, while the configuration is split into lines
    // of a key, a space and a value.
    server->script("start_game", {200, "<Featured><Banner/></Featured>", {}, false});
    server->script("get_config", {200, "mana_for_open_episode 7\nserver_key 7\n", {}, false});
    networking->requestStartGame();
    networking->requestConfig();
    settle(2);
    EXPECT_EQ(delegate.featured, std::vector<std::string>{"<Featured><Banner/></Featured>"});
    // A key the server may not set is left out by the read.
    using Values = std::map<std::string, std::string>;
    const std::vector<Values> expected{Values{{"mana_for_open_episode", "7"}}};
    EXPECT_EQ(delegate.configs, expected);
}

// An error status leaves the delegate uncalled, but a request that got no answer calls it once
// with an empty map.
TEST_F(NetworkingTest, AFailedConfigFetchHandsAnEmptyTextAndAnErrorStatusNothing)
{
    struct Case {
        const char* name;
        GameServer::Script script;
        std::vector<std::map<std::string, std::string>> configs;
    };
    // The last field holds the expected deliveries: {} is none, {{}} is one delivery of a map
    // without entries.
    const Case cases[] = {
        {"500 is ignored", {500, "oops", {}, false}, {}},
        {"no answer gives no values", {200, "", {}, true}, {{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.configs.clear();
        server->clear();
        server->script("get_config", c.script);
        networking->requestConfig();
        settle(1);
        EXPECT_EQ(delegate.configs, c.configs);
    }
}

TEST_F(NetworkingTest, AWrongKeyIsRefusedAndTheAnswerIgnored)
{
    GameServer other{"another key 1234"};
    config().setString(cfg::kServerConfigUrl, other.url());
    networking->requestConfig();
    // settle() watches the fixture's server, so the wait is written out here for the other one.
    ASSERT_TRUE(
        pumpUntil(http, [&] { return other.requests().size() == 1 && !http.isWorkerRunning() && !http.isBusy(); }));
    EXPECT_FALSE(other.requests()[0].signatureValid);
    EXPECT_TRUE(delegate.configs.empty());
}

struct RewardCase {
    const char* name;
    std::string body;
    bool checker;
    // The body's total less the 100 already booked: 150 gives 50.
    std::uint64_t grant;
    std::uint64_t pendingAfter; // waiting to be announced after the timer
    std::int64_t boxAmount;     // the amount handed to the reward box
};

// The server sends a running total, not an amount to add, and the growth over the stored total is
// booked. With 100 stored, 3000000100 grants 3000000000, more than 32 bits signed can hold.
// 9223372036854775908 would grant 9223372036854775808, one above the largest signed 64-bit value,
// and is refused with the stored total left at 100.
TEST_F(NetworkingTest, RewardAnswersBookTheGrowthOnceAndShowItInABox)
{
    const RewardCase cases[] = {
        {"150 over 100", "150", true, 50, 0, 50},
        {"no bonus checker: kept", "150", false, 50, 50, 50},
        {"empty", "", true, 0, 0, 0},
        {"number then letters", "12a", true, 0, 0, 0},
        {"21 digits", "100000000000000000000", true, 0, 0, 0},
        {"not above the booked total", "100", true, 0, 0, 0},
        {"three billion: the box shows it whole", "3000000100", true, 3000000000, 0, 3000000000},
        {"the largest unsigned long is refused", "18446744073709551615", true, 0, 0, 0},
        {"past what a good holds is refused", "9223372036854775908", true, 0, 0, 0},
    };
    GrantRecorder events;
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.name);
        config().setULong(cfg::kSocialNetRewardManaTotal, 100);
        config().setULong(cfg::kSocialNetRewardManaTemp, 0);
        services.bonuses.clear();
        services.bonusChecker = c.checker;
        events.grants.clear();
        server->clear();
        server->script("reward", {200, c.body, {}, false});
        const std::uint64_t before = freeMana();
        networking->requestReward();
        settle(1);
        scheduler.update(ZTime::fromSeconds(1.0 / 60));
        EXPECT_EQ(freeMana(), before + c.grant);
        EXPECT_EQ(config().getULong(cfg::kSocialNetRewardManaTotal), 100 + c.grant);
        // A refused box leaves the amount stored as pending, although the mana has already been
        // booked.
        EXPECT_EQ(config().getULong(cfg::kSocialNetRewardManaTemp), c.pendingAfter);
        EXPECT_EQ(events.grants, c.grant != 0 ? std::vector<std::uint64_t>{c.grant} : std::vector<std::uint64_t>{});
        // The fake records the attempt even without a bonus checker, so that row also counts one.
        const std::size_t boxes = c.grant != 0 ? 1u : 0u;
        ASSERT_EQ(services.bonuses.size(), boxes);
        if (boxes != 0) {
            EXPECT_EQ(services.bonuses[0].free, "serverreward");
            EXPECT_EQ(services.bonuses[0].message, "SERVER_REWARD_BONUS_MESSAGEBOX");
            EXPECT_EQ(services.bonuses[0].freeAmount, c.boxAmount);
        }

        // The same answer again grants nothing and shows nothing.
        services.bonuses.clear();
        // The stored total has moved to the answer's value, for example 150, so the same answer
        // grows it by 0. In the row without a checker 50 is still pending, yet no box is tried
        // without a new grant.
        server->clear();
        networking->requestReward();
        settle(1);
        scheduler.update(ZTime::fromSeconds(1.0 / 60));
        EXPECT_EQ(freeMana(), before + c.grant);
        EXPECT_TRUE(services.bonuses.empty());
    }
}

// From 100, the answer 150 books 50 that stays pending because no checker takes it. The answer 160
// books 10 more, and its box shows 50 + 10 = 60 and empties the pending amount.
TEST_F(NetworkingTest, AKeptRewardIsAnnouncedWithTheNextGrant)
{
    config().setULong(cfg::kSocialNetRewardManaTotal, 100);
    server->script("reward", {200, "150", {}, false});
    networking->requestReward();
    settle(1);
    scheduler.update(ZTime());
    EXPECT_EQ(config().getULong(cfg::kSocialNetRewardManaTemp), 50u);

    services.bonusChecker = true;
    server->clear();
    server->script("reward", {200, "160", {}, false});
    networking->requestReward();
    settle(1);
    scheduler.update(ZTime());
    ASSERT_EQ(services.bonuses.size(), 2u); // the first, without a checker, showed nothing
    EXPECT_EQ(services.bonuses[1].freeAmount, 60);
    EXPECT_EQ(config().getULong(cfg::kSocialNetRewardManaTemp), 0u);
}

// With both addresses blank no request reaches the server and no worker starts. The configuration
// still fails towards the delegate with one empty map, as after a lost connection.
TEST_F(NetworkingTest, OfflineRequestsFailAtOnceAndTheLogSaysSoOnce)
{
    config().setString(cfg::kServerStatsUrl, "");
    config().setString(cfg::kServerConfigUrl, "");
    ofSetLogLevel(OF_NOTICE);
    testing::internal::CaptureStdout();
    networking->requestStartGame();
    networking->requestConfig();
    networking->requestReward();
    http.update();
    const std::string log = testing::internal::GetCapturedStdout();
    ofSetLogLevel(OF_WARNING);
    ASSERT_EQ(delegate.configs.size(), 1u);
    EXPECT_TRUE(delegate.configs[0].empty());
    EXPECT_TRUE(delegate.featured.empty());
    EXPECT_TRUE(server->requests().empty());
    EXPECT_FALSE(http.isWorkerRunning());
    const std::size_t first = log.find("the game is offline");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("the game is offline", first + 1), std::string::npos) << log;
    EXPECT_EQ(log.find(Config::sharedKey()), std::string::npos) << "the key is never logged";
}

// The configuration and reward answers are read on a thread of their own: the frame that hears
// them applies nothing (however large the answer, it is not read there), and the first update
// after the read is done applies both.
TEST_F(NetworkingTest, AnswersAreReadOffTheFrameAndAppliedAtTheNextUpdate)
{
    config().setULong(cfg::kSocialNetRewardManaTotal, 100);
    std::string big;
    // Stops once the text passes 2 << 20 = 2097152 bytes, so the read is a long one.
    for (int i = 0; big.size() < (2u << 20); ++i)
        big += "shop_bonus_" + std::to_string(i) + " 1\n";
    server->script("get_config", {200, big + "mana_for_open_episode 9\n", {}, false});
    server->script("reward", {200, "130", {}, false});
    const std::uint64_t before = freeMana();
    networking->requestConfig();
    networking->requestReward();
    // settle() would call update() and apply the answers, which is what must not happen yet.
    ASSERT_TRUE(
        pumpUntil(http, [&] { return server->requests().size() == 2 && !http.isWorkerRunning() && !http.isBusy(); }));
    // Stays true until update() has applied the answers, even when the thread has already
    // finished, so the check does not depend on its speed.
    EXPECT_TRUE(networking->isReadingAnswers());
    EXPECT_TRUE(delegate.configs.empty()) << "not applied in the frame that heard it";
    EXPECT_EQ(freeMana(), before);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // answerReadsPending() looks at the reads without applying them; the deadline of 20 seconds
    // ends the wait if a read hangs.
    while (answerReadsPending() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(answerReadsPending());
    EXPECT_TRUE(delegate.configs.empty()) << "read, but not applied before the next update";
    EXPECT_EQ(freeMana(), before);
    networking->update();
    EXPECT_FALSE(networking->isReadingAnswers());
    ASSERT_EQ(delegate.configs.size(), 1u);
    EXPECT_EQ(delegate.configs[0].at("mana_for_open_episode"), "9");
    EXPECT_EQ(delegate.configs[0].at("shop_bonus_0"), "1");
    EXPECT_EQ(freeMana(), before + 30);
    EXPECT_EQ(config().getULong(cfg::kSocialNetRewardManaTotal), 130u);
}

} // namespace
