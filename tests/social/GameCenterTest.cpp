// The achievements and leaderboards router, the identifier table and the manager's sign-in
// rule over a scripted service.
#include "achievements/Achievement.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "social/AchievementsHandler.h"
#include "support/FakeDevice.h"
#include "support/ScriptedGameCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// One entry for each outcome of the lookup: a string with the "grp." prefix, a string without it,
// and a value that is not a string.
constexpr char kTable[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>with_prefix</key>
    <string>grp.game.medal.one</string>
    <key>without_prefix</key>
    <string>game.medal.two</string>
    <key>numbered</key>
    <integer>605982</integer>
</dict>
</plist>
)";

// Events are dispatched on the bus, the handler turns them into manager calls, and what gets
// through is recorded by the scripted service.
class GameCenterTest : public testing::Test {
protected:
    // Only the table file is prepared here. The handler is left to the tests, so that one of them
    // can replace the file first.
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        device->setFile(AchievementsHandler::kTableFile, kTable);
    }
    // The handler goes first, while the manager, the service and the device it may use still
    // exist.
    void TearDown() override
    {
        handler.reset();
        Device::setInstance(nullptr);
    }
    // Call it once per test: a second call would build the new handler before the old one is
    // destroyed, and references to the old one would dangle.
    AchievementsHandler& makeHandler()
    {
        handler = std::make_unique<AchievementsHandler>(manager);
        return *handler;
    }
    // The event carries a pointer to a local object, which works because the handlers have run by
    // the time the dispatch returns.
    static void reportScore(const std::string& name, int score)
    {
        Json json;
        json.add("name", JsonType::String).setString(name);
        json.add("score", JsonType::Integer).setInt(score);
        dispatchNamedEvent(kEventGamecenterReportScore, nullptr, &json);
    }

    testsupport::FakeDevice* device = nullptr;
    testsupport::ScriptedGameCenter service;
    GameCenterManager manager{service};
    std::unique_ptr<AchievementsHandler> handler;
};

// When the table's value is refused, the prefix is put before the id that was asked for, not
// before that value: "without_prefix" gives "grp.without_prefix" and not "grp.game.medal.two".
TEST_F(GameCenterTest, IdentifiersAlwaysCarryTheGroupPrefix)
{
    const AchievementsHandler& ids = makeHandler();
    const struct {
        const char* id;
        const char* expected;
    } cases[] = {
        {"with_prefix", "grp.game.medal.one"},    // the table's value kept
        {"without_prefix", "grp.without_prefix"}, // a value without the prefix is not used
        {"numbered", "grp.numbered"},
        {"absent", "grp.absent"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids.gameCenterId(c.id), c.expected) << c.id;
}

TEST_F(GameCenterTest, WithoutTheTableEveryIdIsPrefixed)
{
    // The root is an array instead of a dictionary, so no key can be found. It is swapped in
    // before the handler exists, so the usual table cannot have been read.
    device->setFile(AchievementsHandler::kTableFile, "<plist><array/></plist>");
    EXPECT_EQ(makeHandler().gameCenterId("with_prefix"), "grp.with_prefix");
}

// The rows form one sequence over the same manager and must keep their order: the second leaves a
// sign-in waiting, the third ends in an error, and the last succeeds after that failure.
TEST_F(GameCenterTest, ReportsGoOutOnlyWhileSignedIn)
{
    makeHandler();
    // Keeps each sign-in pending until the test answers it, which makes the waiting state
    // observable.
    service.hold = true;
    const struct {
        const char* name;
        bool authenticate;
        const char* answer; // null: the sign-in is left unanswered
        bool sent;
    } cases[] = {
        {"before any sign-in", false, nullptr, false},
        {"while a sign-in waits", true, nullptr, false},
        {"after an error", true, "signed out", false},
        {"after a sign-in", true, "", true},
    };
    for (const auto& c : cases) {
        service.scores.clear();
        service.achievements.clear();
        if (c.authenticate)
            manager.authenticateLocalPlayer();
        // An empty string is an answer too, the one that means success; only null skips this step.
        if (c.answer != nullptr)
            service.answer(c.answer);
        reportScore("matchtrix", 1200);
        Achievement medal;
        medal.openfeintid = "with_prefix";
        medal.done = true;
        dispatchNamedEvent(kEventAchievement, nullptr, &medal);
        EXPECT_EQ(service.scores.size(), c.sent ? 1u : 0u) << c.name;
        EXPECT_EQ(service.achievements.size(), c.sent ? 1u : 0u) << c.name;
    }
    ASSERT_EQ(service.scores.size(), 1u);
    // The lists are cleared at the start of a row, so what the last row sent is still here. The
    // score keeps the board's name as given, whereas opening a leaderboard turns "matchtrix" into
    // a number.
    EXPECT_EQ(service.scores[0].first, 1200);
    EXPECT_EQ(service.scores[0].second, "matchtrix");
    EXPECT_EQ(service.achievements[0].identifier, "grp.game.medal.one");
    // The medal was given only an id and the done flag, and it is reported as fully complete with
    // no banner requested.
    EXPECT_DOUBLE_EQ(service.achievements[0].percent, 100.0);
    EXPECT_FALSE(service.achievements[0].banner);
}

TEST_F(GameCenterTest, AnAchievementNotDoneIsNotReported)
{
    makeHandler();
    manager.authenticateLocalPlayer();
    Achievement medal;
    // The done flag is left at its default, which has to be false for this test to hold.
    medal.openfeintid = "absent";
    dispatchNamedEvent(kEventAchievement, nullptr, &medal);
    EXPECT_TRUE(service.achievements.empty());
}

// The sign-in ends in an error first, yet each open request still reaches the service. Known board
// names become numbers, and an unknown one such as "weekly" passes unchanged.
TEST_F(GameCenterTest, ScreensAreShownSignedInOrNot)
{
    makeHandler();
    service.error = "signed out";
    manager.authenticateLocalPlayer();
    const struct {
        const char* name;
        std::optional<std::string> expected;
    } cases[] = {
        {"", std::nullopt}, // an empty category sets none
        {"matchtrix", std::string("500202")},
        {"bejoined", std::string("500212")},
        {"weekly", std::string("weekly")},
    };
    for (const auto& c : cases) {
        Json json;
        json.add("name", JsonType::String).setString(c.name);
        dispatchNamedEvent(kEventGamecenterLeaderboardOpen, nullptr, &json);
        ASSERT_FALSE(service.leaderboards.empty()) << c.name;
        EXPECT_EQ(service.leaderboards.back(), c.expected) << c.name;
    }
    dispatchNamedEvent(kEventGamecenterOpen, nullptr);
    // Left empty on purpose: the presence of a JSON parameter decides, not its content. With the
    // open event before it, this makes two screens.
    Json connect;
    dispatchNamedEvent(kEventGamecenterConnect, nullptr, &connect);
    EXPECT_EQ(service.achievementScreens, 2);
    // Without a JSON parameter the connect is a sign-in of the base: nothing is shown.
    dispatchNamedEvent(kEventGamecenterConnect, nullptr);
    EXPECT_EQ(service.achievementScreens, 2);
}

// No sign-in is started here, so this answer does not reflect the manager's state, which the
// reports do depend on.
TEST_F(GameCenterTest, TheBaseHooksAnswerSignedIn)
{
    EXPECT_TRUE(makeHandler().isSignedIn());
}

} // namespace
