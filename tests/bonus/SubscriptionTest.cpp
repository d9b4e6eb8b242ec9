/*
 * Runs BonusHandlerSubscribe against a GameServer on loopback, with a real HTTP client between
 * them. The fixture gives the handler class its client and puts the server's address into the
 * config; check() then starts one request and pumps the client until the callback has filled the
 * global g_checkOutcome. The tests script the server's answer and compare the outcome with the
 * entry's state in the config.
 */
#include "BonusFixture.h"

#include "bonus/BonusHandlerSubscribe.h"
#include "core/json/Json.h"
#include "goods/BonusPack.h"
#include "online/ofxHttpUtils.h"
#include "support/GameServer.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

// The subscription check against our statistics server on loopback.
class SubscriptionTest : public BonusTest {
protected:
    void SetUp() override
    {
        BonusTest::SetUp();
        manager.addBonusPack(R"({"name":"subscribed","items":[{"name":"mana","amount":70}]})");
        http.setTimeout(std::chrono::milliseconds(3000));
        // The client is set on the class, not on one handler, so each handler made in a test
        // shares it. TearDown must take it back before the fixture's client is destroyed.
        BonusHandlerSubscribe::setHttp(&http);
        config().setString("server_stats_url", server.url());
        device->udid = "UD-1";
    }
    void TearDown() override
    {
        BonusHandlerSubscribe::setHttp(nullptr);
        http.shutdown();
        BonusTest::TearDown();
    }
    // One check, its answer delivered by the frame's update.
    CheckOutcome check()
    {
        // The outcome is global and the loop below waits for its call count to leave zero, so a
        // result left from an earlier check would end the wait at once.
        g_checkOutcome = {};
        config().setString("shop_bonus_1_state", "check");
        auto handler = std::make_unique<BonusHandlerSubscribe>();
        handler->init(Json(R"({"id":"subscribed"})"));
        // The answer comes after check() returns, so the handler must outlive this statement;
        // release() keeps the unique_ptr from deleting it.
        handler.release()->check("shop_bonus_1", &recordCheck);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The ten seconds are well above the client's 3000 ms timeout, so a request that times out
        // can still report its result. If no answer comes, calls stays 0.
        while (g_checkOutcome.calls == 0 && std::chrono::steady_clock::now() < until) {
            http.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return g_checkOutcome;
    }

    // Declared before the client, so the server is destroyed after it.
    testsupport::GameServer server{"key"};
    ofxHttpUtils http;
};

TEST_F(SubscriptionTest, APositiveAnswerPaysOnceThenNothingToCredit)
{
    server.script("check_email", {200, "1", {}, false, true});
    const CheckOutcome first = check();
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(first.mana, 70);
    EXPECT_TRUE(config().getBool("offer_subscribe"));
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "completed");
    const auto requests = server.requests("check_email");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().target, "/vimbleyorn/stats.php?cmd=check_email&udid=UD-1");
    EXPECT_EQ(check().result, -1) << "the reward is given once";
}

// "0", a status other than 200 and a refused connection: nothing yet, and the entry waits.
TEST_F(SubscriptionTest, NoClearYesAnswersNothingYetAndKeepsChecking)
{
    server.script("check_email", {200, "0", {}, false, true});
    EXPECT_EQ(check().result, 1);
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "check");
    // The body is the positive "1" here, so only the status 500 can keep the reward back.
    server.script("check_email", {500, "1", {}, false, true});
    EXPECT_EQ(check().result, 1);
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "check");
    config().setString("server_stats_url", "http://127.0.0.1:1/vimbleyorn/stats.php");
    EXPECT_EQ(check().result, 1);
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "check");
    EXPECT_FALSE(config().getBool("offer_subscribe"));
}

TEST_F(SubscriptionTest, OpeningWritesTheIdInBracesAndAPackWithoutStatIsSubscribe)
{
    device->htmlMail = true;
    BonusHandlerSubscribe handler;
    handler.init(Json(R"({"id":"subscribed"})"));
    // The pack from SetUp names no stat, so "subscribe" is a default and not a value read from it.
    EXPECT_EQ(handler.getBonus(true)->stat, "subscribe");
    handler.open("shop_bonus_1");
    ASSERT_FALSE(device->mails.empty());
    EXPECT_EQ(device->mails.back().body, "{UD-1}");
    EXPECT_EQ(device->mails.back().subject, "Subscribe");
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "check");
}

} // namespace
