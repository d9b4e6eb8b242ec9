/*
 * Checks an Application from outside, with the device and the services replaced by recording
 * fakes. The fixture installs a device and an Application as the global instances before a test
 * and removes them afterwards. A test then calls the Application directly or dispatches an event,
 * and compares what reached the fakes: files, tickets, opened pages, and service calls in their
 * order. Tests that read the configuration call createConfig first, since the Application has no
 * store before that. Services stay registered by pointer, so a test can change their answers
 * between two calls.
 */
#include "core/app/Application.h"

#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/config/ServerConfigCheck.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/events/ZEvent.h"
#include "core/json/Json.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "core/time/Clock.h"
#include "support/FakeApplicationServices.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

using testsupport::FakeApplicationServices;
using testsupport::FakeDevice;

namespace {

// Records the purchase tickets the Application hands over.
class TicketDevice : public FakeDevice {
public:
    // One submitTicket call, copied by value so that it can be compared after the event and its
    // parameters are gone.
    struct Ticket {
        std::string productId;
        std::string formattedPrice;
        std::string ticket;
        double price = 0;
    };
    std::vector<Ticket> tickets;
    // Of the product only the id is kept. The price arrives both as text and as a number, and both
    // are stored so that a test can see "$1.99" turn into 1.99.
    void submitTicket(const InAppItem& product, const std::string& formattedPrice, const std::string& ticket,
                      double price) override
    {
        tickets.push_back({product.id, formattedPrice, ticket, price});
    }
};

// Records the events it hears, with their senders and string parameters.
class Recorder : public EventListener {
public:
    // Listens to one event name, so the size of heard is the count of that event alone. Create the
    // recorder before the action under test, or it is not yet listening when the event goes out.
    explicit Recorder(const std::string& name) { listen(name); }
    // The sender is kept as a bare address for comparing identity; it is not dereferenced.
    struct Heard {
        void* sender;
        std::string text;
    };
    std::vector<Heard> heard;
    bool processEvent(Event* event) override
    {
        // An event whose parameter is not a string, or that has none, is recorded with an empty
        // text. The pointer is tested before it is dereferenced, so such events do not crash the
        // recorder.
        heard.push_back(
            {event->sender, event->paramAs<std::string>() ? *event->paramAs<std::string>() : std::string()});
        return false;
    }
};

// Members are destroyed in reverse order of declaration, so app goes before services, which it
// points to. Keep services declared ahead of app.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = new TicketDevice();
        Device::setInstance(device);
        app.setServices(&services);
        // These two folders are the prefixes of the expected paths below. No cache folder is set
        // here, and the cachePath case in PathRules depends on that.
        app.setResourceFolder("/app");
        app.setDocumentsFolder("/var/docs");
        Application::setInstance(&app);
    }
    // Runs before the fixture's members are destroyed, so the global pointers are cleared while
    // app still exists.
    void TearDown() override
    {
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    // Reads a file of the fake device. An absent path gives "<missing>" instead of an empty text,
    // so a file that was not written cannot pass for an empty one, and a search in it simply finds
    // nothing.
    std::string file(const std::string& path) const
    {
        auto it = device->files().find(path);
        return it != device->files().end() ? it->second : "<missing>";
    }

    TicketDevice* device = nullptr;
    FakeApplicationServices services;
    Application app;
};

TEST_F(ApplicationTest, FolderSettersDropTrailingSlashes)
{
    struct Case {
        const char* given;
        const char* stored;
    };
    // All slashes at the end go, not just one: "/var/docs//" loses two, and "/" alone becomes
    // empty. A path without any is stored unchanged.
    const Case cases[] = {{"/var/docs//", "/var/docs"}, {"/var/docs", "/var/docs"}, {"/", ""}, {"", ""}};
    for (const auto& c : cases) {
        app.setDocumentsFolder(c.given);
        app.setResourceFolder(c.given);
        EXPECT_EQ(app.getDocumentsFolder(), c.stored) << c.given;
        EXPECT_EQ(app.getResourceFolder(), c.stored) << c.given;
    }
    // The cache folder keeps its slash as given, unlike the other two. The doubled slash is
    // avoided when the path is joined, as the end of PathRules shows.
    app.setCacheFolder("/var/cache/");
    EXPECT_EQ(app.getCacheFolder(), "/var/cache/");
}

TEST_F(ApplicationTest, PathRules)
{
    // Sets 0 and 1 have a folder, set 2 has none. That gives one table row for a set without a
    // directory, where the whole path must come back empty rather than with a gap in it.
    services.imageDirectories = {{0, "1024x768"}, {1, "2048x1536"}};
    app.setAspectFolder("1024x768");
    struct Case {
        std::string got;
        std::string expected;
    };
    // A separator is added only when the name does not begin with one: "data/config.txt" gets a
    // slash, while "/data/config.txt" and "\data" are appended as they stand. An empty name gives
    // the bare folder. Leaving out the set index gives the same folder as index 0. The paths are
    // computed while this array is built, so the aspect folder and the image directories have to
    // be set before it.
    const Case cases[] = {
        {app.documentsPath("/save.xml"), "/var/docs/save.xml"},
        {app.documentsPath("save.xml"), "/var/docs/save.xml"},
        {app.cachePath("feature.xml"), "/var/docs/feature.xml"},
        {app.resourcePath("data/config.txt"), "/app/data/config.txt"},
        {app.resourcePath("/data/config.txt"), "/app/data/config.txt"},
        {app.resourcePath("\\data"), "/app\\data"},
        {app.resourcePath(""), "/app"},
        {app.imageSetPath("elements/elements.xml", 0), "/app/resolution/1024x768/elements/elements.xml"},
        {app.imageSetPath("fontconfig.xml"), "/app/resolution/1024x768/fontconfig.xml"},
        {app.imageSetPath("/fontconfig.xml", 1), "/app/resolution/2048x1536/fontconfig.xml"},
        {app.imageSetPath("x.png", 2), ""},
        {app.aspectPath("layouts.xml"), "/app/aspect/1024x768/layouts.xml"},
        {app.userConfigPath(), "/var/docs/config.txt"},
        {app.getFileName("game_file"), "/app/data/vimble_yorn.xml"},
        {app.getFileName("element_images_file"), "/app/resolution/1024x768/elements/elements.xml"},
        {app.getFileName("other"), ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;

    // Set only after the table, because the cachePath row there expects the documents folder as
    // the fallback. Here "/var/cache/" and "/feature.xml" both bring a slash, and the result has
    // one.
    app.setCacheFolder("/var/cache/");
    EXPECT_EQ(app.cachePath("/feature.xml"), "/var/cache/feature.xml");
}

TEST_F(ApplicationTest, ImageSetPathIsEmptyWithoutAnImageManager)
{
    // The directory name of an image set comes from the services, so without them no path can be
    // built. The element_images_file name depends on the same lookup and is empty too.
    app.setServices(nullptr);
    EXPECT_EQ(app.imageSetPath("elements/elements.xml"), "");
    EXPECT_EQ(app.getFileName("element_images_file"), "");
}

// The portrait set holds few pictures of its own: the splash's loading bar and the mascot's
// atlas come from the first set after it that has them.
TEST_F(ApplicationTest, FoundImageSetPathTakesTheFirstSetHoldingTheFile)
{
    // The files are spread so that order matters: loading_bar.png lies in sets 1 and 2, and set 1
    // must win, while small_only.png lies in the last set alone, so the search has to reach the
    // end.
    services.imageDirectories = {{0, "768x1024"}, {1, "1024x768"}, {2, "512x384"}};
    device->setFile("/app/resolution/768x1024/own.png", "x");
    device->setFile("/app/resolution/1024x768/loading_bar.png", "x");
    device->setFile("/app/resolution/512x384/loading_bar.png", "x");
    device->setFile("/app/resolution/512x384/small_only.png", "x");
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"own.png", "/app/resolution/768x1024/own.png"},
        {"loading_bar.png", "/app/resolution/1024x768/loading_bar.png"},
        {"small_only.png", "/app/resolution/512x384/small_only.png"},
        // Nowhere: the first set, where the error says it was looked for.
        {"missing.png", "/app/resolution/768x1024/missing.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app.foundImageSetPath(c.name), c.expected) << c.name;

    // Without services there is not even a first set to fall back on, so the answer is empty
    // instead of a path for an error message.
    app.setServices(nullptr);
    EXPECT_EQ(app.foundImageSetPath("loading_bar.png"), "");
}

TEST_F(ApplicationTest, NotificationPayloads)
{
    using Payload = Application::NotificationPayload;
    struct Case {
        const char* text;
        std::optional<Payload> expected;
    };
    // The rows fix the order of preference: number wins over n, so "3" beside "9" gives 3, and
    // params wins over p. Numbers may come as JSON strings, and one that does not read as a
    // number, such as "x", gives 0. A numeric id is turned into text, 5 into "5", but a null or
    // absent id rejects the whole payload.
    const Case cases[] = {
        {R"({"vimble":{"id":"bonus","n":"7"}})", Payload{"bonus", 7, ""}},
        {R"({"vimble":{"id":"bonus","number":"x"}})", Payload{"bonus", 0, ""}},
        {R"({"vimble":{"id":"news","number":12}})", Payload{"news", 12, ""}},
        {R"({"vimble":{"id":"news","number":"3","n":"9"}})", Payload{"news", 3, ""}},
        {R"({"vimble":{"id":5}})", Payload{"5", 0, ""}},
        {R"({"vimble":{"id":"a","params":{"k":1}}})", Payload{"a", 0, R"({"k":1})"}},
        {R"({"vimble":{"id":"a","p":{"m":"hi"}}})", Payload{"a", 0, R"({"m":"hi"})"}},
        {R"({"vimble":{"id":"a","params":{"k":1},"p":{"m":2}}})", Payload{"a", 0, R"({"k":1})"}},
        {R"({"aps":{"alert":"x"}})", std::nullopt},
        {R"({"vimble":null})", std::nullopt},
        {R"({"vimble":{"number":1}})", std::nullopt},
        {R"({"vimble":{"id":null}})", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = Application::parseNotificationPayload(c.text);
        // This has to be the fatal form of the check: the code below tests only parsed and then
        // dereferences both optionals.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->id, c.expected->id) << c.text;
        EXPECT_EQ(parsed->number, c.expected->number) << c.text;
        // Written back as one line of JSON, in the writer's compact form.
        EXPECT_EQ(parsed->params.find('\n'), std::string::npos) << c.text;
        // Compared ahead of the contents, because only texts that are not empty are parsed as Json
        // below.
        EXPECT_EQ(parsed->params.empty(), c.expected->params.empty()) << c.text;
        if (!parsed->params.empty()) {
            // Both sides are parsed and written again by the same writer, so spacing in the
            // expected text does not matter.
            EXPECT_EQ(Json(parsed->params).root().write(), Json(c.expected->params).root().write()) << c.text;
        }
    }
}

TEST_F(ApplicationTest, LaunchPayloadWaitsForTheNotificationManager)
{
    EXPECT_EQ(app.getLaunchSource(), Application::LaunchSource::None);
    // While the notification manager is unavailable the payload is held as raw text instead of
    // being launched. There is one slot, so "second" replaces "first".
    app.queueUrl(R"({"vimble":{"id":"first"}})");
    app.queueUrl(R"({"vimble":{"id":"second"}})");
    EXPECT_EQ(app.getLaunchSource(), Application::LaunchSource::PushNotification);
    EXPECT_EQ(app.getPendingLaunchPayload(), R"({"vimble":{"id":"second"}})");
    EXPECT_TRUE(services.launched.empty());

    // From here queueUrl parses the text and passes it on during the call. The text "broken"
    // yields no payload and is dropped, which leaves one launch for the two calls.
    services.remoteNotifications = true;
    app.queueUrl(R"({"vimble":{"id":"now","n":"2","p":{"x":1}}})");
    app.queueUrl("broken");
    ASSERT_EQ(services.launched.size(), 1u);
    EXPECT_EQ(services.launched[0].id, "now");
    EXPECT_EQ(services.launched[0].number, 2u);
    EXPECT_EQ(Json(services.launched[0].params).get("x").asInt(), 1);

    // The local mark replaces the launch source left by the payloads above, and clearing brings it
    // back to None.
    app.setLaunchedByNotification();
    EXPECT_EQ(app.getLaunchSource(), Application::LaunchSource::LocalNotification);
    app.clearLaunchSource();
    EXPECT_EQ(app.getLaunchSource(), Application::LaunchSource::None);
}

TEST_F(ApplicationTest, ReceivedPayloadsNeedTheNotificationManager)
{
    // Unlike queueUrl, handleUrl does not keep a payload for later: "dropped" comes too early and
    // is still absent once the manager is there. The third payload is ignored because it has no
    // "vimble" object.
    app.handleUrl(R"({"vimble":{"id":"dropped"}})");
    services.remoteNotifications = true;
    app.handleUrl(R"({"vimble":{"id":"kept","number":4}})");
    app.handleUrl(R"({"other":{"id":"x"}})");
    ASSERT_EQ(services.received.size(), 1u);
    EXPECT_EQ(services.received[0], (FakeApplicationServices::Notification{"kept", 4, ""}));
    // A payload handled this way does not count as the reason for the launch, so the source stays
    // None.
    EXPECT_EQ(app.getLaunchSource(), Application::LaunchSource::None);
}

TEST_F(ApplicationTest, PurchaseEventSubmitsTheTicket)
{
    app.createConfig();
    // The numeric price of a ticket is derived from the formatted one, so the two products use
    // different currency prefixes: "$1.99" must give 1.99 and "US$ 4.99" must give 4.99.
    services.products["mana200"] = {"mana200", "$1.99", "200 mana"};
    services.products["inappStarterKit"] = {"inappStarterKit", "US$ 4.99", "kit"};

    // Here the parameter is a string holding JSON. The ticket in it is base64 and is submitted
    // decoded, as exactly the seven characters of "receipt" with no zero bytes behind them.
    ZEvent bought(kEventInappBuy, nullptr, R"({"id":"mana200","ticket":"cmVjZWlwdA=="})");
    EXPECT_FALSE(dispatchEvent(&bought));
    ASSERT_EQ(device->tickets.size(), 1u);
    EXPECT_EQ(device->tickets[0].productId, "mana200");
    EXPECT_EQ(device->tickets[0].formattedPrice, "$1.99");
    EXPECT_EQ(device->tickets[0].ticket, "receipt");
    EXPECT_DOUBLE_EQ(device->tickets[0].price, 1.99);
    EXPECT_FALSE(app.getConfig()->getBool(cfg::kInappMade));

    // Code sends the parameter as a plain Json document.
    Json kit(R"({"id":"inappStarterKit"})");
    // The starter kit is also marked as bought through the services, once. It has no "ticket"
    // field, yet a ticket is still submitted, with an empty text.
    dispatchNamedEvent(kEventInappBuy, nullptr, &kit);
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "markStarterKitBought"), 1);
    ASSERT_EQ(device->tickets.size(), 2u);
    EXPECT_EQ(device->tickets[1].ticket, "");
    EXPECT_DOUBLE_EQ(device->tickets[1].price, 4.99);

    // An id the services do not know, an empty text and a null parameter must all be ignored
    // without a crash. The count stays at the 2 reached above.
    ZEvent unknown(kEventInappBuy, nullptr, R"({"id":"unknown","ticket":"eA=="})");
    ZEvent empty(kEventInappBuy, nullptr, "");
    dispatchEvent(&unknown);
    dispatchEvent(&empty);
    dispatchNamedEvent(kEventInappBuy, nullptr, nullptr);
    EXPECT_EQ(device->tickets.size(), 2u);
}

TEST_F(ApplicationTest, OtherSubscribedEventsAreIgnored)
{
    app.createConfig();
    // Declared with plain auto, so this is a copy that later changes to the store cannot touch.
    // Comparing the whole set catches a change to a key this test does not name.
    const auto before = app.getConfig()->storedValues();
    for (const char* name :
         {kSystemAspectChangedEvent, kSystemAspectChangingEvent, kEventReturnToGameFromReaction, "splash_finish"}) {
        ZEvent event(name, nullptr, R"({"id":"inappStarterKit"})");
        EXPECT_FALSE(dispatchEvent(&event)) << name;
    }
    EXPECT_EQ(app.getConfig()->storedValues(), before);
    EXPECT_TRUE(device->tickets.empty());
}

TEST_F(ApplicationTest, ServerConfigurationIsMergedAndResetsThePinOnce)
{
    app.createConfig();
    Config& config = *app.getConfig();
    // The local stamp 2 lies below the 3 sent by the server. That difference is what makes the
    // merge reset the PIN to -1 and raise the stamp to 3.
    config.setULong(cfg::kLocalPincodeReset, 2);
    config.setLong(cfg::kOptionsPinCode, 1234);
    Recorder updates(kEventConfigFileUpdate);

    // The text mixes both kinds of line ending and ends with a line that has no value. The good
    // lines must still be taken.
    const std::string text = "server_pincode_reset 3\r\nmana_for_open_episode 150\nbroken\n";
    app.onConfigReceived(readServerConfig(config, text));
    EXPECT_EQ(config.getULong(cfg::kManaForOpenEpisode), 150u);
    EXPECT_EQ(config.getLong(cfg::kOptionsPinCode), -1);
    EXPECT_EQ(config.getULong(cfg::kLocalPincodeReset), 3u);
    // The merge also writes the user's file within the same call; the test asks for no separate
    // save.
    EXPECT_NE(file("/var/docs/config.txt").find("options_pin_code -1\n"), std::string::npos);
    EXPECT_NE(file("/var/docs/config.txt").find("mana_for_open_episode 150\n"), std::string::npos);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"loadBonusPacksFromConfig"}));
    ASSERT_EQ(updates.heard.size(), 1u);
    EXPECT_EQ(updates.heard[0].sender, static_cast<void*>(&app));

    // The player sets a new PIN; the same server text again leaves it.
    config.setLong(cfg::kOptionsPinCode, 4321);
    // The stamps are equal now, 3 and 3, so the new PIN survives. The update event is sent all the
    // same, which makes it the second one heard.
    app.onConfigReceived(readServerConfig(config, text));
    EXPECT_EQ(config.getLong(cfg::kOptionsPinCode), 4321);
    EXPECT_EQ(updates.heard.size(), 2u);

    // A local stamp above the server's changes nothing either.
    config.setULong(cfg::kLocalPincodeReset, 9);
    // The stamp is not lowered to the server's 5 either, otherwise a later server value between 5
    // and 9 would reset the PIN.
    app.onConfigReceived(readServerConfig(config, "server_pincode_reset 5\n"));
    EXPECT_EQ(config.getLong(cfg::kOptionsPinCode), 4321);
    EXPECT_EQ(config.getULong(cfg::kLocalPincodeReset), 9u);
}

// A server value that would not read as the number it replaces is not stored: "-5" mana
// read as 2^64 - 5, "nan" and "1x" as numbers.
TEST_F(ApplicationTest, ServerConfigurationNumbersAreCheckedBeforeTheyAreStored)
{
    app.createConfig();
    Config& config = *app.getConfig();
    // Both reference values are taken before the first bad text. The PIN is watched as well,
    // because an accepted reset stamp would change it to -1.
    const unsigned long mana = config.getULong(cfg::kManaForOpenEpisode);
    const std::string pin = config.getString(cfg::kOptionsPinCode);
    // The list includes 18446744073709551616, which is 2^64 and so one more than an unsigned
    // 64-bit number can hold, and forms such as "1e3" and "0x10" that some number parsers accept.
    for (const char* value : {"-5", "1x", "nan", "inf", "1e3", "18446744073709551616", "0x10", "many"}) {
        app.onConfigReceived(readServerConfig(config, std::string("mana_for_open_episode ") + value +
                                                          "\nserver_pincode_reset " + value + "\n"));
        // Read back as text, so a bad value stored beside an unchanged number would still be
        // noticed.
        EXPECT_EQ(config.getString(cfg::kManaForOpenEpisode), std::to_string(mana)) << value;
        EXPECT_EQ(config.getString(cfg::kOptionsPinCode), pin) << value;
    }
    // A good line beside a bad one is still taken.
    app.onConfigReceived(readServerConfig(config, "mana_for_open_episode -5\nserver_pincode_reset 7\n"));
    EXPECT_EQ(config.getULong(cfg::kLocalPincodeReset), 7u);
    // A plus sign and a blank at the end are allowed: "+25 " is taken as 25.
    app.onConfigReceived(readServerConfig(config, "mana_for_open_episode +25 \n"));
    EXPECT_EQ(config.getULong(cfg::kManaForOpenEpisode), 25u);
}

TEST_F(ApplicationTest, FeaturedAnswerIsStoredInTheCache)
{
    app.setCacheFolder("/var/cache");
    app.onFeaturedReceived("<Banners/>");
    // The order is part of the check: the services learn the file name, built from the cache
    // folder, before they are given the answer to parse.
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"setFeaturedFileName /var/cache/feature.xml", "parseFeatured <Banners/>"}));
}

TEST_F(ApplicationTest, TimerAsksForRewardsAndReloadForTheConfiguration)
{
    // The timer must work before any configuration exists. The expected list also shows that
    // createConfig alone requests nothing: the second entry comes from the explicit reload.
    app.onTimer(ZTime::zero);
    app.createConfig();
    app.getConfig()->reload();
    EXPECT_EQ(services.calls, (std::vector<std::string>{"requestReward", "requestConfig"}));
}

TEST_F(ApplicationTest, FirstShowPlanetLeavesOneMessage)
{
    services.episodeProperties.insert({"planet_game", "firstShowPlanet"});
    // An older message under the same name must be replaced rather than queued behind: one take
    // gives "1", and nothing is left after it.
    app.getMessageQueue().addMessage("firstShowPlanet", "old");
    app.markFirstShowPlanet("planet_game");
    EXPECT_EQ(app.getMessageQueue().takeMessage("firstShowPlanet"), "1");
    EXPECT_FALSE(app.getMessageQueue().hasMessages("firstShowPlanet"));

    // This game lacks the firstShowPlanet property in the services, so no message is added.
    app.markFirstShowPlanet("other_game");
    EXPECT_FALSE(app.getMessageQueue().hasMessages("firstShowPlanet"));
}

TEST_F(ApplicationTest, WikiLinksOpenInTheWebView)
{
    device->setFile("/app/localization/EN/interface.xml", "<Localization></Localization>");
    device->setFile("/app/localization/EN/knowledge.xml",
                    "<Links><String name=\"WIKI_FIRE\">https://wiki.example.org/fire</String></Links>");
    Localization localization("/app/localization", "EN");
    CharsetRetriever charset;
    localization.setLanguage("EN", charset);
    // The instance points at a local object, so it is cleared again on the last line of the test,
    // before that object goes out of scope.
    Localization::setInstance(&localization);
    Recorder clicks(kEventWikipediaClick);

    // A name without a link has no effect at all: no page is opened and no event is sent.
    app.openWikiLink("WIKI_WATER");
    EXPECT_TRUE(device->openedUrls.empty());
    EXPECT_TRUE(clicks.heard.empty());

    app.openWikiLink("WIKI_FIRE");
    EXPECT_EQ(device->openedUrls, (std::vector<std::string>{"https://wiki.example.org/fire"}));
    ASSERT_EQ(clicks.heard.size(), 1u);
    // This event carries no sender, unlike the configuration update, which names the Application.
    // Its text is the resolved address, not the name that was passed in.
    EXPECT_EQ(clicks.heard[0].sender, nullptr);
    EXPECT_EQ(clicks.heard[0].text, "https://wiki.example.org/fire");
    Localization::setInstance(nullptr);
}

TEST_F(ApplicationTest, LostFocusTypeAndGlowCounter)
{
    app.setLostFocusType(1); // no store yet: nothing happens
    // This free function finds the store through the global Application. A call made before
    // createConfig is lost, which is why the count below is 2 after three calls.
    countGlowTutorialEnd();
    app.createConfig();
    app.setLostFocusType(1);
    EXPECT_EQ(app.getConfig()->getULong(cfg::kLostFocusType), 1u);
    countGlowTutorialEnd();
    countGlowTutorialEnd();
    EXPECT_EQ(app.getConfig()->getULong(cfg::kGlowEndCount), 2u);

    // The store still exists here and only the global pointer is gone. The call must cope with a
    // null instance and leave the count at 2.
    Application::setInstance(nullptr);
    countGlowTutorialEnd();
    EXPECT_EQ(app.getConfig()->getULong(cfg::kGlowEndCount), 2u);
}

TEST_F(ApplicationTest, CreateConfigReadsBothFilesAndMarksTheFirstRun)
{
    // The clock has to be in place before createConfig, which takes the time of the first run. It
    // is set in milliseconds and stored in seconds: 1'700'000'123'000 becomes 1'700'000'123.
    ManualClock clock(1'700'000'123'000);
    device->setFile("/app/data/config.txt", "config_update_time 600\nmana_for_open_episode 120\n");
    app.createConfig();
    Config& config = *app.getConfig();
    EXPECT_EQ(config.getFileName(), "/app/data/config.txt");
    EXPECT_EQ(config.userFilePath(), "/var/docs/config.txt");
    EXPECT_EQ(config.getULong(cfg::kConfigUpdateTime), 600u);
    EXPECT_TRUE(app.isFirstRun());
    EXPECT_EQ(config.getULong(cfg::kNotifyFirstRunTime), 1'700'000'123u);
    config.update(ZTime::fromMilliseconds(16));

    // The user's file is extended, not replaced, so what the first run wrote stays in it. The
    // added 90 must win over the 120 in the resource file.
    device->setFile("/var/docs/config.txt", file("/var/docs/config.txt") + "mana_for_open_episode 90\n");
    // Plays the next start: another Application on the same device and folders, without services
    // and without being made the instance.
    Application second;
    second.setResourceFolder("/app");
    second.setDocumentsFolder("/var/docs");
    second.createConfig();
    EXPECT_FALSE(second.isFirstRun());
    EXPECT_EQ(second.getConfig()->getULong(cfg::kManaForOpenEpisode), 90u);
}

TEST_F(ApplicationTest, OldPerUserFileIsHeldBackThroughTheServices)
{
    device->setFile("/var/docs/config.txt", "max_episode 3\n");
    // Must be set before createConfig, which acts on it. The value 3 in the user's file is then
    // not merged: the key reads as empty and the file is reported as pending.
    services.oldUserConfig = true;
    app.createConfig();
    EXPECT_TRUE(app.getConfig()->hasPendingUserConfig());
    EXPECT_EQ(app.getConfig()->getString(cfg::kMaxEpisode), "");
}

TEST_F(ApplicationTest, SaveConversionLeavesKidsSafeAfterAPinReset)
{
    app.createConfig();
    Config& config = *app.getConfig();
    config.setUInt(cfg::kOptionsKidsSafe, 1);
    app.convertSaves(false);
    EXPECT_TRUE(config.getBool(cfg::kOptionsKidsSafe));

    // The value -1 is what a PIN reset leaves behind. The full conversion that follows turns kids
    // safe off and writes the 0 to the user's file, while the conversion before it left the option
    // on.
    config.setLong(cfg::kOptionsPinCode, -1);
    app.convertSaves(true);
    EXPECT_FALSE(config.getBool(cfg::kOptionsKidsSafe));
    EXPECT_NE(file("/var/docs/config.txt").find("options_kids_safe 0\n"), std::string::npos);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"convertGameSaves", "convertGameSaves full"}));
}

TEST_F(ApplicationTest, InstanceIsClearedWhenTheApplicationGoes)
{
    // Held on the heap so that the test chooses when it is destroyed. It takes the place of the
    // fixture's app as the instance, and afterwards the instance is null, not app again.
    auto other = std::make_unique<Application>();
    Application::setInstance(other.get());
    EXPECT_EQ(Application::instance(), other.get());
    other.reset();
    EXPECT_EQ(Application::instance(), nullptr);
}

} // namespace
