/*
 * Checks how video ads are loaded from a JSON description, linked to elements and opened or
 * played. The fixture gives a fake device the description, and a test calls load before it sends
 * named events, which the manager answers by opening a layout or playing a file. Time comes from
 * the fixture's clock, so the interval between two ads can be crossed exactly.
 */
#include "ads/VideoAdManager.h"
#include "AdsFixture.h"
#include "game/Game.h"
#include "screens/LayoutManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kDescription[] = R"({
    "Promo1": {"layout": "promo1.xml", "files": ["promo1.mp4"]},
    "Empty": {"layout": "empty.xml", "files": []},
    "Plain": {"files": ["/movies/plain.mp4", "../videoads/plain2.mp4"]},
    "Second": {"layout": "second.xml", "files": ["second.mp4"]}
})";

class VideoAds : public AdsTest {
protected:
    void SetUp() override
    {
        AdsTest::SetUp();
        // Playback has to be on before load, since a manager loaded without it keeps no ads, as
        // the inert case below shows.
        device->videoPlayback = true;
        device->setFile(application->aspectPath("videoads/videoads.json"), kDescription);
    }
    void react(const std::vector<std::string>& results)
    {
        ReactionSource sources;
        ReactionResult made;
        for (const std::string& name : results)
            made.add(name);
        // The record is a local passed by address, so it is valid only while the dispatch call
        // runs.
        Game::ReactionInfo record(LogicReactionInfo(sources, made, {}));
        dispatchNamedEvent("event_element_reaction", nullptr, &record);
    }
    VideoAdManager ads;
};

TEST_F(VideoAds, EachAdWithFilesGetsItsScreen)
{
    LayoutManager layouts;
    ads.load("videoads/videoads.json", &layouts);
    // Four entries are described, but "Empty" lists no files and is left out, which makes three.
    ASSERT_EQ(ads.ads().size(), 3u);
    EXPECT_FALSE(ads.ads().contains("Empty"));
    EXPECT_EQ(VideoAdManager::screenName("Promo1"), "videoad_promo1_layout");
    EXPECT_EQ(ads.ads().at("Promo1").layout, "videoads/promo1.xml");
    // A leading slash makes a path start at the root, while other paths start at the description's
    // folder, so "../videoads/plain2.mp4" climbs out of "videoads" and back into it.
    EXPECT_EQ(ads.ads().at("Plain").files, (std::vector<std::string>{"movies/plain.mp4", "videoads/plain2.mp4"}));
    // "Plain" names no layout, so only the folder is left as its layout path.
    EXPECT_EQ(ads.ads().at("Plain").layout, "videoads");
}

TEST_F(VideoAds, ElementTableLinksKnownAdsOnly)
{
    config().setString("video_ad_show_elements",
                       "{\"Promo1\": [\"fire\", \"\"], \"Second\": [\"fire\", \"water\"], \"Unknown\": [\"air\"]}");
    ads.load("videoads/videoads.json", nullptr);
    EXPECT_EQ(ads.adsForElement("fire"), (std::vector<std::string>{"Promo1", "Second"}));
    EXPECT_EQ(ads.adsForElement("water"), std::vector<std::string>{"Second"});
    EXPECT_TRUE(ads.adsForElement("air").empty());
    EXPECT_TRUE(ads.adsForElement("").empty());
}

TEST_F(VideoAds, AReactionOpensTheAdsScreenOncePerInterval)
{
    config().setString("video_ad_show_elements", "{\"Promo1\": [\"fire\"]}");
    ads.load("videoads/videoads.json", nullptr);
    react({"fire"});
    EXPECT_TRUE(goods.layouts.empty()) << "switched off by default";

    config().setUInt("video_ad_enabled", 1);
    // Two matching results in one reaction still open a single screen, and the time of showing is
    // stored in the configuration.
    react({"fire", "fire"});
    EXPECT_EQ(goods.layouts, std::vector<std::string>{"videoad_promo1_layout"});
    EXPECT_EQ(config().getLong("video_ad_last_show"), now());

    // The interval is 3600 s. At 3599 s even the matching element opens nothing; one more second
    // reaches 3600 exactly, and that is enough.
    clock.advance(3599 * 1000);
    react({"fire"});
    react({"water"});
    EXPECT_EQ(goods.layouts.size(), 1u);
    clock.advance(1000);
    react({"fire"});
    EXPECT_EQ(goods.layouts.size(), 2u);
}

TEST_F(VideoAds, PlaysTheNamedFileAndIsInertWithoutPlayback)
{
    ads.load("videoads/videoads.json", nullptr);
    std::vector<std::string> params{"videoads/promo1.mp4"};
    dispatchNamedEvent("play_video_ad", nullptr, &params);
    ASSERT_EQ(device->played.size(), 1u);
    EXPECT_EQ(device->played[0], application->resourcePath("/videoads/promo1.mp4"));

    // The fixture's manager was loaded with playback on and still exists here, so the unchanged
    // count covers it as well as the inert one.
    device->videoPlayback = false;
    VideoAdManager inert;
    inert.load("videoads/videoads.json", nullptr);
    EXPECT_TRUE(inert.ads().empty());
    dispatchNamedEvent("play_video_ad", nullptr, &params);
    EXPECT_EQ(device->played.size(), 1u);
}

TEST_F(VideoAds, ABrokenDescriptionKeepsNoAd)
{
    device->setFile(application->aspectPath("videoads/videoads.json"), "{\"Promo1\": {\"files\": [");
    ads.load("videoads/videoads.json", nullptr);
    EXPECT_TRUE(ads.ads().empty());
    // The default interval of 3600 s is available even when the description cannot be parsed.
    EXPECT_EQ(config().getULong("video_ad_show_interval"), 3600u);
}

} // namespace
