// The achievements manager: definitions and save, unlocks now and after a delay, the
// discoveries in a row, the episode entries, the re-post at start and what a check runs on.

#include "AchievementsFixture.h"

#include "core/config/Config.h"
#include "core/json/Json.h"
#include "core/time/ZTime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using achievementstest::AchievementsTest;
using gameplay::EventRecorder;
using testing::ElementsAre;

// The names the "event_achievement" events carried, in order.
std::vector<std::string> postedNames(const EventRecorder& recorder)
{
    std::vector<std::string> names;
    // The recorder keeps pointers and the name is read only here, so the manager that posted the
    // events must still exist.
    for (const EventRecorder::Entry& entry : recorder.entries)
        names.push_back(static_cast<Achievement*>(entry.param)->name);
    return names;
}

TEST_F(AchievementsTest, DefinitionsAreReadByIdAndOtherElementsIgnored)
{
    // Covers a repeated id, a number that cannot be read and a foreign element. The second entry
    // for id 1 has no points, so the 0 expected below shows that nothing of the first entry's 7 is
    // merged in.
    device->setFile("data/achievements.xml", R"(<Achievements>
  <Achievement openfeintid="1" name="A" desc="A_DESC" points="7" image="/a.png"/>
  <Achievement openfeintid="1" name="B"/>
  <Achievement openfeintid="2" points="many"/>
  <Other openfeintid="3"/>
</Achievements>)");
    AchievementsMng& achievements = make();
    ASSERT_EQ(achievements.achievements().size(), 2u);
    // A later definition of an id replaces the earlier.
    EXPECT_EQ(achievements.find("1")->name, "B");
    EXPECT_EQ(achievements.find("1")->points, 0);
    EXPECT_EQ(achievements.find("2")->points, 0);
    // An id without a definition gives null from find() and plain false from isDone().
    EXPECT_EQ(achievements.find("3"), nullptr);
    EXPECT_EQ(achievements.find("2")->icon(), Achievement::kLockedIcon);
    EXPECT_FALSE(achievements.isDone("unknown"));
}

TEST_F(AchievementsTest, AMissingDefinitionsFileMakesEveryUnlockANoOp)
{
    // The flow is already loaded and stays usable; what is gone is the definitions the manager
    // would read in make().
    device->removeAllFiles();
    AchievementsMng& achievements = make();
    achievements.unlock("605892", 0);
    checkText("Fire,Fire,Energy,\n");
    EXPECT_TRUE(achievements.achievements().empty());
    EXPECT_EQ(achievements.find("605892"), nullptr);
    EXPECT_TRUE(notices.empty());
}

TEST_F(AchievementsTest, AnUnlockPostsTheEventTheSocialActionAndTheNoticeOnce)
{
    AchievementsMng& achievements = make();
    // Created after make(), because the start posts an event for each achievement and those would
    // be recorded too.
    EventRecorder heard({kEventAchievement});
    achievements.unlock("605892", 0);
    // The second call finds the achievement done and must add nothing to the three lists checked
    // below.
    achievements.unlock("605892", 0);
    EXPECT_TRUE(achievements.isDone("605892"));
    EXPECT_TRUE(achievements.find("605892")->animationComplete);
    EXPECT_EQ(achievements.find("605892")->icon(), "/achievements/605892.png");
    EXPECT_THAT(postedNames(heard), ElementsAre("ACH_605892"));
    EXPECT_THAT(posted, ElementsAre("605892"));
    EXPECT_THAT(notices, ElementsAre("605892"));
    // The save already holds the unlock and its announcement when unlock() returns.
    EXPECT_NE(saveFile().find(R"(done="1" animationComplete="1" openfeintid="605892" dt="0")"), std::string::npos);
}

// A run of events written as letters, and whether 701332 is unlocked at its end.
struct DiscoveryCase {
    const char* label;
    // 'd' a discovery, 'f' a failed reaction.
    const char* events;
    bool unlocked;
};

class DiscoveriesInARow : public AchievementsTest, public testing::WithParamInterface<DiscoveryCase> { };

TEST_P(DiscoveriesInARow, FiveUnlockAndAFailureStartsAgain)
{
    AchievementsMng& achievements = make();
    EventRecorder heard({kEventAchievement});
    // Sends one event per letter. "ddfddd" counts 1, 2, back to 0, then 1, 2, 3 and stays locked,
    // while "dddfddddd" reaches 5 after the failure and unlocks.
    for (const char* c = GetParam().events; *c != '\0'; ++c) {
        if (*c == 'd') {
            // The event carries a pointer to this number, which has to live only until the
            // dispatch returns.
            std::int32_t count = 1;
            dispatchNamedEvent(kEventElementDiscovered, nullptr, &count);
        } else {
            dispatchZEvent(kEventElementReactionFailed, nullptr, R"({"element1":"Air","element2":"Fire"})");
        }
    }
    EXPECT_EQ(achievements.isDone("701332"), GetParam().unlocked);
    // The sixth and later discoveries change nothing.
    EXPECT_EQ(heard.entries.size(), GetParam().unlocked ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, DiscoveriesInARow,
                         testing::Values(DiscoveryCase{"Four", "dddd", false}, DiscoveryCase{"Five", "ddddd", true},
                                         DiscoveryCase{"Seven", "ddddddd", true},
                                         DiscoveryCase{"FailureInBetween", "ddfddd", false},
                                         DiscoveryCase{"FiveAfterAFailure", "dddfddddd", true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AchievementsTest, TheCounterLivesInTheConfiguration)
{
    make();
    // Set after make(), so the test passes only if the manager reads the counter when the event
    // arrives and keeps no copy from its start. One discovery then takes 4 to 5 and unlocks.
    config().setString(AchievementsMng::kDiscoveryCounter, "4");
    std::int32_t count = 1;
    dispatchNamedEvent(kEventElementDiscovered, nullptr, &count);
    EXPECT_TRUE(manager->isDone("701332"));
    // Reaching five does not set the counter back.
    EXPECT_EQ(config().getULong(AchievementsMng::kDiscoveryCounter), 5u);
    // Not a whole number: counts from 0.
    manager->resetAll();
    // The reset above has locked 701332 again, so the next check can tell whether this event
    // unlocks it. It only brings the counter from 0 to 1.
    config().setString(AchievementsMng::kDiscoveryCounter, "four");
    dispatchNamedEvent(kEventElementDiscovered, nullptr, &count);
    EXPECT_FALSE(manager->isDone("701332"));
    EXPECT_EQ(config().getULong(AchievementsMng::kDiscoveryCounter), 1u);
}

// The frames of that many seconds, a second each: the timer fires every five.
void advance(SchedulerTime& scheduler, int seconds)
{
    // Small steps let the timer fire as it would in play. Callers pass multiples of five, so the
    // expected dt falls on a firing: 30 seconds are six firings and take 60 down to 30.
    for (int i = 0; i < seconds; ++i)
        scheduler.update(ZTime::fromSeconds(1.0));
}

TEST_F(AchievementsTest, ADelayedUnlockStartsAgainWhenAskedAgain)
{
    AchievementsMng& achievements = make();
    achievements.unlock("605992", 60);
    EXPECT_EQ(achievements.find("605992")->dt, 60);
    advance(scheduler, 30);
    EXPECT_EQ(achievements.find("605992")->dt, 30);
    // Asking again replaces the 30 seconds left with a full 60; it neither adds to them nor is
    // ignored.
    achievements.unlock("605992", 60);
    EXPECT_EQ(achievements.find("605992")->dt, 60);
    // Eleven firings leave 60 - 55 = 5, still locked. The next firing reaches 0 and unlocks, with
    // a single notice.
    advance(scheduler, 55);
    EXPECT_FALSE(achievements.isDone("605992"));
    EXPECT_EQ(achievements.find("605992")->dt, 5);
    advance(scheduler, 5);
    EXPECT_TRUE(achievements.isDone("605992"));
    EXPECT_EQ(achievements.find("605992")->dt, 0);
    EXPECT_THAT(notices, ElementsAre("605992"));
}

TEST_F(AchievementsTest, ADelayedUnlockSurvivesARestart)
{
    make().unlock("605992", 60);
    advance(scheduler, 20);
    // The remaining time is written while it runs down, 60 - 20 = 40, so a restart needs nothing
    // from the old manager's memory.
    EXPECT_NE(saveFile().find(R"(openfeintid="605992" dt="40")"), std::string::npos);
    // Replaces the first manager with one that goes on from the saved 40 seconds.
    AchievementsMng& again = make();
    EXPECT_EQ(again.find("605992")->dt, 40);
    advance(scheduler, 40);
    EXPECT_TRUE(again.isDone("605992"));
}

TEST_F(AchievementsTest, EnteringAnEpisodeUnlocksItsFollowerEveryTime)
{
    AchievementsMng& achievements = make();
    EventRecorder heard({kEventAchievement});
    // Two entries of the same episode must give two events, unlike an ordinary unlock, which is
    // silent the second time.
    for (int entry = 0; entry < 2; ++entry) {
        // The switch has to come before the step event, as the id posted follows the game that is
        // current at that moment.
        flow->switchToGame("main_game_3");
        dispatchNamedEvent(kEventStepNextEpisode, nullptr);
    }
    EXPECT_THAT(postedNames(heard), ElementsAre("ACH_go_to_main_game_3", "ACH_go_to_main_game_3"));
    // The follower is never marked done, and this is what lets it be posted again at the next
    // entry.
    EXPECT_FALSE(achievements.isDone("go_to_main_game_3"));
    EXPECT_FALSE(achievements.find("go_to_main_game_3")->animationComplete);
    // main_game_4's id is not defined here: nothing.
    flow->switchToGame("main_game_4");
    dispatchNamedEvent(kEventStepNextEpisode, nullptr);
    EXPECT_EQ(heard.entries.size(), 2u);
}

TEST_F(AchievementsTest, TheStartRepostsEveryStateWithoutItsName)
{
    device->setFile(
        "docs/achievements_save.xml",
        R"(<Achievements><Achievement done="1" animationComplete="1" openfeintid="605892" dt="0"/></Achievements>)");
    // Recorded from before make(), since the events of interest are posted while the manager is
    // being created.
    EventRecorder heard({kEventAchievement});
    std::vector<std::pair<std::string, bool>> seen;
    // Name and state are copied while each event is delivered. The name is empty during the start
    // but filled in afterwards, so reading the recorded pointers later would not show it.
    heard.onEvent = [&seen](const Event& event) {
        const Achievement* achievement = event.paramAs<Achievement>();
        seen.emplace_back(achievement->name, achievement->done);
    };
    AchievementsMng& achievements = make();
    // One event for each definition, done or not, even though the save mentions a single id.
    ASSERT_EQ(seen.size(), achievementstest::kIds.size());
    for (const auto& [name, done] : seen)
        EXPECT_EQ(name, "");
    EXPECT_EQ(achievements.find("605892")->name, "ACH_605892");
    seen.clear();
    // Unlike the start, this call posts only the achievements that are done, and with their names.
    achievements.postDoneAchievements();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "ACH_605892");
    // The save marks the unlock as already announced, so neither the start nor the re-post gives a
    // notice.
    EXPECT_TRUE(notices.empty());
}

TEST_F(AchievementsTest, AnUnannouncedUnlockInTheSaveIsAnnouncedOnceAtLoad)
{
    // Three entries: an unlock not yet announced, an id with no definition, which is dropped, and
    // a delay with 7 seconds left whose attributes come in another order.
    device->setFile("docs/achievements_save.xml", R"(<Achievements>
  <Achievement done="1" animationComplete="0" openfeintid="605752" dt="0"/>
  <Achievement done="1" animationComplete="0" openfeintid="unknown" dt="0"/>
  <Achievement done="0" dt="7" openfeintid="605992"/>
</Achievements>)");
    AchievementsMng& achievements = make();
    EXPECT_THAT(notices, ElementsAre("605752"));
    EXPECT_TRUE(achievements.find("605752")->animationComplete);
    EXPECT_EQ(achievements.find("605992")->dt, 7);
    // The announcement is saved during the load itself. Without that, the second make() below
    // would announce it again and the list would hold two ids.
    EXPECT_NE(saveFile().find(R"(done="1" animationComplete="1" openfeintid="605752")"), std::string::npos);
    make();
    EXPECT_THAT(notices, ElementsAre("605752"));
}

struct BadSaveCase {
    const char* label;
    const char* text;
};

class BadAchievementsSave : public AchievementsTest, public testing::WithParamInterface<BadSaveCase> { };

// A broken save leaves everything locked, is kept aside and never crashes.
TEST_P(BadAchievementsSave, LeavesEveryAchievementLocked)
{
    // Must be in place before make(), which reads the save.
    device->setFile("docs/achievements_save.xml", GetParam().text);
    AchievementsMng& achievements = make();
    // Both state fields are checked, because a bad delay would show in dt and not in doneIds().
    EXPECT_TRUE(doneIds().empty());
    for (const auto& [id, achievement] : achievements.achievements())
        EXPECT_EQ(achievement->dt, 0) << id;
}

// The cases cover text that is no XML, a file that ends inside an attribute, delays out of range
// and elements nested ten deep without an achievement. Both -5 and 99999999999, which is beyond a
// 32-bit number, must end as a delay of 0.
INSTANTIATE_TEST_SUITE_P(
    Table, BadAchievementsSave,
    testing::Values(BadSaveCase{"NotXml", "done=1"}, BadSaveCase{"CutShort", "<Achievements><Achievement done=\"1"},
                    BadSaveCase{"NegativeDelay", R"(<A><Achievement openfeintid="605992" dt="-5"/></A>)"},
                    BadSaveCase{"HugeDelay", R"(<A><Achievement openfeintid="605992" dt="99999999999"/></A>)"},
                    BadSaveCase{"DeepNesting",
                                "<a><b><c><d><e><f><g><h><i><j></j></i></h></g></f></e></d></c></b></a>"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AchievementsTest, TheSaveIsWrittenInIdOrderWithTabs)
{
    // Defined as b, then a, so the order expected below can only come from sorting by id.
    device->setFile("data/achievements.xml", achievementstest::definitions({"b", "a"}));
    AchievementsMng& achievements = make();
    achievements.unlock("b", 0);
    EXPECT_EQ(achievements.saveText(),
              "<Achievements>\n"
              "\t<Achievement done=\"0\" animationComplete=\"0\" openfeintid=\"a\" dt=\"0\" />\n"
              "\t<Achievement done=\"1\" animationComplete=\"1\" openfeintid=\"b\" dt=\"0\" />\n"
              "</Achievements>\n");
    achievements.resetAll();
    EXPECT_TRUE(doneIds().empty());
    // Marks everything done without announcing it, so animationComplete stays 0 in the save. At a
    // later load such entries are announced, as with 605752 in the test above.
    achievements.completeAll();
    EXPECT_EQ(doneIds(), (std::set<std::string>{"a", "b"}));
    EXPECT_NE(saveFile().find(R"(done="1" animationComplete="0" openfeintid="a")"), std::string::npos);
}

TEST_F(AchievementsTest, AReloadReadsTheReplacedSave)
{
    AchievementsMng& achievements = make();
    achievements.unlock("605892", 0);
    device->setFile(
        "docs/achievements_save.xml",
        R"(<Achievements><Achievement done="1" animationComplete="1" openfeintid="605762"/></Achievements>)");
    // The state in memory is dropped and not merged with the file: 605892, unlocked a moment ago,
    // is no longer done. The missing dt in the new save does no harm.
    reloadAll();
    EXPECT_EQ(doneIds(), (std::set<std::string>{"605762"}));
}

// The texts the events become, as the rules read them.
TEST_F(AchievementsTest, PurchasesAndManaRunTheRulesEvenWithoutAGame)
{
    make();
    // The manager's hook now returns null, so the check has to run without any game.
    flow.reset();
    Json purchase(R"({"id":"inapp_mana","ticket":"t"})");
    dispatchNamedEvent(kEventInappBuy, nullptr, &purchase);
    // The same id that the text "Fan Club Member" unlocks in the rules table, reached here through
    // the purchase event.
    EXPECT_EQ(doneIds(), (std::set<std::string>{"605962"}));
    std::int32_t spent = 10;
    // The mana good's 32-bit amount is read without a word about another kind of number.
    testing::internal::CaptureStdout();
    // Spending mana must unlock nothing further, so the set below is the same as before.
    dispatchNamedEvent(kManaSubtracted, nullptr, &spent);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("OF_WARNING"), std::string::npos) << log;
    EXPECT_EQ(doneIds(), (std::set<std::string>{"605962"}));
}

// The file is written after a check that changed something, and left as it is otherwise.
TEST_F(AchievementsTest, ACheckSavesWhatItChanged)
{
    make();
    checkText("Fire,Fire,Energy,\n");
    EXPECT_NE(saveFile().find(R"(done="1" animationComplete="1" openfeintid="605892")"), std::string::npos);
    // A marker in place of the save: any write would replace it.
    device->setFile("docs/achievements_save.xml", "kept");
    // The id is already done, so this check changes nothing and the marker must remain.
    checkText("Fire,Fire,Energy,\n");
    EXPECT_EQ(saveFile(), "kept");
    // A started delay counts as a change too, although nothing is unlocked yet.
    checkText("Reviewer");
    EXPECT_NE(saveFile().find(R"(openfeintid="605992" dt="60")"), std::string::npos);
}

TEST_F(AchievementsTest, ACheckWithoutTheRulesChecksNothingAndDoesNotSave)
{
    AchievementsMng& achievements = make();
    // Done after make(), so the definitions are loaded but no save exists; a save found at the end
    // would have been written by the check.
    device->removeAllFiles();
    // The checker is looked up by name when a check runs, so clearing the entry works on a manager
    // that already exists. SetUp assigns it anew for the next test.
    FactoryRegistry::instance()[AchievementsMng::kCheckerName] = nullptr;
    // With the rules present this text unlocks 605982, as in R01Follower.
    checkText("Follower");
    EXPECT_FALSE(achievements.isDone("605982"));
    EXPECT_EQ(saveFile(), "");
}

} // namespace
