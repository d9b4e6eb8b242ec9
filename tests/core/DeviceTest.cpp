/*
 * Checks how a Device answers named queries, passes purchases, statistics, adverts and videos on,
 * and how the global device is replaced. ScriptedDevice turns the platform's answers into plain
 * fields, and the DeviceTest fixture connects it to FakeDeviceServices before each test, so a test
 * sets fields on either object and reads the effect through query or a direct call. The instance
 * tests work on the global device instead and reset it to null when done. The last tests call free
 * helper functions that need no device.
 */
#include "core/device/Device.h"

#include "support/DeviceQueries.h"
#include "support/FakeDevice.h"
#include "support/FakeDeviceServices.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// A device whose platform answers the tests set.
class ScriptedDevice : public testsupport::FakeDevice {
public:
    int typeId = 1;
    bool twitter = false;
    bool facebook = false;
    bool shareButton = false;
    bool remoteSupported = false;
    bool remoteEnabled = false;
    bool payments = false;
    std::string giftLink;
    std::string fullAppId;
    std::string reviewUrl;
    std::string marketLink;
    // Stays null in these tests, in line with the expected "false" for hasSocialNetwork.
    GameSocialNetwork* social = nullptr;
    // Counter raised by the destructor, or null when nobody counts. It lives outside the device
    // because the test reads it after the device is gone.
    int* destroyed = nullptr;

    ~ScriptedDevice() override
    {
        if (destroyed)
            ++*destroyed;
    }

    // Lets a test fill the tags that the getTags query reports.
    void tag(const std::string& name) { addTag(name); }

    int getDeviceTypeId() override { return typeId; }
    bool hasTwitterSupport() override { return twitter; }
    bool hasFacebookSupport() override { return facebook; }
    bool hasShareButton() override { return shareButton; }
    bool supportsRemoteNotifications() override { return remoteSupported; }
    // The query remoteNotificationState uses this answer only when supportsRemoteNotifications is
    // true; otherwise it reports "none".
    bool getRemoteNotificationTypes() override { return remoteEnabled; }
    bool canMakePayments() override { return payments; }
    std::string getGiftLink() override { return giftLink; }
    std::string getFullGameAppId() override { return fullAppId; }
    std::string getReviewUrl() override { return reviewUrl; }
    std::string getMarketLink() override { return marketLink; }
    GameSocialNetwork* getSocialNetwork() override { return social; }
};

// GoogleTest builds a new fixture for each test, so fields set on the device or the services in
// one test do not reach the next.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { device.setServices(&services); }

    ScriptedDevice device;
    // Declared after the device and therefore destroyed before it, so the device's destruction
    // must not reach for the services.
    testsupport::FakeDeviceServices services;
};

TEST_F(DeviceTest, DeviceTypeQueryNamesEachKindAndUnknownOtherwise)
{
    // The values 4 and -1 lie just outside the named kinds 1 to 3 and must read like 0.
    const struct {
        int typeId;
        const char* expected;
    } cases[] = {{0, "UNKNOWN"}, {1, "PC"}, {2, "TABLET"}, {3, "PHONE"}, {4, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const auto& c : cases) {
        device.typeId = c.typeId;
        EXPECT_EQ(device.query("getDeviceType"), c.expected) << "type " << c.typeId;
    }
}

TEST_F(DeviceTest, QueriesAnswerTextsAndBooleans)
{
    // fullAppId and reviewUrl are left empty on purpose of contrast: hasFullMarketLink and
    // canReview answer "false" below, while the filled giftLink goes with "true" for hasGiftLink.
    device.udid = "ABC";
    device.twitter = true;
    device.payments = true;
    device.giftLink = "https://gift";
    device.marketLink = "https://market";
    services.connectedNetworks = {"twitter"};
    services.languages = 3;
    services.gameOver = true;

    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"getUDID", "ABC"},
        {"getRevision", "2153c8f4e7"},
        {"getMarketLink", "https://market"},
        {"hasTwitterSupport", "true"},
        {"hasFacebookSupport", "false"},
        {"hasInApp", "true"},
        {"hasGiftLink", "true"},
        {"hasFullMarketLink", "false"},
        {"canReview", "false"},
        {"hasSocialNetwork", "false"},
        {"isTwitterConnected", "true"},
        {"isFacebookConnected", "false"},
        {"isGooglePlusConnected", "false"},
        {"isLootsieConnected", "false"},
        {"isDebugMode", "false"},
        {"hasVibrationSupport", "false"},
        {"languagesNumber", "3"},
        {"currGameIsOver", "true"},
        {"getTags", ""},
        {"getGameType", "DEBUG"},
        // Names are case-sensitive; unknown names answer nothing.
        {"getudid", ""},
        {"noSuchQuery", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(device.query(c.name), c.expected) << c.name;
}

TEST_F(DeviceTest, BooleanQueriesAnswerOnlyTrueOrFalse)
{
    // Every query except the texts, counts and the "1"/"0" one must answer "true" or "false".
    const auto& notBoolean = testsupport::kNonBooleanDeviceQueries;
    // The names come from the device itself, so a newly added query is checked here without a
    // change to the test. One that answers something other than a boolean has to be listed in
    // kNonBooleanDeviceQueries, or this loop fails.
    for (const std::string& name : device.queryNames()) {
        if (std::find(notBoolean.begin(), notBoolean.end(), name) != notBoolean.end())
            continue;
        const std::string answer = device.query(name);
        EXPECT_TRUE(answer == "true" || answer == "false") << name << " answered \"" << answer << "\"";
    }
}

TEST_F(DeviceTest, TagsAreJoinedInByteOrderEachFollowedByComma)
{
    device.tag("b");
    device.tag("a");
    device.tag("B");
    // Upper case sorts first because 'B' is byte 66 and 'a' is byte 97. The last tag also gets its
    // comma and blank, so the text ends in ", ".
    EXPECT_EQ(device.query("getTags"), "B, a, b, ");
}

TEST_F(DeviceTest, FactorsQueryAnswersDigitsWhileVideoQueryAnswersWords)
{
    services.adManagerExists = true;
    for (const bool ready : {true, false}) {
        services.videoAvailable = ready;
        EXPECT_EQ(device.query("hasFactorsEnable"), ready ? "1" : "0");
        EXPECT_EQ(device.query("hasVideoAvail"), ready ? "true" : "false");
    }
    // One bonus request for each hasFactorsEnable query, whether or not a video was ready. The two
    // hasVideoAvail queries add nothing, or the count would be 4.
    EXPECT_EQ(services.factorsBonusRequests, 2);
}

TEST_F(DeviceTest, RemoteNotificationStateIsNoneWithoutPushEvenWhenAllowed)
{
    // Support is decided first: without it the enabled flag makes no difference, so both
    // unsupported cases give "none" and not "false".
    const struct {
        bool supported;
        bool enabled;
        const char* expected;
    } cases[] = {{false, true, "none"}, {false, false, "none"}, {true, true, "true"}, {true, false, "false"}};
    for (const auto& c : cases) {
        device.remoteSupported = c.supported;
        device.remoteEnabled = c.enabled;
        EXPECT_EQ(device.query("remoteNotificationState"), c.expected);
    }
}

TEST_F(DeviceTest, QueriesThatNeedMissingServicesAnswerFalseOrZero)
{
    // Takes away the services that SetUp attached. The queries must then fall back to an answer of
    // their usual form: "false" for words, "0" for the count and for the digit query.
    device.setServices(nullptr);
    EXPECT_EQ(device.query("isFacebookConnected"), "false");
    EXPECT_EQ(device.query("currGameIsOver"), "false");
    EXPECT_EQ(device.query("isNoAdsInappVisible"), "false");
    EXPECT_EQ(device.query("languagesNumber"), "0");
    EXPECT_EQ(device.query("hasVideoAvail"), "false");
    EXPECT_EQ(device.query("hasFactorsEnable"), "0");
    EXPECT_EQ(device.query("hasDigitalStarEnabled"), "false");
}

TEST_F(DeviceTest, NeededAdsFollowTheConfiguredKind)
{
    // Without a manager the answer is false even when both kinds of advert are ready. With one,
    // "video" looks at the video alone and any other text at the offer wall alone: {true, "offer",
    // true, false} is false although a video is available.
    const struct {
        bool manager;
        const char* needed;
        bool video;
        bool offerWall;
        bool expected;
    } cases[] = {
        {false, "video", true, true, false}, {false, "", true, true, false},        {true, "video", true, false, true},
        {true, "video", false, true, false}, {true, "", false, true, true}, // empty reads as "offer"
        {true, "offer", true, false, false}, {true, "anything", false, true, true},
    };
    for (const auto& c : cases) {
        services.adManagerExists = c.manager;
        services.config["needed_ads"] = c.needed;
        services.videoAvailable = c.video;
        services.offerWallAvailable = c.offerWall;
        EXPECT_EQ(device.hasNeededAdsAvail(), c.expected) << c.manager << " " << c.needed;
    }
}

TEST_F(DeviceTest, AskAdvertisementManagerReachesTheManagerOnlyWhenItExists)
{
    // A request made while there is no manager is dropped, not kept for later: once the manager
    // exists, the log holds just the two calls that follow.
    device.askAdvertisementManager(true);
    EXPECT_TRUE(services.adsShown.empty());
    services.adManagerExists = true;
    device.askAdvertisementManager(true);
    device.askAdvertisementManager(false);
    EXPECT_EQ(services.adsShown, (std::vector<bool>{true, false}));
}

TEST_F(DeviceTest, AchievementSharingIsReadyWithAnyNetworkElseByShareButton)
{
    EXPECT_FALSE(device.isAchievementSharingReady());
    device.shareButton = true;
    EXPECT_TRUE(device.isAchievementSharingReady());
    // The button is taken away again so that Facebook support alone accounts for the next answer.
    device.shareButton = false;
    device.facebook = true;
    EXPECT_TRUE(device.isAchievementSharingReady());
}

// One recorded callback. The fields stand in the order of the callback's parameters, because the
// recorder fills them by position.
struct PurchaseCall {
    std::string id;
    std::string receipt;
    bool success;
    std::string error;
};

TEST_F(DeviceTest, ReportPurchaseResultPrefersTheGivenCallback)
{
    std::vector<PurchaseCall> given;
    std::vector<PurchaseCall> fallback;
    // The returned callback refers to the vector it writes to, so it may run only while that
    // vector exists. The device keeps the fallback callback beyond this test body, and no purchase
    // is reported after that.
    auto record = [](std::vector<PurchaseCall>& into) {
        return [&into](const std::string& id, const std::string& receipt, bool success, const std::string& error) {
            into.push_back({id, receipt, success, error});
        };
    };

    device.reportPurchaseResult("mana200", "r0", nullptr); // neither: nothing happens
    device.setPurchaseResultCallback(record(fallback));
    device.reportPurchaseResult("mana200", "r1", record(given));
    device.reportPurchaseResult("mana450", "r2", nullptr);

    // A callback passed with the call replaces the stored one for that call: "r1" reaches only the
    // given recorder, and "r2", sent without a callback, reaches only the fallback.
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].id, "mana200");
    EXPECT_EQ(given[0].receipt, "r1");
    // reportPurchaseResult is given no outcome by its caller; the callback sees success with an
    // empty error text.
    EXPECT_TRUE(given[0].success);
    EXPECT_EQ(given[0].error, "");
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback[0].id, "mana450");
    EXPECT_EQ(fallback[0].receipt, "r2");
}

TEST_F(DeviceTest, ForwardedStatisticsAreExactlyTheListedNames)
{
    const char* forwarded[] = {
        "STAT_PLAY_CLICK",          "STAT_TEASER_SKIP",       "STAT_TEASER_SHOWN",     "STAT_PLAY_IN_PLANET",
        "STAT_TUTORIAL_COMPLETE",   "STAT_ELEMENT_OPENED",    "STAT_HINT_USE",         "STAT_MANA_DEPLETED",
        "STAT_SHOP_ITEM_BUY",       "STAT_PLAY_EPISODE",      "STAT_PUZZLE_COMPLETE",  "STAT_QUEST_COMPLETE",
        "STAT_MAIN_COMPLETE",       "STAT_ELEMENT_OPENED_Q",  "STAT_ELEMENT_OPENED_P", "STAT_ADS_BUTTON_CALLBACK",
        "STAT_BANNER_ACTION",       "STAT_FAKE_OFFER_ACTION", "STAT_VIDEO_ACTION",     "STAT_NEEDED_FACTOR",
        "STAT_INTERSTITIAL_ACTION", "STAT_DIGITAL_OPEN",      "STAT_DIGITAL_DOWNLOAD"};
    for (const char* name : forwarded)
        EXPECT_TRUE(device.sendStatEvent(name, "1")) << name;
    // Near misses of listed names show that the whole name must match: other case, a trailing
    // blank and a longer suffix are each refused.
    for (const char* name : {"", "stat_play_click", "STAT_PLAY_CLICK ", "STAT_ELEMENT_OPENED_X", "STAT_OTHER"})
        EXPECT_FALSE(device.sendStatEvent(name, "1")) << name;
}

// Returns the animated flag as its result, so a true answer from the device can be traced back to
// the player.
class CountingPlayer : public Device::VideoPlayer {
public:
    bool playVideo(const std::string& file, VideoPlaybackDelegate*, bool animated) override
    {
        played.push_back(file);
        return animated;
    }
    std::vector<std::string> played;
};

TEST_F(DeviceTest, PlayVideoForwardsToThePlayerWhenSet)
{
    // With no player set the call fails quietly with false; the same arguments succeed once a
    // player is attached.
    EXPECT_FALSE(device.playVideo("intro.mp4", nullptr, true));
    // The fixture's device outlives this local player, so no video may be played on it after the
    // test body ends.
    CountingPlayer player;
    device.setVideoPlayer(&player);
    EXPECT_TRUE(device.playVideo("intro.mp4", nullptr, true));
    EXPECT_EQ(player.played, std::vector<std::string>{"intro.mp4"});
}

TEST(DeviceInstanceTest, SetInstanceDeletesThePreviousDevice)
{
    int firstDestroyed = 0;
    int secondDestroyed = 0;
    // Allocated with new because setInstance takes ownership and deletes the device when another
    // one, or null, takes its place.
    auto* first = new ScriptedDevice();
    first->destroyed = &firstDestroyed;
    Device::setInstance(first);
    EXPECT_EQ(Device::instance(), first);
    Device::setInstance(first); // the same device again is kept
    // Replacing a device with itself must not run the deletion, or the instance would point to a
    // destroyed object.
    EXPECT_EQ(firstDestroyed, 0);

    auto* second = new ScriptedDevice();
    second->destroyed = &secondDestroyed;
    Device::setInstance(second);
    EXPECT_EQ(firstDestroyed, 1);
    EXPECT_EQ(Device::instance(), second);

    Device::setInstance(nullptr);
    EXPECT_EQ(secondDestroyed, 1);
    EXPECT_EQ(Device::instance(), nullptr);
}

// Each part of the key between dots goes one dict deeper, and only a string at the end gives a
// text. "Market" ends on a dict and "Market.Linux.Appendix" on a missing key, so both give an
// empty text.
TEST(DeviceInstanceTest, LoadLinksReadsDottedKeysOfTheLinksList)
{
    auto& device = testsupport::FakeDevice::install();
    device.setFile("data/links.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>Market</key><dict>
    <key>Linux</key><dict><key>LinkToId</key><string>https://store.example/app/</string></dict>
  </dict>
  <key>All</key><dict><key>Linux</key><string>https://store.example/all</string></dict>
</dict></plist>)");
    EXPECT_EQ(device.loadLinks("Market.Linux.LinkToId"), "https://store.example/app/");
    EXPECT_EQ(device.loadLinks("All.Linux"), "https://store.example/all");
    EXPECT_EQ(device.loadLinks("Market.Linux.Appendix"), "");
    EXPECT_EQ(device.loadLinks("Market"), "");
    Device::setInstance(nullptr);
}

// Everything that is not a digit is skipped and the rest is read as one number, so "10x20" gives
// 1020, not 10. A number too large for the result stops at 2147483647, the largest 32-bit int, and
// a text without digits gives 0.
TEST(DeviceHelpersTest, ExtractNumberReadsAllDigitsInOrder)
{
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"mana200", 200},
                 {"a1b2", 12},
                 {"10x20", 1020},
                 {"mana_unlimited", 0},
                 {"", 0},
                 {"007", 7},
                 {"mana99999999999", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(extractNumber(c.text), c.expected) << c.text;
}

// Characters other than digits and points are skipped, so "$0.99" gives 0.99. What remains must
// form one number: "1.2.3" gives 0, not 1.2, and a lone point gives 0 too.
TEST(DeviceHelpersTest, ExtractRealReadsDigitsAndPoints)
{
    const struct {
        const char* text;
        double expected;
    } cases[] = {{"x1.25y", 1.25}, {"price 3", 3.0}, {"none", 0.0}, {".", 0.0}, {"1.2.3", 0.0}, {"$0.99", 0.99}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(extractReal(c.text), c.expected) << c.text;
}

TEST(DeviceHelpersTest, ProductInitialsAndGameTypeNames)
{
    // The index is the product number. The entries at 0 and 7 stand just outside the numbers that
    // have initials and must give an empty text.
    const char* initials[] = {"", "vo", "vs", "vn", "vt", "vm", "vg", ""};
    for (int number = 0; number <= 7; ++number)
        EXPECT_EQ(productInitials(number), initials[number]) << number;
    EXPECT_EQ(productInitials(-1), "");

    // The single kinds are powers of two or 0, and the last value is the sum 16 + 32 with a name
    // of its own. Other sums have none: 3, which is 1 + 2, gives an empty name below.
    const struct {
        int value;
        const char* name;
    } types[] = {{0, "DEBUG"}, {1, "FREE"}, {2, "LITE"},   {4, "PAID"},
                 {8, "TRIAL"}, {16, "F2P"}, {32, "BLITZ"}, {48, "FREEBLITZ"}};
    for (const auto& t : types) {
        EXPECT_EQ(gameTypeName(t.value), t.name);
        EXPECT_EQ(gameTypeFromName(t.name), t.value);
    }
    EXPECT_EQ(gameTypeFromName("freeBlitz"), 48);
    // An unknown name gives 0, which is also the value of "DEBUG", so a caller cannot tell the two
    // apart by the result.
    EXPECT_EQ(gameTypeFromName("premium"), 0);
    EXPECT_EQ(gameTypeName(3), "");
}

} // namespace
