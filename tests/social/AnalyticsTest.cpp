// The analytics and attribution wrappers over a recording double: silent without their keys,
// and what each one sends with them.
#include "../game/GamePlayFixture.h"

#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "social/analytics/AppMetricaReporter.h"
#include "social/analytics/AppsFlyerTracker.h"
#include "social/analytics/FacebookEventsReporter.h"
#include "social/analytics/GameAnalyticsReporter.h"
#include "social/analytics/KochavaTracker.h"
#include "support/RecordingAnalytics.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Calls = std::vector<std::string>;

// Bundle entries for the five wrappers, used as withKeys' default. The values come back in the
// recorded calls, so an expectation such as "kochava.start kochava-key" also proves which entry
// was read.
const std::map<std::string, std::string> kAllKeys = {
    {"CFBundleIdentifier", "org.example.game"},
    {"CFBundleShortVersionString", "1.2.3"},
    {"AppsFlyer.devKey", "af-key"},
    {"KochavaKey", "kochava-key"},
    {"YandexMetrica.ApiKey", "metrica-key"},
    {"GameAnalytics.gameKey", "ga-key"},
    {"GameAnalytics.gameSecret", "ga-secret"},
    {"FacebookAppID", "1234"},
};

class AnalyticsTest : public gameplay::GamePlayTest {
protected:
    // Replaces the whole bundle instead of adding to it: a test that passes one entry leaves all
    // the others absent. Each test calls it before it builds a wrapper.
    void withKeys(std::map<std::string, std::string> keys = kAllKeys) { device->bundle = std::move(keys); }

    testsupport::RecordingAnalytics analytics;
};

TEST_F(AnalyticsTest, WithoutKeysNothingIsSent)
{
    // The version alone is left in the bundle, so init() can still give the build, and the clear
    // further down takes that call out of the check.
    withKeys({{"CFBundleShortVersionString", "1.2.3"}});
    AppsFlyerTracker appsFlyer(analytics);
    KochavaTracker kochava(analytics);
    AppMetricaReporter metrica(analytics);
    GameAnalyticsReporter gameAnalytics(analytics);
    FacebookEventsReporter facebook(analytics);
    appsFlyer.setup();
    kochava.start();
    metrica.setup(true, &kochava);
    gameAnalytics.init();
    analytics.calls.clear(); // the build version is given in any case
    appsFlyer.logEvent("STAT_HINT_USE", "5");
    gameAnalytics.logDesignEvent("STAT_HINT_USE", "5");
    gameAnalytics.logPurchase("mana3000", "");
    // With a key this event becomes "hint_button_pressed" (see MetricaReportsHintsPlanetAndAds);
    // here it must reach no service.
    dispatchNamedEvent("use_hint_1", nullptr);
    facebook.logTutorialCompleted();
    facebook.activateApp();
    EXPECT_THAT(analytics.calls, IsEmpty());
    EXPECT_FALSE(metrica.active());
}

TEST_F(AnalyticsTest, GameAnalyticsDesignIdsAndPurchases)
{
    withKeys();
    GameAnalyticsReporter reporter(analytics);
    reporter.init();
    // ElementsAre checks the order too: GameAnalytics wants the build configured before it is
    // initialized.
    EXPECT_THAT(analytics.calls, ElementsAre("ga.build 1.2.3", "ga.init ga-key ga-secret"));
    // A value goes last in the id, as in Zandrel:STAT_HINT_USE:5. Without one the id takes the
    // "Events" group instead, and without a name nothing is sent.
    const struct {
        const char* name;
        const char* value;
        Calls expected;
    } designs[] = {
        {"STAT_HINT_USE", "5", {"ga.design Zandrel:STAT_HINT_USE:5"}},
        {"STAT_HINT_USE", "", {"ga.design Zandrel:Events:STAT_HINT_USE"}},
        {"", "5", {}},
    };
    for (const auto& c : designs) {
        analytics.calls.clear();
        reporter.logDesignEvent(c.name, c.value);
        EXPECT_EQ(analytics.calls, c.expected) << c.name << ":" << c.value;
    }
    // Amounts are whole cents, so 999 stands for 9.99 USD. A product the reporter has no price for
    // sends nothing at all, not a purchase of zero.
    const struct {
        const char* product;
        Calls expected;
    } purchases[] = {
        {"mana3000", {"ga.business USD 999 InApp mana3000 shop_money []"}},
        {"mana_unlimited", {"ga.business USD 9999 InApp mana_unlimited shop_money []"}},
        {"inappstarterkit", {"ga.business USD 399 InApp inappstarterkit shop_money []"}},
        {"mana_unknown", {}},
    };
    for (const auto& c : purchases) {
        analytics.calls.clear();
        reporter.logPurchase(c.product, "");
        EXPECT_EQ(analytics.calls, c.expected) << c.product;
    }
}

// A key without its secret leaves the reporter uninitialized and its design events unsent. The
// build is still given, and since this bundle has no version entry the recorded call ends right
// after its space.
TEST_F(AnalyticsTest, GameAnalyticsNeedsBothKeyAndSecret)
{
    withKeys({{"GameAnalytics.gameKey", "ga-key"}});
    GameAnalyticsReporter reporter(analytics);
    reporter.init();
    reporter.logDesignEvent("STAT_HINT_USE", "5");
    EXPECT_THAT(analytics.calls, ElementsAre("ga.build "));
}

TEST_F(AnalyticsTest, AppsFlyerParametersMapTheValueToValue)
{
    withKeys();
    AppsFlyerTracker tracker(analytics);
    tracker.setup();
    // The value passed in becomes the parameter's name and the word "value" its content: 5 is sent
    // as 5=value. Without a value the event goes out bare, and without a name it does not go at
    // all.
    const struct {
        const char* name;
        const char* value;
        Calls expected;
    } cases[] = {
        {"STAT_HINT_USE", "5", {"appsflyer.event STAT_HINT_USE 5=value"}},
        {"STAT_HINT_USE", "", {"appsflyer.event STAT_HINT_USE"}},
        {"", "5", {}},
    };
    for (const auto& c : cases) {
        analytics.calls.clear();
        tracker.logEvent(c.name, c.value);
        EXPECT_EQ(analytics.calls, c.expected) << c.name << ":" << c.value;
    }
    analytics.calls.clear();
    // Purchases are not sent through this wrapper even when its key is set.
    tracker.logPurchase("mana3000", "");
    EXPECT_THAT(analytics.calls, IsEmpty());
}

TEST_F(AnalyticsTest, FirstRunSetsTheProfileBeforeFirstLaunch)
{
    withKeys();
    // The calls are compared in order. The profile carries Kochava's device id and must be set
    // before first_launch is sent, and a later run differs by activating as "update" and leaving
    // that event out.
    const struct {
        bool firstRun;
        Calls expected;
    } cases[] = {
        {true,
         {"kochava.start kochava-key", "metrica.activate metrica-key new", "metrica.profile kochava-device",
          "metrica.event first_launch"}},
        {false, {"kochava.start kochava-key", "metrica.activate metrica-key update", "metrica.profile kochava-device"}},
    };
    for (const auto& c : cases) {
        analytics.calls.clear();
        // Both are built anew in each round, the tracker first: locals die in reverse order, so
        // the reporter goes before the tracker whose address it was given.
        KochavaTracker kochava(analytics);
        kochava.start();
        AppMetricaReporter metrica(analytics);
        metrica.setup(c.firstRun, &kochava);
        EXPECT_EQ(analytics.calls, c.expected) << c.firstRun;
    }
}

TEST_F(AnalyticsTest, MetricaReportsHintsPlanetAndAds)
{
    withKeys();
    AppMetricaReporter metrica(analytics);
    metrica.setup(false, nullptr);
    analytics.calls.clear();
    for (const char* hint : {"use_hint_1", "use_hint_2", "use_hint_3"})
        dispatchNamedEvent(hint, nullptr);
    // Only the "start" command counts as wanting the planet. The "stop" is dispatched first and
    // must leave no trace, so user_want_planet appears once in the expected calls.
    Json start(R"({"cmd":"start"})");
    Json other(R"({"cmd":"stop"})");
    dispatchNamedEvent("e_show_planet_cinema", nullptr, &other);
    dispatchNamedEvent("e_show_planet_cinema", nullptr, &start);
    // The name of the event to send travels as the second argument of the dispatch.
    char adsEvent[] = "ads_video_finished";
    dispatchNamedEvent("ym_event_ads_stat", adsEvent);
    // A 1 passed as the third argument adds video_watched after the named event, so the two
    // dispatches make three calls.
    std::int32_t shown = 1;
    dispatchNamedEvent("ym_event_ads_stat", adsEvent, &shown);
    EXPECT_THAT(analytics.calls, ElementsAre("metrica.event hint_button_pressed", "metrica.event hint_button_pressed",
                                             "metrica.event hint_button_pressed", "metrica.event user_want_planet",
                                             "metrica.event ads_video_finished", "metrica.event ads_video_finished",
                                             "metrica.event video_watched"));
    // The failure text has its own name for a hint, "hint_used", while the event itself is
    // hint_button_pressed. For video_watched the two agree.
    EXPECT_EQ(analytics.failures[0], "yandex metrica failed to send event hint_used");
    EXPECT_EQ(analytics.failures.back(), "yandex metrica failed to send event video_watched");
}

TEST_F(AnalyticsTest, NewElementsAndEveryFifthCountFromFifteen)
{
    withKeys();
    AppMetricaReporter metrica(analytics);
    metrica.setup(false, nullptr);
    startGame();
    services.currentGame = game.get();
    // From fifteen on, each multiple of five adds an element_opened_N event: 15 and 20 do, 14 is
    // no multiple, and 10 is one but lies below fifteen.
    const struct {
        std::uint32_t count;
        Calls expected;
    } cases[] = {
        {20, {"metrica.event new_element_opened count=20 name=Steam", "metrica.event element_opened_20"}},
        {15, {"metrica.event new_element_opened count=15 name=Steam", "metrica.event element_opened_15"}},
        {14, {"metrica.event new_element_opened count=14 name=Steam"}},
        {10, {"metrica.event new_element_opened count=10 name=Steam"}},
    };
    for (const auto& c : cases) {
        // A fresh game for each count, so that Steam is new again when Fire meets Water.
        startGame();
        // services keeps a plain pointer, which has to follow the game that startGame() has just
        // made.
        services.currentGame = game.get();
        // The reported count is the one services gives, so it can be set by hand without opening
        // that many elements.
        services.openedCount = c.count;
        analytics.calls.clear();
        game->tryReaction(ReactionSource("Fire", "Water"));
        EXPECT_EQ(analytics.calls, c.expected) << c.count;
    }
}

TEST_F(AnalyticsTest, AppEvents)
{
    withKeys();
    FacebookEventsReporter facebook(analytics);
    facebook.logTutorialCompleted();
    facebook.logPurchase("mana3000", 9.99f);
    facebook.logAddToWishlist("mana1000", 4.0f);
    facebook.logRegistrationCompleted();
    facebook.logAddToCart("hint", 25.0f);
    facebook.logContentView("main_game_1", "Steam", 450);
    facebook.logSearch();
    facebook.logLevelAchieved(40);
    facebook.activateApp();
    facebook.logCustomEvent("app_launch", "player");
    // A purchase has a call of its own, fb.purchase, while the rest are named events. Two sums are
    // worked out by the reporter and not passed through: a content view of 450 gives 2 and a level
    // of 40 gives 10. The content id joins its two parts with a colon.
    EXPECT_THAT(analytics.calls,
                ElementsAre("fb.event fb_mobile_tutorial_completion", "fb.purchase 9.99 [] fb_content_id=mana3000",
                            "fb.event fb_mobile_add_to_wishlist sum=4 fb_content_id=mana1000",
                            "fb.event fb_mobile_complete_registration",
                            "fb.event fb_mobile_add_to_cart sum=25 fb_content_id=hint",
                            "fb.event fb_mobile_content_view sum=2 fb_content_id=main_game_1:Steam",
                            "fb.event fb_mobile_search",
                            "fb.event fb_mobile_level_achieved sum=10 fb_content_id=40 elements", "fb.activate",
                            "fb.event app_launch user=player"));
}

} // namespace
