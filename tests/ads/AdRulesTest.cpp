/*
 * Checks when the advertisement manager may show a video. The tests set configuration keys, the
 * count of opened elements and the manual clock, then ask the manager directly or post an event
 * and count the calls its scripted network recorded. VideoRules begins in a state where a video is
 * allowed, so a test changes just the conditions it is about. Stored times are in seconds, while
 * the clock advances in milliseconds.
 */
#include "AdsFixture.h"
#include "ads/AdMediation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int videosShown()
{
    int shown = 0;
    // Matches the start of the call, since the placement follows the word: a video counts whatever
    // it was asked for.
    for (const std::string& call : testsupport::ScriptedAdvertiser::scripts()["applovinmax"].calls)
        shown += call.rfind("showVideo", 0) == 0 ? 1 : 0;
    return shown;
}

TEST_F(AdsTest, NothingRunsBeforeTheServersConfiguration)
{
    config().setUInt("ad_enabled", 1);
    config().setUInt("ad_forced", 1);
    // Made directly, because startedManager would send the configuration event whose absence is
    // tested here.
    manager = std::make_unique<PlatformAdvertisementManager>();
    network("applovinmax").video = true;
    for (const char* name : {"event_ad_action", "event_return_to_game_from_reaction", "event_application_return",
                             "event_ad_chest_clicked"})
        post(name);
    post("event_ad_hint_clicked", "hint1");
    EXPECT_FALSE(manager->isReady());
    EXPECT_FALSE(manager->isVideoAvailable());
    EXPECT_FALSE(manager->showVideo("hint1"));
    EXPECT_TRUE(network("applovinmax").calls.empty());

    post("event_config_file_update");
    EXPECT_TRUE(manager->isReady());
    // The availability answer is kept for three seconds, so the refusal given above has to expire
    // first.
    clock.advance(3000);
    EXPECT_TRUE(manager->isVideoAvailable());
}

struct WindowCase {
    const char* windows;
    std::uint32_t opened;
    bool inside;
};

TEST_F(AdsTest, ElementWindowsBoundTheTimedVideos)
{
    // The lower bound belongs to the window: 10 is inside and 9 is not. With two windows the gap
    // counts as outside, so 30 fails between 29 and 31. Text without a usable pair gives no window
    // at all.
    const WindowCase cases[] = {
        {"[[10, 1000]]", 9, false},
        {"[[10, 1000]]", 10, true},
        {"[[10, 1000]]", 29, true},
        {"[[10, 1000]]", 30, true},
        {"[[10, 1000]]", 31, true},
        {"[[10, 1000]]", 1001, false},
        {"[[10, 29], [31, 1000]]", 9, false},
        {"[[10, 29], [31, 1000]]", 10, true},
        {"[[10, 29], [31, 1000]]", 29, true},
        {"[[10, 29], [31, 1000]]", 30, false},
        {"[[10, 29], [31, 1000]]", 31, true},
        {"[[10, 29], [31, 1000]]", 1001, false},
        {"[[10], 5]", 10, false},
        {"not json", 10, false},
    };
    PlatformAdvertisementManager& ads = startedManager();
    for (const WindowCase& c : cases) {
        // The key cannot be stored in the player's file; only its default is ever set.
        config().setDefault("", c.windows);
        game.openedCount = c.opened;
        EXPECT_EQ(ads.isInElementWindow(), c.inside) << c.windows << " at " << c.opened;
    }
}

TEST(ElementWindows, ParsesPairsAndSkipsShortEntries)
{
    EXPECT_EQ(parseElementWindows("[[10, 29], [5], [31, 1000]]"),
              (std::vector<std::pair<long, long>>{{10, 29}, {31, 1000}}));
    EXPECT_TRUE(parseElementWindows("{\"a\": 1}").empty());
}

class VideoRules : public AdsTest {
protected:
    void SetUp() override
    {
        AdsTest::SetUp();
        config().setUInt("ad_enabled", 1);
        startedManager();
        network("applovinmax").video = true;
        // The last video long ago: only the rule under test decides.
        config().setLong("social_net_last_ad_show", static_cast<long>(now() - 7200));
        // A timed video writes its time under this key, as the last test reads back; zero puts
        // that video far in the past.
        config().setString("social_ner_advertisers_weight_2", "0");
        game.openedCount = 20;
    }
    int afterReaction()
    {
        const int before = videosShown();
        post("event_return_to_game_from_reaction");
        return videosShown() - before;
    }
};

struct ReactionCase {
    std::uint32_t opened;
    int videos;
};

TEST_F(VideoRules, AfterAReactionOnlyUpToTwentyEightElements)
{
    for (const ReactionCase& c : {ReactionCase{28, 1}, ReactionCase{29, 0}}) {
        // The video of the first case stores the current time. Without this reset the second case
        // would be refused by the timeout and would prove nothing about 29 elements.
        config().setLong("social_net_last_ad_show", static_cast<long>(now() - 7200));
        game.openedCount = c.opened;
        EXPECT_EQ(afterReaction(), c.videos) << c.opened;
    }
}

TEST_F(VideoRules, AVideoRestartsTheTimeout)
{
    EXPECT_EQ(afterReaction(), 1);
    EXPECT_EQ(config().getLong("social_net_last_ad_show"), now());
    // The timeout is 1800 seconds and ends on the exact second: 1799 refuses and one more allows.
    // The refused attempt in between does not restart it.
    clock.advance(1799 * 1000);
    EXPECT_EQ(afterReaction(), 0);
    clock.advance(1000);
    EXPECT_EQ(afterReaction(), 1);
}

TEST_F(VideoRules, APurchasePressTenMinutesAgoStopsBothRules)
{
    config().setLong("inapp_pressed", static_cast<long>(now() - 600));
    EXPECT_FALSE(manager->canShowVideoAfterReaction());
    EXPECT_FALSE(manager->canShowTimedVideo());
    EXPECT_EQ(afterReaction(), 0);
    config().setLong("inapp_pressed", static_cast<long>(now() - 3600));
    EXPECT_TRUE(manager->canShowVideoAfterReaction());
    EXPECT_TRUE(manager->canShowTimedVideo());
}

TEST_F(VideoRules, ForcedPassesEvenWithAdsOffAndBought)
{
    config().setUInt("ad_enabled", 0);
    config().setUInt("ad_inapp_bought", 1);
    config().setLong("inapp_pressed", static_cast<long>(now() - 600));
    game.openedCount = 500;
    EXPECT_FALSE(manager->canShowVideoAfterReaction());
    // All the refusals set above stand at once, and either key alone overrides them. Each is put
    // back to 0 so that the next one is tested by itself.
    for (const char* key : {"ad_forced", "options_2816"}) {
        config().setUInt(key, 1);
        EXPECT_TRUE(manager->canShowVideoAfterReaction()) << key;
        EXPECT_TRUE(manager->canShowTimedVideo()) << key;
        config().setUInt(key, 0);
    }
}

TEST_F(VideoRules, TheNoAdsGoodStopsVideosAndCounting)
{
    config().setUInt("ad_inapp_bought", 1);
    EXPECT_FALSE(manager->canShowVideoAfterReaction());
    EXPECT_FALSE(manager->canShowTimedVideo());
    EXPECT_FALSE(manager->canCountInterstitial());
}

TEST_F(VideoRules, TheApplicationReturnShowsATimedVideo)
{
    post("event_application_return");
    EXPECT_EQ(videosShown(), 1);
    EXPECT_EQ(config().getLong("social_ner_advertisers_weight_2"), now());
}

} // namespace
