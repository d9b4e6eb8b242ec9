/*
 * Checks what the advertisement manager does with its networks: which ones a country selects,
 * which offer wall is drawn, when interstitials and banners appear and which event answers a
 * video. Fills are scripted per network, and results are read from the network's recorded calls or
 * from an EventRecorder. Configuration that the manager needs at its start is set before
 * startedManager, which creates it and sends the configuration event. A recorder hears just what
 * is sent after it is made, so it has to exist before the step under test.
 */
#include "AdsFixture.h"
#include "ads/AdMediation.h"
#include "ads/VideoReply.h"
#include "core/events/AdPresenceQuery.h"
#include "screens/Dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::AdScript;

// Compares whole lines, so a call recorded with a parameter has to be given with it, as in
// "setBannerVisible 1".
int countOf(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

struct MediationCase {
    const char* label;
    const char* list;
    const char* country;
    const char* networks;
    const char* priorities;
};

const char kDefaultList[] = "{\"presage\": [\"en\",\"ru\"],\"applovinmax\":[]}";

// An empty country list means every country, so applovinmax is selected for "us" while presage,
// limited to "en" and "ru", is not. A value that is no array sets no limit either. The test gives
// a priority to applovinmax alone, which is why the last case selects presage and has no
// priorities.
const MediationCase kMediationCases[] = {
    {"ru selects both", kDefaultList, "ru", "presage applovinmax", "1.0000000"},
    {"us selects the network for every country", kDefaultList, "us", "applovinmax", "1.0000000"},
    {"no country selects all", kDefaultList, "", "presage applovinmax", "1.0000000"},
    {"an empty object selects none", "{}", "ru", "", ""},
    {"an empty text selects none", "", "ru", "", ""},
    {"text that is no JSON selects none", "{\"presage\": [", "ru", "", ""},
    {"a value that is no array selects", "{\"presage\": \"ru\"}", "us", "presage", ""},
};

TEST(Mediation, SelectsNetworksByCountry)
{
    for (const MediationCase& c : kMediationCases) {
        SCOPED_TRACE(c.label);
        const MediationSelection selection = selectMediation(c.list, "{\"applovinmax\":1.0}", c.country);
        EXPECT_EQ(selection.networks, c.networks);
        EXPECT_EQ(selection.priorities, c.priorities);
    }
}

TEST_F(AdsTest, SetupReadsTheMediationForTheDevicesCountry)
{
    device->country = "ru";
    PlatformAdvertisementManager& ads = startedManager();
    EXPECT_EQ(ads.mediationNetworks(), "presage applovinmax");
    EXPECT_EQ(ads.mediationNetworkList(), (std::vector<std::string>{"presage", "applovinmax"}));
    // Two networks but one priority: presage has none and leaves no gap. The positions in the two
    // lists therefore do not match, and one must not be used to index the other.
    EXPECT_EQ(ads.mediationPriorityList(), std::vector<float>{1.0f});
}

class OfferWalls : public AdsTest {
protected:
    // Installs the walls as custom free bonuses, each at the weight 25, with an offer wall up.
    PlatformAdvertisementManager& withWalls(const std::vector<std::string>& walls)
    {
        // For offertoro and ironsrc this builds {"offertoro": 25, "ironsrc": 25}, with a comma
        // before each name but the first. The bonus keys count from 1, and the class is "bonus_"
        // plus the wall's name. All of it is stored before the manager starts.
        std::string chances = "{";
        for (std::size_t i = 0; i < walls.size(); ++i) {
            config().setString("shop_bonus_" + std::to_string(i + 1),
                               "{\"type\":\"custom\", \"class\":\"bonus_" + walls[i] + "\"}");
            chances += (i > 0 ? ", \"" : "\"") + walls[i] + "\": 25";
            network(walls[i]).offerWall = true;
        }
        config().setString("chance_offers", chances + "}");
        PlatformAdvertisementManager& ads = startedManager();
        for (const std::string& wall : walls)
            EXPECT_TRUE(ads.initAd(wall));
        ads.onFocus();
        return ads;
    }
    int shown(const std::string& wall) { return countOf(network(wall).calls, "showOfferWall"); }
};

TEST_F(OfferWalls, FourWallsAtTwentyFiveComeOncePerCycle)
{
    const std::vector<std::string> walls{"offertoro", "ironsrc", "fyber", "adgatemedia"};
    PlatformAdvertisementManager& ads = withWalls(walls);
    for (const auto& [key, weight] : ads.getOfferWeights())
        EXPECT_EQ(weight.remaining, 1u) << weight.name;
    // Each wall has a quota of 1, so four draws use up all of them and show each wall once, in
    // whatever order the random source picks.
    for (int i = 0; i < 4; ++i)
        ads.showRandomOfferWall();
    for (const std::string& wall : walls)
        EXPECT_EQ(shown(wall), 1) << wall;
    for (const auto& [key, weight] : ads.offerWeights())
        EXPECT_EQ(weight.remaining, 0u) << weight.name;
}

// A quota of 0 from the new cycle stays 0 when drawn: an unsigned count must not wrap.
TEST_F(OfferWalls, TwoWallsGetNoQuotaYetAreDrawnAndNeverWrap)
{
    PlatformAdvertisementManager& ads = withWalls({"offertoro", "ironsrc"});
    const auto candidates = ads.getOfferWeights();
    ASSERT_EQ(candidates.size(), 2u);
    for (const auto& [key, weight] : candidates)
        EXPECT_EQ(weight.remaining, 0u);
    ads.showRandomOfferWall();
    // Either wall may be drawn, so the sum is checked and not one of them.
    EXPECT_EQ(shown("offertoro") + shown("ironsrc"), 1);
    for (const auto& [key, weight] : ads.offerWeights())
        EXPECT_EQ(weight.remaining, 0u) << weight.name;
    EXPECT_TRUE(ads.hasAnyOfferWall());
}

// The network has an offer wall up, but no custom bonus names it. It gets no weight, and without a
// weight it cannot be drawn.
TEST_F(OfferWalls, NoCustomBonusLeavesNoWall)
{
    PlatformAdvertisementManager& ads = startedManager();
    network("applovinmax").offerWall = true;
    ads.onFocus();
    EXPECT_TRUE(ads.offerWeights().empty());
    EXPECT_FALSE(ads.hasAnyOfferWall());
    ads.showRandomOfferWall();
    EXPECT_EQ(countOf(network("applovinmax").calls, "showOfferWall"), 0);
}

class Interstitials : public AdsTest {
protected:
    void SetUp() override
    {
        AdsTest::SetUp();
        config().setUInt("ad_enabled", 1);
    }
    // Adds to the count already reached, so a call with 9 and one with 1 make the ten that show an
    // interstitial.
    void failReactions(int n)
    {
        for (int i = 0; i < n; ++i)
            post("event_element_reaction_failed");
    }
    int shown() { return countOf(network("applovinmax").calls, "showInterstitial"); }
};

TEST_F(Interstitials, TenFailedReactionsShowOne)
{
    PlatformAdvertisementManager& ads = startedManager();
    network("applovinmax").interstitial = true;
    failReactions(9);
    EXPECT_EQ(shown(), 0);
    failReactions(1);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(ads.interstitialReactionCount(), 0u);
}

TEST_F(Interstitials, WithoutFillTheCountStaysAtTenAndTheNextEventTries)
{
    PlatformAdvertisementManager& ads = startedManager();
    // Two more than needed: the count stops at 10 instead of growing to 12. It is not reset
    // either, so a single further failure is enough once the network has filled.
    failReactions(12);
    EXPECT_EQ(ads.interstitialReactionCount(), 10u);
    EXPECT_EQ(shown(), 0);
    network("applovinmax").interstitial = true;
    failReactions(1);
    EXPECT_EQ(shown(), 1);
}

TEST_F(Interstitials, APurchaseStopsThemNowAndAfterARestart)
{
    PlatformAdvertisementManager& ads = startedManager();
    network("applovinmax").interstitial = true;
    failReactions(5);
    post("event_inapp_buy");
    // Together with the five before the purchase this would pass ten, so the missing interstitial
    // is due to the purchase and not to a low count.
    failReactions(10);
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(ads.updateAdsEnabled());
    EXPECT_EQ(config().getULong("enable_interstitial_reaction_failed"), 2u);

    // The restart: the configuration belongs to the application and outlives the manager, so the
    // stored 2 reaches the second one. The reference ads is invalid from here on.
    manager.reset();
    PlatformAdvertisementManager& again = startedManager();
    EXPECT_FALSE(again.interstitialsAllowed());
    failReactions(10);
    EXPECT_EQ(shown(), 0);
}

TEST_F(AdsTest, TheBannerStatisticGoesOutOnce)
{
    config().setUInt("ad_enabled", 1);
    PlatformAdvertisementManager& ads = startedManager();
    network("applovinmax").banner = true;
    EventRecorder stats({"event_ads_action_static"});
    ads.setBannerVisible(true);
    ads.setBannerVisible(false);
    ads.setBannerVisible(true);
    // The banner is shown twice, as the two calls to the network prove, but the statistic is sent
    // for the first time alone.
    EXPECT_EQ(stats.lines, std::vector<std::string>{"event_ads_action_static STAT_BANNER_ACTION applovinmax"});
    EXPECT_EQ(countOf(network("applovinmax").calls, "setBannerVisible 1"), 2);
}

TEST_F(AdsTest, TheHintDialogHidesTheBannerAndOtherDialogsShowIt)
{
    config().setUInt("ad_enabled", 1);
    startedManager();
    network("applovinmax").banner = true;
    Dialog hint("hint");
    hint.setDialogId("hint_dialog");
    Dialog other("other");
    other.setDialogId("options");
    for (auto [dialog, expected] : {std::pair{&hint, "setBannerVisible 0"}, std::pair{&other, "setBannerVisible 1"}}) {
        dispatchNamedEvent("e_dialog_show", dialog);
        EXPECT_EQ(network("applovinmax").calls.back(), expected) << dialog->getDialogId();
    }
    // Others that listen to dialogs still hear of them.
    EventRecorder later({"e_dialog_show"});
    dispatchNamedEvent("e_dialog_show", &other);
    EXPECT_EQ(later.lines.size(), 1u);
}

TEST_F(AdsTest, TheVideoAnswerIsKeptForThreeSeconds)
{
    PlatformAdvertisementManager& ads = startedManager();
    EXPECT_FALSE(ads.isVideoAvailable());
    network("applovinmax").video = true;
    // The first question stored a refusal. The fill goes unnoticed at 2999 milliseconds and is
    // seen at 3000, when the network is asked again.
    clock.advance(2999);
    EXPECT_FALSE(ads.isVideoAvailable());
    clock.advance(1);
    EXPECT_TRUE(ads.isVideoAvailable());
}

struct ReplyCase {
    const char* placement;
    AdScript::VideoEnd end;
    std::vector<std::string> events;
};

// Each requester hears its own reply once the scripted video has ended, and nothing when
// the video did not reward.
TEST_F(AdsTest, AFinishedVideoAnswersItsPlacement)
{
    // The events are listed in the order they must arrive: the requester's reply first, then
    // event_last_ad_show, which follows however the video ended. The chest is the requester here
    // that also hears of a failure; a hint closed early gets no reply of its own.
    const std::vector<ReplyCase> cases = {
        {"hint1", AdScript::VideoEnd::Reward, {"event_ad_hint_return hint1", "event_last_ad_show"}},
        {"hint1", AdScript::VideoEnd::Close, {"event_last_ad_show"}},
        {"glow:3", AdScript::VideoEnd::Reward, {"event_ad_glow_return glow:3", "event_last_ad_show"}},
        {"chest", AdScript::VideoEnd::Reward, {"event_ad_chest_result_ok", "event_last_ad_show"}},
        {"chest", AdScript::VideoEnd::Error, {"event_ad_chest_result_fail", "event_last_ad_show"}},
        {"factorBonus", AdScript::VideoEnd::Reward, {"event_ad_bonus_return", "event_last_ad_show"}},
        {"from_messageBox", AdScript::VideoEnd::Reward, {"event_ad_video_end from_messageBox", "event_last_ad_show"}},
        {"", AdScript::VideoEnd::Reward, {"event_last_ad_show"}},
    };
    PlatformAdvertisementManager& ads = startedManager();
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + " " + std::to_string(static_cast<int>(c.end)));
        // Filled again in each pass, because a video that ends in an error takes the fill away and
        // the next case would have nothing to show.
        network("applovinmax").video = true;
        network("applovinmax").videoEnd = c.end;
        EventRecorder replies({"event_ad_hint_return", "event_ad_glow_return", "event_ad_chest_result_ok",
                               "event_ad_chest_result_fail", "event_ad_bonus_return", "event_ad_video_end",
                               "event_last_ad_show"});
        EXPECT_TRUE(ads.showVideo(c.placement));
        EXPECT_EQ(replies.lines, c.events);
    }
    // After an error the network has no video until it fills again.
    network("applovinmax").videoEnd = AdScript::VideoEnd::Error;
    // True although the video ends in an error: the result tells that a video was started, not
    // that it was rewarded.
    EXPECT_TRUE(ads.showVideo("chest"));
    EXPECT_FALSE(network("applovinmax").video);
    EXPECT_FALSE(ads.showVideo("chest"));
}

TEST_F(AdsTest, NoFillShowsNothingAndRepliesNothing)
{
    PlatformAdvertisementManager& ads = startedManager();
    EventRecorder replies({"event_ad_hint_return", "event_last_ad_show", "event_ads_action_static"});
    post("event_ad_hint_clicked", "hint1");
    EXPECT_FALSE(ads.showVideo("hint1"));
    EXPECT_TRUE(replies.lines.empty());
}

TEST_F(AdsTest, APresenceRequestIsAnsweredWithinItsDispatch)
{
    startedManager();
    network("applovinmax").video = true;
    EventRecorder answers({"EVENT_AD_PRESENCE_RESPONSE"});
    // The manager writes its answer into this local object through the pointer sent with the
    // event. The answer has to be there when the dispatch returns, since the asker reads it right
    // after.
    AdPresenceQuery query{"hint1", false};
    EXPECT_TRUE(dispatchNamedEvent("EVENT_AD_PRESENCE_REQUEST", nullptr, &query));
    EXPECT_TRUE(query.available);
    EXPECT_EQ(answers.lines.size(), 1u);
}

struct OfferButtonCase {
    bool wall;
    bool video;
    std::vector<std::string> templates;
    int walls;
    int videos;
};

// The shop's offer button: both kinds let the player choose in a box, one kind shows at once.
TEST_F(AdsTest, TheOfferButtonChoosesBetweenWallAndVideo)
{
    const OfferButtonCase cases[] = {
        {true, true, {"message_box/message_box_tapjoy.xml"}, 0, 0},
        {true, false, {}, 1, 0},
        {false, true, {}, 0, 1},
        {false, false, {}, 0, 0},
    };
    PlatformAdvertisementManager& ads = startedManager();
    int checks = 0;
    ads.setPendingBonusCheck([&checks] { ++checks; });
    for (const OfferButtonCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.wall) + std::to_string(c.video));
        // A fresh script also drops the recorded calls, so the counts below belong to this case
        // alone.
        network("applovinmax") = AdScript{};
        network("applovinmax").offerWall = c.wall;
        network("applovinmax").video = c.video;
        goods.templates.clear();
        // Lets the video answer of the previous case expire; otherwise the second case would still
        // see the first one's video.
        clock.advance(3000);
        post("shop_tapjoy_button");
        EXPECT_EQ(goods.templates, c.templates);
        EXPECT_EQ(countOf(network("applovinmax").calls, "showOfferWall"), c.walls);
        EXPECT_EQ(countOf(network("applovinmax").calls, "showVideo "), c.videos);
    }
    // The check runs once per press, including the press that finds neither a wall nor a video.
    EXPECT_EQ(checks, 4);
}

TEST(VideoReplyMap, PlacementsOutsideTheRequestersGetNoReply)
{
    EXPECT_TRUE(videoReplyFor("timed", true).event.empty());
    EXPECT_TRUE(videoReplyFor("glow:3", false).event.empty());
    EXPECT_EQ(videoReplyFor("chest", false).event, "event_ad_chest_result_fail");
}

} // namespace
