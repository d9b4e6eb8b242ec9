/*
 * Checks how the notification manager turns a file of reminders, the state of the games and the
 * hint times into local notifications on a fake device. The fixture fixes the clock at ten in the
 * morning UTC, so every delay can be worked out by hand. A test loads games and texts as needed,
 * then makes the manager from the text of a file, calls scheduleAll() and reads the device's list.
 * Texts must be loaded before the manager is made, because it receives the localization pointer at
 * construction. After one scheduling pass, cancelAll() has to run before another can schedule
 * anything.
 */
#include "online/LocalNotificationManager.h"

#include "core/config/ConfigKeys.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "game/GameFlowFixture.h"
#include "support/HostileXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

using gameflow::PackageText;
using testsupport::FakeDevice;

// 2023-11-14 10:00:00 UTC.
constexpr std::int64_t kMorning = 1'699'956'000;

// Three start games and seven finds of the first: pairs of the basics.
constexpr const char* kElements = R"(<Elements>
  <Element group="Basics">Air</Element><Element group="Basics">Earth</Element>
  <Element group="Basics">Fire</Element><Element group="Basics">Water</Element>
  <Element group="Mix">Dust</Element><Element group="Mix">Energy</Element><Element group="Mix">Rain</Element>
  <Element group="Mix">Lava</Element><Element group="Mix">Mud</Element><Element group="Mix">Steam</Element>
  <Element group="Mix">Wind</Element>
</Elements>)";
// The last reaction, Air with Air, is missing from the pairs that find() tries. After six finds it
// is therefore the one left open, and the hint test knows to expect Wind.
constexpr const char* kReactions = "Air,Earth,Dust\nAir,Fire,Energy\nAir,Water,Rain\nEarth,Fire,Lava\n"
                                   "Earth,Water,Mud\nFire,Water,Steam\nAir,Air,Wind\n";

// Adds texts and a notification manager to the game flow fixture, along with helpers that build
// them in the state a test needs.
class LocalNotificationTest : public gameflow::GameFlowTest {
protected:
    // The base is set up first, and the zone, clock and option are then laid over it. The tzset
    // call makes the C library take up the changed TZ, the fixed seed makes draws from std::rand
    // repeat from run to run, and the clock counts milliseconds, hence the factor of 1000.
    void SetUp() override
    {
        GameFlowTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        std::srand(7);
        clock.set(kMorning * 1000);
        config().setULong(cfg::kOptionsNotifications, 1);
    }

    // The shared instance is cleared while the object still exists; the member is destroyed later,
    // and the global pointer would then point at freed memory.
    void TearDown() override
    {
        Localization::setInstance(nullptr);
        GameFlowTest::TearDown();
    }

    // Puts a small world of three games on the device and loads it. The files have to be there
    // before load() reads them.
    GameFlow& loadGames()
    {
        writeWorld({{"garden", R"(next="meadow" unlocked="1")"}, {"meadow", R"(unlocked="1")"}, {"quest"}});
        device->setFile("data/flow/elements.xml", kElements);
        device->setFile("data/flow/reactions.csv", kReactions);
        flow = std::make_unique<GameFlow>();
        flow->load();
        return *flow;
    }

    // Wraps the given strings as the English interface file and makes the result the shared
    // instance. Without this call the manager gets a null localization, and the tests then see the
    // keys themselves as texts.
    void loadTexts(const std::string& strings)
    {
        device->setFile("loc/EN/interface.xml", "<Localization>" + strings + "</Localization>");
        localization = std::make_unique<Localization>("loc", "EN");
        CharsetRetriever charset;
        localization->setLanguage("EN", charset);
        Localization::setInstance(localization.get());
    }

    // Builds a manager from the text of a file and leaves it ready to schedule. The manager from
    // an earlier call is replaced, so references to it end here.
    LocalNotificationManager& makeManager(const std::string& file, LocalNotificationManager::Sources sources = {})
    {
        // A default is filled in only where the test gave none. It looks up flow when called, not
        // now, and yields null if no games were loaded.
        if (!sources.gameFlow)
            sources.gameFlow = [this] { return flow.get(); };
        manager =
            std::make_unique<LocalNotificationManager>(*device, &config(), localization.get(), std::move(sources));
        manager->load(file, "notifications.xml");
        // Arms the scheduling pass and empties the device's list, so that in a loop the notices of
        // the case before do not count towards the next.
        manager->cancelAll();
        return *manager;
    }

    // Makes the first count finds in the garden game. The table holds six pairs, so count must lie
    // between 0 and 6.
    void find(int count)
    {
        const std::pair<const char*, const char*> pairs[] = {{"Air", "Earth"},  {"Air", "Fire"},    {"Air", "Water"},
                                                             {"Earth", "Fire"}, {"Earth", "Water"}, {"Fire", "Water"}};
        Game& garden = game("garden");
        for (int i = 0; i < count; ++i) {
            ReactionSource sources;
            sources.add(pairs[i].first);
            sources.add(pairs[i].second);
            garden.tryReaction(sources);
        }
    }

    // Returns only the texts of the scheduled notices, in the device's order, for tests that count
    // them.
    std::vector<std::string> bodies() const
    {
        std::vector<std::string> found;
        for (const FakeDevice::LocalNotification& notice : device->localNotifications)
            found.push_back(notice.text);
        return found;
    }

    // Declared before the manager, which holds a plain pointer to it and so has to be destroyed
    // first.
    std::unique_ptr<Localization> localization;
    std::unique_ptr<LocalNotificationManager> manager;
};

// Mixes good entries with ones to be dropped: an interval that is no number, an episode without a
// name and a notification without an action. What remains is two intervals and the groups 0,
// garden and Steam. Group 0 holds the reminders about the start.
constexpr const char* kFile = R"(<Notifications>
  <Interval value="3600"/><Interval value="86400"/><Interval value="soon"/>
  <Episode name="0"><Notification text="START" action="GO_START"/></Episode>
  <Episode name=""><Notification text="NAMELESS" action="GO"/></Episode>
  <Episode name="garden"><Notification text="GARDEN" action="GO_GARDEN"/>
    <Notification text="HALF" action=""/></Episode>
  <Episode name="Steam" element="yes"><Notification text="STEAM" action="GO_STEAM"/></Episode>
</Notifications>)";

// The window includes 12:00 and excludes 22:00. A notice due before noon waits for noon the same
// day, and one due from 22:00 on waits for noon the next day.
TEST(LocalNotificationWindow, NoticesMoveIntoNoonToTenAtNight)
{
    setenv("TZ", "UTC", 1);
    tzset();
    constexpr std::int64_t kMidnight = 1'699'920'000; // 2023-11-14 00:00:00 UTC
    struct Case {
        const char* name;
        std::int64_t dueAfterMidnight;
        std::int64_t firesAfterMidnight;
    };
    // Times are seconds after midnight, so 36 * 3600 is noon on the following day.
    const Case cases[] = {
        {"23:30 goes to noon the next day", 23 * 3600 + 1800, 36 * 3600},
        {"08:15 goes to noon the same day", 8 * 3600 + 900, 12 * 3600},
        {"21:59 keeps its time", 21 * 3600 + 59 * 60, 21 * 3600 + 59 * 60},
        {"12:00 keeps its time", 12 * 3600, 12 * 3600},
        {"22:00 goes to noon the next day", 22 * 3600, 36 * 3600},
        {"00:00 goes to noon", 0, 12 * 3600},
    };
    for (const Case& c : cases) {
        // Now is ten minutes before midnight, which adds 600 to each delay. For 23:30 the delay is
        // 84600 + 600 = 85200, and the result must be 129600 + 600 = 130200. The function takes
        // and returns delays from now, not times of day.
        const std::int64_t now = kMidnight - 600;
        const auto delay = static_cast<std::uint64_t>(c.dueAfterMidnight + 600);
        EXPECT_EQ(LocalNotificationManager::delayInWindow(now, delay),
                  static_cast<std::uint64_t>(c.firesAfterMidnight + 600))
            << c.name;
    }
}

TEST_F(LocalNotificationTest, FileKeepsWholeIntervalsNamedGroupsAndCompleteEntries)
{
    LocalNotificationManager& notices = makeManager(kFile);
    EXPECT_EQ(notices.intervals(), (std::vector<std::uint64_t>{3600, 86400}));
    ASSERT_EQ(notices.groups().size(), 3u) << "the nameless episode is skipped, the ones after it read";
    EXPECT_EQ(notices.groups().at("garden").size(), 1u) << "an entry without an action is dropped";
    EXPECT_TRUE(notices.groups().contains("Steam"));
}

TEST_F(LocalNotificationTest, BrokenFileLeavesNoRemindersButHintNoticesStillGo)
{
    loadGames();
    loadTexts(R"(<String name="NOTIFY_HINT_1">Hint ready</String><String name="CONFIRM_NOTIFY_HINT_1">Take</String>)");
    LocalNotificationManager::Sources sources;
    // Recharge times are absolute, in seconds. The first hint is ready two hours after ten,
    // exactly at noon and so inside the window, which gives the 7200 expected below. The 0 for the
    // others means no notice.
    sources.hintRechargeTime = [](int i) -> std::uint64_t { return i == 1 ? kMorning + 7200 : 0; };
    // The file breaks off inside a tag. That costs the reminders, but hint notices do not come
    // from the file and must still go out.
    LocalNotificationManager& notices = makeManager("<Notifications><Interval", std::move(sources));
    EXPECT_TRUE(notices.groups().empty());
    EXPECT_TRUE(notices.intervals().empty());
    notices.scheduleAll();
    ASSERT_EQ(device->localNotifications.size(), 1u);
    EXPECT_EQ(device->localNotifications[0], (FakeDevice::LocalNotification{"Hint ready", "Take", 7200, 0}));
}

// A notifications file nested 300,000 levels deep is refused before the parser's recursion.
TEST_F(LocalNotificationTest, DeeplyNestedFileLeavesNoReminders)
{
    // None of the repeated tags is closed, so each one lies inside the last. Returning from this
    // call at all is part of the check, since a parser recursing that deep could exhaust the
    // stack.
    LocalNotificationManager& notices =
        makeManager("<Notifications>" + testsupport::repeatText("<Interval value=\"60\">", 300000));
    EXPECT_TRUE(notices.groups().empty());
    EXPECT_TRUE(notices.intervals().empty());
}

TEST_F(LocalNotificationTest, OneSetPerFocusLossAndNothingWithTheOptionOff)
{
    loadGames();
    LocalNotificationManager& notices = makeManager(kFile);
    notices.scheduleAll();
    // The size is remembered rather than fixed, as the test is only about the second pass adding
    // nothing.
    const std::size_t firstSet = device->localNotifications.size();
    EXPECT_GT(firstSet, 0u);
    notices.scheduleAll();
    EXPECT_EQ(device->localNotifications.size(), firstSet) << "a second loss without a return schedules nothing";

    notices.cancelAll();
    EXPECT_TRUE(device->localNotifications.empty());
    config().setULong(cfg::kOptionsNotifications, 0);
    notices.scheduleAll();
    EXPECT_TRUE(device->localNotifications.empty());
    // With the option off the pass counts as done although it scheduled nothing; only cancelAll()
    // arms the next one.
    EXPECT_FALSE(notices.needsScheduling());
    notices.cancelAll();
    EXPECT_TRUE(notices.needsScheduling()) << "a return re-arms the next pass whatever the option";
}

TEST_F(LocalNotificationTest, RemindersSpeakOfTheStartUntilTheSixthFind)
{
    loadGames();
    game("garden").setUnlocked(true);
    struct Case {
        int finds;
        const char* group;
    };
    // Five finds still give the start's reminder, and the sixth switches to the game's own group.
    for (const Case c : {Case{5, "START"}, Case{6, "GARDEN"}}) {
        // Each case starts again from no finds, so the number it names is the whole count.
        game("garden").reset(Game::kResetFull);
        find(c.finds);
        LocalNotificationManager& notices = makeManager(R"(<Notifications><Interval value="3600"/>
            <Episode name="0"><Notification text="START" action="GO"/></Episode>
            <Episode name="garden"><Notification text="GARDEN" action="GO"/></Episode></Notifications>)");
        notices.scheduleAll();
        // One reminder per interval and the extra one, which always speaks of the start.
        ASSERT_EQ(device->localNotifications.size(), 2u) << c.finds;
        EXPECT_EQ(device->localNotifications[0].text, c.group) << c.finds;
        // The interval of 3600 leads from 10:00 to 11:00, which lies before the window. Noon is
        // two hours from now, hence 7200.
        EXPECT_EQ(device->localNotifications[0].secondsFromNow, 7200u) << "11:00 waits for noon";
        EXPECT_EQ(device->localNotifications[1].text, "START") << c.finds;
        // The extra reminder has no fixed time, so a range is checked. Counted from 10:00, 7200 is
        // noon, 43200 is 22:00, and 93600, or 26 hours, is noon the next day.
        const unsigned extra = device->localNotifications[1].secondsFromNow;
        // From 10:00, one to 23 hours on, inside noon to ten at night or at noon the next day.
        EXPECT_TRUE((extra >= 7200 && extra <= 43200) || extra == 93600) << extra;
    }
}

TEST_F(LocalNotificationTest, TextsNameTheHintReactionAndLeaveItUnhinted)
{
    loadGames();
    game("garden").setUnlocked(true);
    // All six pairs are found, so Air with Air is the reaction the text has to speak of.
    find(6);
    // The file names only the beginning of a key, GARDEN_, and the text is found under GARDEN_A.
    // {1} and {2} become the two ingredients and {res} the result. The bar inside Ai|r must not
    // show in the notice.
    loadTexts(R"(<String name="GARDEN_A">Try {1} with {2}: {res}{3}{5}!</String>
                 <String name="GO_GARDEN_A">Mix</String>
                 <String name="Air">Ai|r</String>)");
    LocalNotificationManager& notices = makeManager(R"(<Notifications><Interval value="60"/>
        <Episode name="garden"><Notification text="GARDEN_" action="GO_GARDEN_"/></Episode></Notifications>)");
    notices.scheduleAll();
    ASSERT_FALSE(device->localNotifications.empty());
    EXPECT_EQ(device->localNotifications[0].text, "Try Air with Air: WindWind!");
    EXPECT_EQ(device->localNotifications[0].action, "Mix");
    // Asking the game for a hint afterwards must still give Wind, so building the text may read
    // the next reaction but not use it up.
    const LogicReactionInfo next = game("garden").pickHintReaction();
    ASSERT_EQ(next.getResults().size(), 1u);
    EXPECT_EQ(*next.getResults().begin(), "Wind") << "the reminder marked nothing as hinted";
}

TEST_F(LocalNotificationTest, HintNoticesOutsideTheLightModesAndThePentagramInThem)
{
    loadGames();
    loadTexts(R"(<String name="NOTIFY_HINT_2x">Hints</String><String name="CONFIRM_NOTIFY_HINT_2x">Use</String>
                 <String name="NOTIFY_PENTAGRAM">Light</String><String name="CONFIRM_NOTIFY_PENTAGRAM">Play</String>)");
    struct Case {
        int gameType;
        bool hints;
    };
    // Type 4 expects the hint notice. Types 16, 32 and their sum 48 expect none, so either of the
    // two bits is enough to turn hint notices off.
    for (const Case c : {Case{4, true}, Case{16, false}, Case{32, false}, Case{48, false}}) {
        device->gameType = c.gameType;
        LocalNotificationManager::Sources sources;
        // Only the second hint is still recharging, for ten more minutes. The others were ready a
        // second ago, and a time already past must give no notice.
        sources.hintRechargeTime = [](int i) -> std::uint64_t { return i == 2 ? kMorning + 600 : kMorning - 1; };
        // The file is valid but empty, so no reminder can mix with the notices under test.
        LocalNotificationManager& notices = makeManager("<Notifications/>", std::move(sources));
        notices.scheduleAll();
        const std::vector<std::string> texts = bodies();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Hints"), c.hints ? 1 : 0) << c.gameType;
        // If both counts together equal the length of the list, no text other than these two was
        // scheduled.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Hints") + std::count(texts.begin(), texts.end(), "Light"),
                  static_cast<long>(texts.size()))
            << c.gameType;
    }
}

} // namespace
