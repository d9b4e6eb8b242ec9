// The two event routers: achievements and leaderboards to the game service, and game events
// to the app-event reports, each over a recording double.
#include "achievements/Achievement.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "goods/CommodityTypes.h"
#include "support/FakeDevice.h"
#include "support/FakeGameServices.h"
#include "support/RecordingFacebookEvents.h"
#include "support/RecordingGameSocialNetwork.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Reports = std::vector<std::string>;

// Holds the device, application and configuration that the routers read. Each test builds its own
// recording double as a local, and constructing it is enough for dispatched events to reach it.
// The checks then compare what the double recorded, right after each dispatch.
class SocialRoutersTest : public testing::Test {
protected:
    // The device is installed before the application is made, and the application becomes the
    // current instance before its configuration is created.
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
    }
    // The doubles are locals of the test body, so they are already gone when the application is
    // taken down here.
    void TearDown() override
    {
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }
    Config& config() { return *application->getConfig(); }

    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
};

TEST_F(SocialRoutersTest, OnlyDoneAchievementsReachTheService)
{
    testsupport::RecordingGameSocialNetwork network;
    const struct {
        bool done;
        std::size_t reported;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c : cases) {
        network.achievements.clear();
        Achievement medal;
        medal.openfeintid = "medal";
        // The percentage is passed on as it stands: a done achievement at 50 is reported at 50,
        // and the done flag alone decides whether it goes out.
        medal.percentComplete = 50.0F;
        medal.done = c.done;
        dispatchNamedEvent(kEventAchievement, nullptr, &medal);
        // Stops the test on a wrong count, since the first element is read after the loop.
        ASSERT_EQ(network.achievements.size(), c.reported) << c.done;
    }
    EXPECT_EQ(network.achievements[0].first, "medal");
    EXPECT_FLOAT_EQ(network.achievements[0].second, 50.0F);
    // No record at all: nothing.
    dispatchNamedEvent(kEventAchievement, nullptr);
    EXPECT_EQ(network.achievements.size(), 1u);
}

// Only the first entry of the list counts, so "ignored" has no effect. Names without a number pass
// through, and an empty list opens the default board, shown as an empty string.
TEST_F(SocialRoutersTest, LeaderboardsOpenByTheirNumbers)
{
    const struct {
        std::vector<std::string> list;
        const char* shown;
    } cases[] = {
        {{"bejoined"}, "500212"},
        {{"matchtrix", "ignored"}, "500202"},
        {{"weekly"}, "weekly"},
        {{}, ""},
    };
    testsupport::RecordingGameSocialNetwork network;
    for (const auto& c : cases) {
        // The rows are const, so the event gets a pointer to a copy it may modify.
        std::vector<std::string> list = c.list;
        dispatchNamedEvent(kEventGamecenterLeaderboardOpen, nullptr, &list);
        ASSERT_FALSE(network.leaderboards.empty());
        EXPECT_EQ(network.leaderboards.back(), c.shown);
    }
    // Without a parameter the default board opens.
    dispatchNamedEvent(kEventGamecenterLeaderboardOpen, nullptr);
    // Four rows and this last dispatch make five, so each event opened exactly one board.
    EXPECT_EQ(network.leaderboards.size(), 5u);
    EXPECT_EQ(network.leaderboards.back(), "");
}

TEST_F(SocialRoutersTest, ScoresNeedABoard)
{
    testsupport::RecordingGameSocialNetwork network;
    const struct {
        const char* name;
        std::size_t reported;
    } cases[] = {{"", 0}, {"500212", 1}};
    for (const auto& c : cases) {
        Json json;
        json.add("name", JsonType::String).setString(c.name);
        json.add("score", JsonType::Integer).setInt(4200);
        dispatchNamedEvent(kEventGamecenterReportScore, nullptr, &json);
        // The scores are not cleared between rows, so this is a running total: still 0 after the
        // empty name, then 1.
        EXPECT_EQ(network.scores.size(), c.reported) << c.name;
    }
    EXPECT_EQ(network.scores[0].first, 4200);
    EXPECT_EQ(network.scores[0].second, "500212");
}

// The screen count is a running total: the open event makes it 1, the connect with JSON makes it
// 2, and the connect without a parameter leaves it there and signs in instead.
TEST_F(SocialRoutersTest, ConnectShowsAchievementsOnlyForAJsonParameter)
{
    testsupport::RecordingGameSocialNetwork network;
    dispatchNamedEvent(kEventGamecenterOpen, nullptr);
    EXPECT_EQ(network.achievementScreens, 1);
    Json json;
    dispatchNamedEvent(kEventGamecenterConnect, nullptr, &json);
    EXPECT_EQ(network.achievementScreens, 2);
    dispatchNamedEvent(kEventGamecenterConnect, nullptr);
    EXPECT_EQ(network.achievementScreens, 2);
    // One sign-in over both connects, so the one with a JSON parameter did not sign in as well.
    EXPECT_EQ(network.signIns, 1);
}

// Each row sends one event and lists the full set of reports it may cause, so an empty list means
// that the event must stay silent.
TEST_F(SocialRoutersTest, EventsBecomeAppEventReports)
{
    // The price is looked up under "price_" plus the product id. In-app prices are reported
    // unchanged, 999 as 999, and a product without a stored price is reported with 0.
    config().setULong("price_mana3000", 999);
    testsupport::RecordingFacebookEvents events;
    Json purchase;
    purchase.add("id", JsonType::String).setString("mana3000");
    std::string clicked = "mana3000";
    std::string unknown = "unknown";
    // The click event carries a running count, and only the value 1 gives a report.
    std::uint64_t firstClick = 1;
    std::uint64_t secondClick = 2;
    // The connection event names its network by a plain character pointer, hence arrays and not
    // std::string objects.
    char facebook[] = "facebook";
    char twitter[] = "twitter";
    const struct {
        const char* name;
        // The lambdas capture the locals above by reference, so those must be declared before the
        // table and outlive the loop.
        std::function<void()> send;
        Reports reports;
    } cases[] = {
        {"tutorial", [] { dispatchNamedEvent(kEventTutorialComplete, nullptr); }, {"tutorial"}},
        {"purchase", [&] { dispatchNamedEvent(kEventInappBuy, nullptr, &purchase); }, {"purchase:mana3000:999"}},
        {"purchase without id", [] { dispatchNamedEvent(kEventInappBuy, nullptr); }, {"purchase::0"}},
        {"wishlist", [&] { dispatchNamedEvent(kEventInappClick, nullptr, &clicked); }, {"wishlist:mana3000:999"}},
        {"wishlist of no price",
         [&] { dispatchNamedEvent(kEventInappClick, nullptr, &unknown); },
         {"wishlist:unknown:0"}},
        {"wishlist without product", [] { dispatchNamedEvent(kEventInappClick, nullptr); }, {}},
        {"facebook connected",
         [&] { dispatchNamedEvent(kEventSocialNetConnectionSuccess, nullptr, facebook); },
         {"registration"}},
        {"twitter connected", [&] { dispatchNamedEvent(kEventSocialNetConnectionSuccess, nullptr, twitter); }, {}},
        {"first market click",
         [&] { dispatchNamedEvent(kEventFullMarketLinkClicked, nullptr, &firstClick); },
         {"search"}},
        {"second market click", [&] { dispatchNamedEvent(kEventFullMarketLinkClicked, nullptr, &secondClick); }, {}},
        {"ad mana", [] { dispatchNamedEvent(kEventAdManaCost, nullptr); }, {}},
        {"cart without good", [] { dispatchNamedEvent(kEventShopItemBuy, nullptr); }, {}},
    };
    for (const auto& c : cases) {
        events.reports.clear();
        c.send();
        EXPECT_EQ(events.reports, c.reports) << c.name;
    }
}

// A good's price is multiplied by 100 on its way to the report, so 150 becomes 15000, unlike the
// in-app prices, which go out as stored.
TEST_F(SocialRoutersTest, BoughtGoodsGoToTheCartAtTheirManaPrice)
{
    config().setULong("price_shop_hint1", 150);
    testsupport::RecordingFacebookEvents events;
    CommodityUndo hints;
    hints.getInfo().name = "hint1";
    // This field holds the configuration key of the price, not the amount.
    hints.getInfo().price = "price_shop_hint1";
    // Event parameters are read back as a type chosen by the reader, so the pointer is converted
    // to the base type before it is sent.
    ICommodity* good = &hints;
    dispatchNamedEvent(kEventShopItemBuy, nullptr, good);
    EXPECT_EQ(events.reports, Reports{"cart:hint1:15000"});
}

// The opened count is rounded up to the next ten, and each ten above the stored one is reported.
// From 10 with 25 opened the target is 30, so levels 20 and 30 go out and 30 is stored. The first
// ten is stored without a report: 0 with 11 opened gives only level 20.
TEST_F(SocialRoutersTest, ElementMilestonesGoInStepsOfTen)
{
    const struct {
        unsigned long stored;
        std::uint32_t opened;
        Reports reports;
        unsigned long storedAfter;
    } cases[] = {
        {0, 10, {}, 10},  {0, 11, {"level:20"}, 20},  {10, 25, {"level:20", "level:30"}, 30},
        {30, 30, {}, 30}, {20, 21, {"level:30"}, 30},
    };
    testsupport::FakeGameServices games;
    games.startGameName = "main";
    testsupport::RecordingFacebookEvents events;
    for (const auto& c : cases) {
        // Each row sets its own starting milestone, because the router overwrites this value and
        // the next row would otherwise continue from it.
        config().setULong("amount_facebook_element", c.stored);
        games.openedCount = c.opened;
        events.reports.clear();
        dispatchNamedEvent(kEventElementDiscovered, nullptr);
        EXPECT_EQ(events.reports, c.reports) << c.stored << " " << c.opened;
        // The milestone is saved even when nothing was reported: the first row moves it from 0 to
        // 10 in silence.
        EXPECT_EQ(config().getULong("amount_facebook_element"), c.storedAfter) << c.stored << " " << c.opened;
        // The elements must be counted for the start game's name set above.
        EXPECT_EQ(games.countedUpTo, "main");
    }
}

// Both launches report an activation, but the edition goes out only with the first one, which sets
// the configuration flag that holds it back later. Game type 16 appears as "f2p".
TEST_F(SocialRoutersTest, TheEditionIsReportedOncePerInstallation)
{
    device->gameType = 16;
    device->udid = "udid-1";
    testsupport::RecordingFacebookEvents events;
    dispatchNamedEvent(kEventApplicationLaunch, nullptr);
    // The outer parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(events.reports, (Reports{"activate", "custom:f2p:udid-1"}));
    EXPECT_EQ(config().getULong(cfg::kSocialNetFbIdDone), 1u);
    events.reports.clear();
    dispatchNamedEvent(kEventApplicationLaunch, nullptr);
    EXPECT_EQ(events.reports, Reports{"activate"});
}

// With another game id the flag must stay 0 as well, so that nothing is marked as sent when no
// edition was reported.
TEST_F(SocialRoutersTest, OtherGamesSendNoEdition)
{
    device->gameId = "OtherGame";
    testsupport::RecordingFacebookEvents events;
    dispatchNamedEvent(kEventApplicationLaunch, nullptr);
    EXPECT_EQ(events.reports, Reports{"activate"});
    EXPECT_EQ(config().getULong(cfg::kSocialNetFbIdDone), 0u);
}

// The type is matched as a whole number, not bit by bit: 48, which is 16 + 32, has a name of its
// own, while 3, which is 1 + 2, is unknown. The function is static, so no fixture is needed.
TEST(FacebookEditionTest, NamesFollowTheGameType)
{
    const struct {
        int type;
        const char* name;
    } cases[] = {{0, "debug"}, {1, "free"},   {2, "lite"},       {4, "paid"},    {8, "trial"},
                 {16, "f2p"},  {32, "blitz"}, {48, "freeblitz"}, {3, "unknown"}, {64, "unknown"}};
    for (const auto& c : cases)
        EXPECT_EQ(IFacebookEvents::editionName(c.type), c.name) << c.type;
}

} // namespace
