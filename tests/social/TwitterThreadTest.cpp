// Completions of the Twitter service that come on its own threads reach the game on the main
// thread only.
#include "TwitterFixture.h"

#include <thread>

namespace {

using socialtest::TwitterTest;

TEST_F(TwitterTest, ACompletionFromAnotherThreadLandsOnTheMainThread)
{
    twitter.onThread = true;
    twitter.answerData = R"({"relationship":{"target":{"followed_by":true}}})";
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> callbackThreads;
    ShareInfo info(TwitterHandler::kNetwork, "");
    info.action = "check_follow";
    SocialShareHelper::instance().perform(info, [&](const ShareInfo& answered, int, const std::string&) {
        callbackThreads.push_back(std::this_thread::get_id());
        EXPECT_EQ(answered.result, "true");
    });
    twitter.joinThreads();
    // The first answer came and went on its thread; nothing of the game ran there.
    EXPECT_TRUE(callbackThreads.empty());
    EXPECT_FALSE(idle());
    settle();
    ASSERT_EQ(callbackThreads.size(), 1u);
    EXPECT_EQ(callbackThreads[0], mainThread);
    EXPECT_TRUE(idle());
}

TEST_F(TwitterTest, AConnectAnsweredOnAnotherThreadPostsOnTheMainThread)
{
    twitter.onThread = true;
    perform("connect");
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"event_social_net_connection_success:twitter", "callback:connect:0::"}));
    EXPECT_TRUE(idle());
}

} // namespace
