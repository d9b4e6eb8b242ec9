/*
 * Follows a push notification from its JSON text to its effect, using a fake device and fake
 * dialogs. The text is first prepared, which copies the platform's alert into the game's
 * parameters, and then taken apart into kind, number and parameters. The manager handles it at
 * once or queues it until a layout change, and a number recorded in the settings is not handled
 * again. Other tests check the push switch, whose state comes from the player's stored choice, the
 * platform and the token.
 */
#include "online/RemoteNotificationManager.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "online/RemoteNotification.h"
#include "online/RemoteNotificationBonus.h"
#include "online/RemoteNotificationNews.h"
#include "online/RemoteNotificationPayload.h"
#include "render/widgets/Widget.h"
#include "support/FakeDevice.h"
#include "support/FakeGoodsServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::EventRecorder;
using testsupport::FakeDevice;
using testsupport::FakeGoodsServices;

class RemoteNotificationTest : public testing::Test {
protected:
    void SetUp() override
    {
        device = &FakeDevice::install();
        device->remoteNotifications = true;
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
        registerRemoteNotificationTypes();
    }

    // The manager goes first because it was built on the device and on the configuration the
    // application owns.
    void TearDown() override
    {
        manager.reset();
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }

    Config& config() { return *application->getConfig(); }

    // Replaces the previous manager, so a reference from an earlier call must not be used again.
    // Settings that decide the push state have to be written before, as the constructor reads
    // them.
    RemoteNotificationManager& makeManager()
    {
        RemoteNotificationManager::Hooks hooks;
        hooks.currentScreen = [this] { return screenUp ? &screen : nullptr; };
        hooks.sendToken = [this] { ++tokenSends; };
        manager = std::make_unique<RemoteNotificationManager>(*device, config(), std::move(hooks));
        return *manager;
    }

    FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    FakeGoodsServices goods;
    std::unique_ptr<RemoteNotificationManager> manager;
    Widget screen;
    bool screenUp = true;
    int tokenSends = 0;
};

// ---- preparing a payload

struct PrepareCase {
    const char* name;
    std::string payload;
    // The message of the parameters afterwards; none: the payload comes back unchanged.
    std::optional<std::string> message;
};

// The alert is only a fallback: it fills in a message that is absent or empty, and a message or m
// of the payload's own stays. An empty message with the alert "Gift!" becomes "Gift!". When the
// alert, the kind or the parameters are missing, or the text is not JSON, the input comes back as
// it was.
const PrepareCase kPrepareCases[] = {
    {"bonus without message gets the alert", R"({"aps":{"alert":"Gift!"},"vimble":{"id":"b","p":{"name":"x"}}})",
     "Gift!"},
    {"bonus with empty message gets the alert",
     R"({"aps":{"alert":"Gift!"},"vimble":{"id":"bonus","p":{"message":""}}})", "Gift!"},
    {"bonus keeps its own message", R"({"aps":{"alert":"Gift!"},"vimble":{"id":"b","p":{"message":"MINE"}}})", "MINE"},
    {"news short key kept", R"({"aps":{"alert":"Hi"},"vimble":{"id":"n","p":{"m":"NEWS_A"}}})", std::nullopt},
    {"news without message gets the alert", R"({"aps":{"alert":"Hi"},"vimble":{"id":"news","params":{"b":"OK"}}})",
     "Hi"},
    {"p is looked up before params",
     R"({"aps":{"alert":"Hi"},"vimble":{"id":"b","p":{"message":"P"},"params":{"message":""}}})", "P"},
    {"no platform part", R"({"vimble":{"id":"b","p":{}}})", std::nullopt},
    {"no alert", R"({"aps":{},"vimble":{"id":"b","p":{}}})", std::nullopt},
    {"empty alert", R"({"aps":{"alert":""},"vimble":{"id":"b","p":{}}})", std::nullopt},
    {"no kind", R"({"aps":{"alert":"Hi"},"vimble":{"p":{}}})", std::nullopt},
    {"no parameters", R"({"aps":{"alert":"Hi"},"vimble":{"id":"b"}})", std::nullopt},
    {"not JSON", "aps alert", std::nullopt},
};

TEST_F(RemoteNotificationTest, PreparedPayloadsGetTheAlertAsMessage)
{
    for (const PrepareCase& c : kPrepareCases) {
        SCOPED_TRACE(c.name);
        const std::string prepared = parseRemoteNotification(c.payload);
        if (!c.message) {
            // This row is compared by its fields instead of as text: m must survive and no message
            // may appear beside it.
            if (std::string(c.name) == "news short key kept") {
                const Json json(prepared);
                EXPECT_EQ(json.get("vimble").get("p").get("m").toString(), "NEWS_A");
                EXPECT_TRUE(json.get("vimble").get("p").get("message").isNull());
            } else {
                EXPECT_EQ(prepared, c.payload);
            }
            continue;
        }
        const Json json(prepared);
        JsonRef params = json.get("vimble").get("p");
        if (params.isNull())
            params = json.get("vimble").get("params");
        EXPECT_EQ(params.get("message").toString(), *c.message);
        EXPECT_EQ(prepared.find('\n'), std::string::npos);
    }
}

// ---- taking the entry out

struct EntryCase {
    const char* name;
    std::string payload;
    bool handed;
    std::string kind;
    unsigned long number;
    // The parameters' "m"; none: no parameters.
    std::optional<std::string> message;
};

// A missing kind makes the whole entry unusable, a bad number does not: 7x and -7 both become 0,
// with no partial 7 and no wrapped value. Where both names are present, params wins over p and
// number over n, so number 7 with n 8 gives 7.
const EntryCase kEntryCases[] = {
    {"params before p", R"({"vimble":{"id":"n","number":"5","params":{"m":"A"},"p":{"m":"B"}}})", true, "n", 5, "A"},
    {"p when params is missing", R"({"vimble":{"id":"n","n":"6","p":{"m":"B"}}})", true, "n", 6, "B"},
    {"number before n", R"({"vimble":{"id":"r","number":"7","n":"8"}})", true, "r", 7, std::nullopt},
    {"number not a number", R"({"vimble":{"id":"r","number":"7x"}})", true, "r", 0, std::nullopt},
    {"negative number", R"({"vimble":{"id":"r","number":"-7"}})", true, "r", 0, std::nullopt},
    {"no number", R"({"vimble":{"id":"r"}})", true, "r", 0, std::nullopt},
    {"no kind", R"({"vimble":{"number":"7"}})", false, "", 0, std::nullopt},
    {"no game part", R"({"aps":{"alert":"x"}})", false, "", 0, std::nullopt},
};

TEST_F(RemoteNotificationTest, TheApplicationTakesKindNumberAndParametersOut)
{
    for (const EntryCase& c : kEntryCases) {
        SCOPED_TRACE(c.name);
        const auto parsed = Application::parseNotificationPayload(c.payload);
        ASSERT_EQ(parsed.has_value(), c.handed);
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->id, c.kind);
        EXPECT_EQ(parsed->number, c.number);
        if (c.message)
            EXPECT_EQ(Json(parsed->params).get("m").toString(), *c.message);
        else
            EXPECT_EQ(parsed->params, "");
    }
}

// ---- the processed numbers

struct ProcessedCase {
    const char* name;
    std::string before;
    std::uint64_t number;
    bool handled;
    std::string after;
};

// The setting is a comma-separated list kept in numeric order: 7 added to 3,10 gives 3,7,10.
// Writing the list drops fields that are not plain numbers; the quoted "4,5" is a single field and
// goes too, so x,3,,-2,"4,5" becomes 3,7. A number already there leaves the text untouched, quotes
// included. 5000000000 is above 4294967295 and would be cut in a 32-bit type.
const ProcessedCase kProcessedCases[] = {
    {"a new number goes in order", "3,10", 7, true, "3,7,10"},
    {"a recorded number is dropped", "3,10", 10, false, "3,10"},
    {"first of all", "", 4, true, "4"},
    {"quoted fields count", "\"3\",\"10\"", 3, false, "\"3\",\"10\""},
    {"other fields are left out", "x,3,,-2,\"4,5\"", 7, true, "3,7"},
    {"beyond 32 bits", "", 5000000000ULL, true, "5000000000"},
};

TEST_F(RemoteNotificationTest, EachNumberIsHandledOnce)
{
    for (const ProcessedCase& c : kProcessedCases) {
        SCOPED_TRACE(c.name);
        config().setString(cfg::kProcessedRemoteNotifications, c.before);
        RemoteNotificationManager& remote = makeManager();
        // True means that the kind is known; a number already handled gives true as well. Whether
        // it was handled shows in current().
        ASSERT_TRUE(remote.addReceived("r", c.number, ""));
        EXPECT_EQ(remote.current() != nullptr, c.handled);
        EXPECT_EQ(remote.queueSize(), 0u);
        EXPECT_EQ(config().getString(cfg::kProcessedRemoteNotifications), c.after);
    }
}

TEST_F(RemoteNotificationTest, UnknownKindsAreNotQueued)
{
    RemoteNotificationManager& remote = makeManager();
    EXPECT_FALSE(remote.addLaunched("x", 1, ""));
    EXPECT_FALSE(remote.addReceived("", 1, ""));
    EXPECT_EQ(remote.queueSize(), 0u);
    for (const char* kind : {"b", "bonus", "n", "news", "r", "reminder"})
        EXPECT_TRUE(remote.addLaunched(kind, 1, "")) << kind;
}

TEST_F(RemoteNotificationTest, LaunchedAndIntermediateScreensWaitForALayoutChange)
{
    RemoteNotificationManager& remote = makeManager();
    // A notification that launched the game waits even with a normal screen up.
    ASSERT_TRUE(remote.addLaunched("r", 1, ""));
    EXPECT_EQ(remote.queueSize(), 1u);
    // A received one waits too while the screen is intermediate, and below while there is no
    // screen.
    screen.setIntermediate(true);
    ASSERT_TRUE(remote.addReceived("r", 2, ""));
    EXPECT_EQ(remote.queueSize(), 2u);
    screenUp = false;
    ASSERT_TRUE(remote.addReceived("r", 3, ""));
    EXPECT_EQ(remote.queueSize(), 3u);

    // One per occasion.
    dispatchNamedEvent(kEventLayoutDidChange, nullptr);
    // The layout event takes one out although the screen hook still answers null here. The number
    // is recorded when it is handled, not when it is queued, so only 1 is in the setting.
    EXPECT_EQ(remote.queueSize(), 2u);
    EXPECT_EQ(config().getString(cfg::kProcessedRemoteNotifications), "1");
    dispatchNamedEvent(kEventLayoutDidChange, nullptr);
    dispatchNamedEvent(kEventLayoutDidChange, nullptr);
    EXPECT_EQ(remote.queueSize(), 0u);
    EXPECT_EQ(config().getString(cfg::kProcessedRemoteNotifications), "1,2,3");
}

// ---- the push state

struct StartCase {
    const char* name;
    std::string choice; // "config_remote_notification_state" before
    bool platformOn;
    // 0 is off, 1 is wanted on but not yet on at the platform, 2 is on.
    int state;
    std::string choiceAfter;
    // The calls made to the device in order: true registers, false unregisters.
    std::vector<bool> registrations;
};

// Without a stored choice the platform's setting is adopted and written down. With one, the choice
// wins and the platform is told to follow: choice 1 with the platform off registers and stays at 1
// until a token comes. A text that is no number counts as off, but is not rewritten.
const StartCase kStartCases[] = {
    {"first start, platform on", "", true, 2, "1", {}},
    {"first start, platform off", "", false, 0, "0", {}},
    {"on, platform off: registers", "1", false, 1, "1", {true}},
    {"off, platform on: unregisters", "0", true, 0, "0", {false}},
    {"on and in line", "1", true, 2, "1", {}},
    {"not a number counts as off", "yes", true, 0, "yes", {false}},
};

TEST_F(RemoteNotificationTest, TheStartBringsThePlatformInLine)
{
    for (const StartCase& c : kStartCases) {
        SCOPED_TRACE(c.name);
        config().setString(cfg::kConfigRemoteNotificationState, c.choice);
        device->remoteNotificationTypes = c.platformOn;
        device->pushRegistrations.clear();
        RemoteNotificationManager& remote = makeManager();
        EXPECT_EQ(remote.getPushState(), c.state);
        EXPECT_EQ(remote.isEnabled(), c.state);
        EXPECT_EQ(config().getString(cfg::kConfigRemoteNotificationState), c.choiceAfter);
        EXPECT_EQ(device->pushRegistrations, c.registrations);
    }
}

// Starting at state 1, a token leads to 2 and an empty one to 0. The send hook runs once in both
// cases, so a cleared token is reported as well.
TEST_F(RemoteNotificationTest, ATokenMakesTheStateOnAndGoesToTheServer)
{
    for (const auto& [token, state] : std::vector<std::pair<std::string, int>>{{"abc", 2}, {"", 0}}) {
        SCOPED_TRACE(token);
        config().setString(cfg::kConfigRemoteNotificationState, "1");
        device->remoteNotificationTypes = false;
        RemoteNotificationManager& remote = makeManager();
        ASSERT_EQ(remote.getPushState(), 1);
        tokenSends = 0;
        // The event carries no parameter, so the new token must be in the setting before it is
        // dispatched.
        config().setString(cfg::kSocialNetPushToken, token);
        dispatchNamedEvent(kEventRemoteNotificationTokenChanged, nullptr);
        EXPECT_EQ(remote.getPushState(), state);
        EXPECT_EQ(tokenSends, 1);
    }
}

struct SwitchCase {
    const char* name;
    bool on;
    const char* button;
    std::string choiceAfter;
    int state;
    std::vector<bool> registrations;
    int events;
};

// Only the left button changes anything, and it also sends the one event. Switching on ends at
// state 1, since the token is still to come, while switching off goes straight from 2 to 0.
const SwitchCase kSwitchCases[] = {
    {"yes switches on", true, "left", "1", 1, {true}, 1},
    {"no keeps it off", true, "right", "0", 0, {}, 0},
    // The close button is no answer.
    {"closing keeps it off", true, "close", "0", 0, {}, 0},
    {"yes switches off", false, "left", "0", 0, {false}, 1},
    {"closing keeps it on", false, "close", "1", 2, {}, 0},
};

TEST_F(RemoteNotificationTest, OnlyYesSwitches)
{
    for (const SwitchCase& c : kSwitchCases) {
        SCOPED_TRACE(c.name);
        config().setString(cfg::kConfigRemoteNotificationState, c.on ? "0" : "1");
        device->remoteNotificationTypes = !c.on;
        RemoteNotificationManager& remote = makeManager();
        device->pushRegistrations.clear();
        EventRecorder heard({"push_switched"});
        remote.askEnable(c.on, "push_switched");
        ASSERT_FALSE(goods.shown.empty());
        EXPECT_EQ(goods.shown.back().message, c.on ? "MESSAGEBOX_SET_BONUSES_ON" : "MESSAGEBOX_SET_BONUSES_OFF");
        EXPECT_EQ(goods.shown.back().tag, c.on ? 2u : 3u);
        EXPECT_EQ(goods.shown.back().button1, "MESSAGEBOX_YES");
        EXPECT_EQ(goods.shown.back().button2, "MESSAGEBOX_NO");
        goods.answer(c.button);
        EXPECT_EQ(config().getString(cfg::kConfigRemoteNotificationState), c.choiceAfter);
        EXPECT_EQ(remote.getPushState(), c.state);
        EXPECT_EQ(device->pushRegistrations, c.registrations);
        EXPECT_EQ(heard.count("push_switched"), c.events);
    }
}

// ---- the kinds

TEST_F(RemoteNotificationTest, ABonusLivesUntilItsBoxClosed)
{
    // With the checker on, the fake accepts the bonus and its box stays open until the test closes
    // it.
    goods.bonusChecker = true;
    RemoteNotificationManager& remote = makeManager();
    const std::string payload =
        parseRemoteNotification(R"({"aps":{"alert":"A gift"},"vimble":{"id":"b","n":"9","p":{"name":"gift",)"
                                R"("stat":"x","items":[]}}})");
    const auto parsed = Application::parseNotificationPayload(payload);
    ASSERT_TRUE(parsed);
    ASSERT_TRUE(remote.addReceived(parsed->id, parsed->number, parsed->params));
    ASSERT_EQ(goods.bonuses.size(), 1u);
    EXPECT_EQ(goods.bonuses[0].free, "gift");
    EXPECT_EQ(goods.bonuses[0].message, "A gift");
    EXPECT_EQ(goods.bonuses[0].freeStat, RemoteNotificationBonus::kStatName);
    const RemoteNotification* bonus = remote.current();
    ASSERT_NE(bonus, nullptr);
    // The bonus is the box's delegate, so it must stay alive for as long as the box is open.
    EXPECT_EQ(goods.bonuses[0].delegate, dynamic_cast<const DialogDelegate*>(bonus));
    EXPECT_FALSE(bonus->isFinished());

    // A later notification waits; the bonus is still the box's delegate.
    ASSERT_TRUE(remote.addReceived("r", 10, ""));
    dispatchNamedEvent(kEventLayoutDidChange, nullptr);
    EXPECT_EQ(remote.current(), bonus);
    EXPECT_EQ(remote.queueSize(), 1u);

    // The close arrives inside the bonus's own method. It only marks itself finished there, and
    // the next layout change moves on to number 10.
    goods.bonuses[0].delegate->dialogClosed(nullptr, 0);
    EXPECT_TRUE(bonus->isFinished());
    dispatchNamedEvent(kEventLayoutDidChange, nullptr);
    EXPECT_EQ(remote.queueSize(), 0u);
    EXPECT_EQ(config().getString(cfg::kProcessedRemoteNotifications), "9,10");
}

// No box opens, so no close would ever come; the bonus must finish by itself or it would hold up
// the queue.
TEST_F(RemoteNotificationTest, ABonusWithoutABoxFinishesAtOnce)
{
    RemoteNotificationManager& remote = makeManager();
    ASSERT_TRUE(remote.addReceived("bonus", 1, R"({"name":"gift","m":"SHORT","message":"LONG"})"));
    ASSERT_EQ(goods.bonuses.size(), 1u);
    // The short key m wins over message when both are given.
    EXPECT_EQ(goods.bonuses[0].message, "SHORT");
    EXPECT_EQ(goods.bonuses[0].freeStat, "");
    ASSERT_NE(remote.current(), nullptr);
    EXPECT_TRUE(remote.current()->isFinished());
}

struct NewsCase {
    const char* name;
    std::string params;
    bool shown;
    std::string button1, button2;
    const char* pressed;
    std::vector<std::string> commands;
};

// The command is the action followed by its parameters with spaces between: layout with Shop and
// fade gives "layout Shop fade". An action that is missing or not allowed leaves a single DISMISS
// button in place of GO and Cancel, and pressing it runs nothing. Without a message there is no
// box at all.
const NewsCase kNewsCases[] = {
    {"button and action run the command with the p texts",
     R"({"m":"NEWS","b":"GO","a":"layout","p":["Shop","fade"]})",
     true,
     "GO",
     "MESSAGEBOX_CANCEL",
     "left",
     {"layout Shop fade"}},
    {"long keys, one parameter",
     R"({"message":"NEWS","button":"GO","action":"show_bank","params":"crossfade"})",
     true,
     "GO",
     "MESSAGEBOX_CANCEL",
     "left",
     {"show_bank crossfade"}},
    {"cancel runs nothing",
     R"({"m":"NEWS","b":"GO","a":"url","p":"https://example.org"})",
     true,
     "GO",
     "MESSAGEBOX_CANCEL",
     "right",
     {}},
    {"no action: dismiss only", R"({"m":"NEWS","b":"GO"})", true, "DISMISS", "", "middle", {}},
    {"a command off the list runs not",
     R"({"m":"NEWS","b":"GO","a":"reset_all_saves"})",
     true,
     "DISMISS",
     "",
     "left",
     {}},
    {"no message shows nothing", R"({"b":"GO","a":"layout"})", false, "", "", nullptr, {}},
};

TEST_F(RemoteNotificationTest, NewsRunOnlyAllowedCommands)
{
    for (const NewsCase& c : kNewsCases) {
        SCOPED_TRACE(c.name);
        goods.shown.clear();
        goods.commands.clear();
        RemoteNotificationManager& remote = makeManager();
        // The row before recorded number 1. Clearing the setting after the manager was built still
        // works, as the list is read when a notification is handled.
        config().setString(cfg::kProcessedRemoteNotifications, "");
        ASSERT_TRUE(remote.addReceived("n", 1, c.params));
        ASSERT_EQ(goods.shown.size(), c.shown ? 1u : 0u);
        ASSERT_NE(remote.current(), nullptr);
        if (c.shown) {
            EXPECT_EQ(goods.shown[0].message, "NEWS");
            EXPECT_EQ(goods.shown[0].button1, c.button1);
            EXPECT_EQ(goods.shown[0].button2, c.button2);
            EXPECT_FALSE(remote.current()->isFinished());
            goods.answer(c.pressed);
        }
        EXPECT_TRUE(remote.current()->isFinished());
        EXPECT_EQ(goods.commands, c.commands);
    }
}

// A message is also tried as a prefix of the text keys: NEWS_SHOP_ fits two of the three keys, and
// either is accepted.
TEST_F(RemoteNotificationTest, ANewsPrefixPicksOneOfItsTexts)
{
    device->setFile("loc/EN/interface.xml", R"(<Localization><String name="NEWS_SHOP_1">a</String>)"
                                            R"(<String name="NEWS_SHOP_2">b</String><String name="NEWS_X">c</String>)"
                                            "</Localization>");
    Localization texts("loc", "EN");
    CharsetRetriever charset;
    texts.setLanguage("EN", charset);
    Localization::setInstance(&texts);
    ASSERT_EQ(texts.getText("NEWS_SHOP_1"), "a");
    RemoteNotificationManager& remote = makeManager();
    ASSERT_TRUE(remote.addReceived("n", 1, R"({"m":"NEWS_SHOP_"})"));
    // Waits behind the open box of the first until that is answered and the layout changes.
    ASSERT_TRUE(remote.addReceived("n", 2, R"({"m":"NEWS_GONE"})"));
    goods.answer("middle");
    dispatchNamedEvent(kEventLayoutDidChange, nullptr);
    // The texts object is local, so the global pointer is cleared before the checks below, where a
    // failing ASSERT would leave the test.
    Localization::setInstance(nullptr);
    ASSERT_EQ(goods.shown.size(), 2u);
    EXPECT_TRUE(goods.shown[0].message == "NEWS_SHOP_1" || goods.shown[0].message == "NEWS_SHOP_2")
        << goods.shown[0].message;
    // No key of that prefix: the message itself, as a key.
    EXPECT_EQ(goods.shown[1].message, "NEWS_GONE");
}

// The setting replaces the default list instead of adding to it: show_bank is refused while the
// setting names layout and rate_game, and allowed once it is removed. Names are compared whole, so
// lay does not pass as a part of layout.
TEST_F(RemoteNotificationTest, TheAllowListIsASetting)
{
    config().setString(cfg::kRemoteNotificationNewsCommands, "layout,rate_game");
    EXPECT_TRUE(RemoteNotificationNews::isCommandAllowed("rate_game"));
    EXPECT_FALSE(RemoteNotificationNews::isCommandAllowed("show_bank"));
    EXPECT_FALSE(RemoteNotificationNews::isCommandAllowed("lay"));
    EXPECT_FALSE(RemoteNotificationNews::isCommandAllowed(""));
    config().remove(cfg::kRemoteNotificationNewsCommands);
    for (const char* command : {"layout", "url", "show_bank"})
        EXPECT_TRUE(RemoteNotificationNews::isCommandAllowed(command)) << command;
}

} // namespace
