/*
 * Checks the mission manager and the rule that makes reward packs, from a game's first reaction to
 * saves that cannot be read. The manager is a singleton that reads its save when instance() builds
 * it, so a test prepares the save file, config and world first and then drives it with
 * onReaction(), addMission() or load(). Results are read back from the manager, from the fixture's
 * goods or from the text it saved. A second start is played by calling destroyInstance() and then
 * instance() again.
 */
#include "PlanetFixture.h"

#include "core/json/Json.h"
#include "goods/BonusPack.h"
#include "planet/PlanetMission.h"
#include "planet/ProgressBonusRule.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using planettest::PlanetTest;

// The outer Mission element carries the counters as attributes, and the inner elements of the same
// name are the missions. Both arguments go in as raw text, so a counter left out of the string is
// absent from the file.
std::string missionSave(const std::string& counters, const std::string& missions)
{
    return "<Planet><Mission " + counters + ">" + missions + "</Mission></Planet>";
}

// The id is pasted in without escaping, which lets the UTF-8 cases put stray bytes or character
// references into it. times takes ready-made child elements such as EndTime; left empty, the file
// holds neither a show time nor a deadline for the mission.
std::string mission(const std::string& id, bool complete, int number = 6, const std::string& times = "")
{
    return "<Mission id=\"" + id + "\" complete=\"" + (complete ? "1" : "0") + "\" reaction_number=\"" +
           std::to_string(number) + "\">" + times + "</Mission>";
}

struct PackCase {
    int reactionNumber;
    const char* name;
    int mana;
    int hints;
};

// The mana rows fit 10 plus 2 for each full six reactions: 29 holds four sixes and gives 18, 30
// and 35 hold five and give 20, 36 gives 22. Multiples of five from 30 up get the extra pack with
// 2 hints, while 5 itself still gets a plain pack.
TEST_F(PlanetTest, RewardPacksGrowWithProgressAndAddHintsEveryFifthStep)
{
    const std::vector<PackCase> cases = {
        {29, "p_bonus_Lava_29", 18, 0}, {30, "p_extra_bonus_Lava_30", 20, 2}, {35, "p_extra_bonus_Lava_35", 20, 2},
        {36, "p_bonus_Lava_36", 22, 0}, {5, "p_bonus_Lava_5", 10, 0},         {60, "p_extra_bonus_Lava_60", 30, 2},
    };
    for (const PackCase& c : cases) {
        // Besides returning the name, makePack() puts the pack into the goods, which is why the
        // lookup by name follows it.
        const std::string name = ProgressBonusRule::kMissions.makePack("Lava", c.reactionNumber);
        EXPECT_EQ(name, c.name);
        const BonusPack* pack = goods.getBonusPack(c.name);
        // Stops here on a missing pack, because the next checks dereference the pointer.
        ASSERT_NE(pack, nullptr) << c.name;
        EXPECT_EQ(pack->getAmount("mana"), c.mana) << c.name;
        EXPECT_EQ(pack->getAmount("hint1"), c.hints) << c.name;
    }
    // Number 0 means no reward: the name is empty. A mission added without a reaction number
    // relies on this.
    EXPECT_EQ(ProgressBonusRule::kMissions.makePack("Lava", 0), "");
    // A name with quotes still makes a pack of that name.
    EXPECT_EQ(ProgressBonusRule::kMissions.makePack("A \"B\"", 6), "p_bonus_A \"B\"_6");
    EXPECT_NE(goods.getBonusPack("p_bonus_A \"B\"_6"), nullptr);
}

// Starts without a save, so all counters are 0. The first reaction only counts; the second finds
// no open mission and creates one with reaction number 1.
TEST_F(PlanetTest, FirstReactionCreatesNoMissionTheSecondOne)
{
    loadTargetWorld();
    PlanetMissionMng& missions = PlanetMissionMng::instance();
    missions.onReaction();
    EXPECT_TRUE(missions.getMissions().empty());
    // Nothing is written while there is no mission to keep; the file appears with the reaction
    // that creates one.
    EXPECT_FALSE(hasSaved(PlanetMissionMng::kSaveFile));
    missions.onReaction();
    ASSERT_EQ(missions.getMissions().size(), 1u);
    const PlanetMission& first = *missions.getMissions().front();
    // Any of the three targets is accepted, so the test does not depend on which one the manager
    // picks.
    EXPECT_TRUE(first.getId() == "B" || first.getId() == "C" || first.getId() == "E") << first.getId();
    EXPECT_EQ(first.getReactionNumber(), 1);
    // The reward name is built from the mission's own id and reaction number, so it differs with
    // the target picked.
    EXPECT_EQ(first.getRewardPackName(), "p_bonus_" + first.getId() + "_1");
    EXPECT_EQ(missions.getMissionCount(), 0);
    EXPECT_EQ(missions.countNewMissions(), 1);
    EXPECT_TRUE(hasSaved(PlanetMissionMng::kSaveFile));
}

// The counter starts at 6 with mission B open. Five reactions bring it to 11 and add nothing; the
// sixth makes it 12, the next multiple of six, and a second mission appears with 12 as its
// reaction number.
TEST_F(PlanetTest, WithAMissionOpenTheNextComesWhenTheCounterReachesTheNextSix)
{
    loadTargetWorld();
    // The save has to be in place before instance() is called. Its reactionCount of 5 also keeps
    // the special case of the very first reaction out of this test.
    device->setFile(missionSavePath(),
                    missionSave(R"(reactionCount="5" missionCreatedNumber="6" enabled="0" missionCount="1")",
                                mission("B", false)));
    PlanetMissionMng& missions = PlanetMissionMng::instance();
    for (int reaction = 0; reaction < 5; ++reaction)
        missions.onReaction();
    EXPECT_EQ(missions.getMissionCreatedNumber(), 11);
    EXPECT_EQ(missions.getMissions().size(), 1u);
    missions.onReaction();
    EXPECT_EQ(missions.getMissionCreatedNumber(), 12);
    ASSERT_EQ(missions.getMissions().size(), 2u);
    // A target that already has a mission is not given out again.
    EXPECT_NE(missions.getMissions()[1]->getId(), "B");
    EXPECT_EQ(missions.getMissions()[1]->getReactionNumber(), 12);
    EXPECT_EQ(missions.getMissionCount(), 2);
}

// Complete missions stay in the list until their reward is collected, and four of them stop new
// ones. The reaction still counts, so the counter goes from 30 to 31.
TEST_F(PlanetTest, FourUncollectedCompleteMissionsBlockNewOnes)
{
    loadTargetWorld();
    device->setFile(missionSavePath(), missionSave(R"(reactionCount="9" missionCreatedNumber="30" missionCount="5")",
                                                   mission("A", true) + mission("Water", true) + mission("Fire", true) +
                                                       mission("Air", true)));
    PlanetMissionMng& missions = PlanetMissionMng::instance();
    missions.onReaction();
    EXPECT_EQ(missions.getMissions().size(), 4u);
    EXPECT_EQ(missions.getMissionCreatedNumber(), 31);
    // The first complete mission in list order is found, here A, the first one in the save.
    EXPECT_EQ(missions.findCompletedMission(), missions.findMission("A"));
    // removeMission() hands ownership to the caller, so the mission lives on in collected after it
    // has left the list.
    std::unique_ptr<PlanetMission> collected = missions.removeMission("A");
    ASSERT_NE(collected, nullptr);
    missions.onReaction();
    // Three were left after the removal, so a size of 4 means a new mission came at once. With no
    // open mission there is no wait for the next multiple of six.
    EXPECT_EQ(missions.getMissions().size(), 4u);
}

// A reset count of 1 for the main game stops new missions, but reactions still check the old ones
// against the opened elements.
TEST_F(PlanetTest, AFullyResetGameGivesNoNewMissionsButOldOnesStillComplete)
{
    loadTargetWorld();
    config().setString("main_game_1_reset_count", "1");
    device->setFile(missionSavePath(), missionSave(R"(reactionCount="3")", mission("B", false)));
    PlanetMissionMng& missions = PlanetMissionMng::instance();
    missions.onReaction();
    EXPECT_EQ(missions.getMissions().size(), 1u);
    // Opening the element does not finish the mission by itself; the onReaction() that follows
    // notices it.
    game("main_game_1").openElement("B", 0, false);
    missions.onReaction();
    EXPECT_TRUE(missions.findMission("B")->isComplete());
    // No mission is open any more, which would normally bring a new one at once, so the unchanged
    // size shows that the reset count blocks it.
    EXPECT_EQ(missions.getMissions().size(), 1u);
}

// Mud is opened first in main_game_1 while main_game_2 is current, and the mission stays open.
// Only the same element opened in main_game_2 completes it.
TEST_F(PlanetTest, MissionsCompleteOnlyByTheCurrentGame)
{
    writePlanet({"steam", "mud"});
    GameFlow& gameFlow =
        loadWorld({{"main_game_1", R"(next="main_game_2" unlocked="1")"}, {"main_game_2", R"(unlocked="1")"}});
    // The manager finds the current game through these services, so the flow is set and switched
    // before the first reaction.
    planetServices.flow = &gameFlow;
    gameFlow.switchToGame("main_game_2");
    game("main_game_1").openElement("Mud", 0, false);
    device->setFile(missionSavePath(), missionSave(R"(reactionCount="3")", mission("Mud", false)));
    PlanetMissionMng& missions = PlanetMissionMng::instance();
    missions.onReaction();
    EXPECT_FALSE(missions.findMission("Mud")->isComplete());
    game("main_game_2").openElement("Mud", 0, false);
    missions.onReaction();
    EXPECT_TRUE(missions.findMission("Mud")->isComplete());
    // A complete mission no longer counts as new, even if it was never shown.
    EXPECT_EQ(missions.countNewMissions(), 0);
}

// With the timer enabled, one of two missions added in a row gets a deadline. The test does not
// fix which one, it looks for it.
TEST_F(PlanetTest, EverySecondMissionHasADeadlineAndExpiresAtTheNextReaction)
{
    loadTargetWorld();
    config().setString("planet_miss_timer_enable", "1");
    config().setString("planet_mission_time", "60");
    PlanetMissionMng& missions = PlanetMissionMng::instance();
    missions.addMission("B", true);
    missions.addMission("C", true);
    ASSERT_EQ(missions.getMissions().size(), 2u);
    const PlanetMission& b = *missions.getMissions()[0];
    const PlanetMission& c = *missions.getMissions()[1];
    EXPECT_NE(b.hasDeadline(), c.hasDeadline());
    const PlanetMission& timed = b.hasDeadline() ? b : c;
    // The id is copied because timed refers to a mission the manager owns and destroys at the end
    // of this test.
    const std::string timedId = timed.getId();
    // The clock runs in milliseconds and deadlines are in seconds, hence the division.
    EXPECT_EQ(timed.getEndTime(), clock.now() / 1000 + 60);
    EXPECT_EQ(timed.remainingTime(), 60);
    EXPECT_EQ(missions.getMissionCreatedNumber(), 2);

    clock.advance(61'000);
    // One second past the deadline the remaining time is 0, not -1. The mission is still in the
    // list, since running out of time alone does not remove it.
    EXPECT_EQ(missions.findMission(timedId)->remainingTime(), 0);
    missions.onReaction(); // the first since the counters started: nothing removed yet
    EXPECT_NE(missions.findMission(timedId), nullptr);
    missions.onReaction();
    EXPECT_EQ(missions.findMission(timedId), nullptr);
}

// Both times are above 4294967296, the range of 32 bits, so a narrower type anywhere between
// reading and writing would change them.
TEST_F(PlanetTest, MissionSaveRoundTripsWithSixtyFourBitTimes)
{
    loadTargetWorld();
    device->setFile(missionSavePath(),
                    missionSave(R"(reactionCount="7" missionCreatedNumber="30" enabled="1" missionCount="5")",
                                mission("B", false, 30,
                                        "<LastShowTime>5000000000</LastShowTime><EndTime>6000000000</EndTime>") +
                                    mission("C", true, 29)));
    {
        PlanetMissionMng& missions = PlanetMissionMng::instance();
        EXPECT_TRUE(missions.isEnabled());
        EXPECT_EQ(missions.getReactionCount(), 7);
        EXPECT_EQ(missions.findMission("B")->getLastShowTime(), 5'000'000'000LL);
        EXPECT_EQ(missions.findMission("B")->getEndTime(), 6'000'000'000LL);
        // The save holds no pack name. It is made again from id and reaction number on loading: 30
        // gives the extra pack, 29 the plain one.
        EXPECT_EQ(missions.findMission("B")->getRewardPackName(), "p_extra_bonus_B_30");
        EXPECT_EQ(missions.findMission("C")->getRewardPackName(), "p_bonus_C_29");
        // B has a show time in the save, so it does not come back as new after a restart.
        EXPECT_FALSE(missions.findMission("B")->isNew());
        missions.save();
    }
    const std::string written = savedText(PlanetMissionMng::kSaveFile);
    EXPECT_NE(written.find("<EndTime>6000000000</EndTime>"), std::string::npos);
    EXPECT_NE(written.find("reactionCount=\"7\" missionCreatedNumber=\"30\" enabled=\"1\" missionCount=\"5\""),
              std::string::npos);
    // The old manager is destroyed so that instance() has to read the file just written. The block
    // above keeps its reference from being used after this.
    PlanetMissionMng::destroyInstance();
    PlanetMissionMng& again = PlanetMissionMng::instance();
    EXPECT_EQ(again.saveText(), written);
    // reset() empties only the memory; the file still holds both missions, as the loads below
    // show.
    again.reset();
    EXPECT_TRUE(again.getMissions().empty());
    EXPECT_EQ(again.getReactionCount(), 0);
    again.load(); // the list is not cleared first: loading twice keeps one mission per id
    again.load();
    EXPECT_EQ(again.getMissions().size(), 2u);
}

// reactionCount and missions are what the manager must hold after loading text. keptAside says
// whether a copy with the ending .broken must exist.
struct BrokenSaveCase {
    const char* name;
    std::string text;
    int reactionCount;
    std::size_t missions;
    bool keptAside;
};

// A file that cannot be parsed, or has no Mission element, gives an empty manager and is kept
// aside. A readable file with bad values is used: "4x" becomes 0, mission B stays and its end time
// "soon" becomes 0. Of 70 missions, no more than the limit are taken.
TEST_F(PlanetTest, BrokenMissionSavesAreLoggedDefaultedAndKeptAside)
{
    std::string many;
    for (int i = 0; i < 70; ++i)
        many += mission("m" + std::to_string(i), false);
    const std::vector<BrokenSaveCase> cases = {
        {"cut short", "<Planet><Mission reactionCount=\"4\"><Mission id=\"B\"", 0, 0, true},
        {"no counters", "<Planet/>", 0, 0, true},
        {"bad numbers",
         missionSave(R"(reactionCount="4x" missionCreatedNumber="-3" missionCount="99999999999")",
                     mission("B", false, 6, "<EndTime>soon</EndTime>")),
         0, 1, false},
        {"too many", missionSave(R"(reactionCount="2")", many), 2, PlanetMissionMng::kMaxSavedMissions, false},
        {"deep", std::string(5000, '<'), 0, 0, true},
    };
    for (const BrokenSaveCase& c : cases) {
        loadTargetWorld();
        device->setFile(missionSavePath(), c.text);
        PlanetMissionMng& missions = PlanetMissionMng::instance();
        EXPECT_EQ(missions.getReactionCount(), c.reactionCount) << c.name;
        EXPECT_EQ(missions.getMissions().size(), c.missions) << c.name;
        // Only the case with bad numbers loads a mission B; in the others the lookup gives null
        // and the check is skipped.
        if (PlanetMission* b = missions.findMission("B"))
            EXPECT_EQ(b->getEndTime(), 0) << c.name;
        missions.save();
        EXPECT_EQ(device->files().count(missionSavePath() + ".broken"), c.keptAside ? 1u : 0u) << c.name;
        // The manager goes before the files, so the next case starts with an empty device and its
        // instance() reads the new text.
        PlanetMissionMng::destroyInstance();
        device->removeAllFiles();
    }
}

// Regression: an unquoted id ending in the byte 0xC5 loaded and was written back inside
// quotes, where the reader took the closing quote into the broken character: the next start
// found the file "not XML" and every mission was lost. A save that is not UTF-8 is now
// refused and kept aside at once, and whatever is written loads again as written.
TEST_F(PlanetTest, MissionSavesThatAreNotUtf8AreKeptAsideAndTheWrittenSaveLoadsBack)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t missions;
        bool keptAside;
    };
    const std::string counters = R"(reactionCount="7" missionCreatedNumber="30" enabled="1" missionCount="5")";
    // 0xC5 opens a two-byte character, so the quote or space after it cannot belong to it. The
    // surrogate is plain ASCII in the file, but names a code point that UTF-8 cannot hold. In each
    // broken case the mission beside the bad one is lost too, because the whole save is refused.
    const Case cases[] = {
        {"unquoted id ending in 0xC5",
         missionSave(counters,
                     mission("Lava", false, 30) + "<Mission id=s.ion\xc5 complete=\"1\" reaction_number=\"29\"/>"),
         0, true},
        {"quoted id ending in 0xC5", missionSave(counters, mission("Lava", false, 30) + mission("s.ion\xc5", true, 29)),
         0, true},
        {"reference to a surrogate", missionSave(counters, mission("a&#xD800;", true, 29)), 0, true},
        {"UTF-8 id", missionSave(counters, mission("Fl\xc3\xbcgel", true, 29)), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadTargetWorld();
        device->setFile(missionSavePath(), c.text);
        // Capturing starts before instance(), since loading happens, and is logged, inside that
        // call.
        testing::internal::CaptureStdout();
        std::string written;
        {
            PlanetMissionMng& missions = PlanetMissionMng::instance();
            EXPECT_EQ(missions.getMissions().size(), c.missions);
            missions.save();
            written = savedText(PlanetMissionMng::kSaveFile);
            PlanetMissionMng::destroyInstance();
        }
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(device->files().count(missionSavePath() + ".broken"), c.keptAside ? 1u : 0u);
        if (c.keptAside) {
            // The copy has to match the refused text byte for byte.
            EXPECT_EQ(device->files().at(missionSavePath() + ".broken"), c.text);
            EXPECT_NE(said.find("not UTF-8"), std::string::npos) << said;
        }
        // The next start reads what was written, without a word.
        testing::internal::CaptureStdout();
        PlanetMissionMng& again = PlanetMissionMng::instance();
        const std::string second = testing::internal::GetCapturedStdout();
        EXPECT_EQ(again.getMissions().size(), c.missions);
        // For a refused save this compares the text of an empty manager; for the UTF-8 id it shows
        // that the two-byte character survives writing and reading.
        EXPECT_EQ(again.saveText(), written);
        EXPECT_EQ(second.find(missionSavePath()), std::string::npos) << second;
        PlanetMissionMng::destroyInstance();
        device->removeAllFiles();
    }
}

// An empty id adds nothing and does not move the counter. Adding with false leaves the reaction
// number at 0, so that mission has no reward pack.
TEST_F(PlanetTest, ShownMissionsAreNoLongerNewAndMissingInfoIsFine)
{
    loadTargetWorld();
    PlanetMissionMng& missions = PlanetMissionMng::instance();
    missions.addMission("", true);
    EXPECT_TRUE(missions.getMissions().empty());
    EXPECT_EQ(missions.getMissionCreatedNumber(), 0);
    missions.addMission("B", false);
    // There is no info file on the device here, so the pointer is null and callers have to check
    // it.
    EXPECT_EQ(missions.getMissions().front()->getInfo(), nullptr);
    EXPECT_EQ(missions.getMissions().front()->getRewardPackName(), ""); // reaction number 0
    EXPECT_EQ(missions.countNewMissions(), 1);
    missions.getMissions().front()->markShown();
    EXPECT_EQ(missions.countNewMissions(), 0);
    EXPECT_EQ(missions.findMission(""), nullptr);
    // Removing an unknown id is harmless and returns null.
    EXPECT_EQ(missions.removeMission("nope"), nullptr);
}

TEST_F(PlanetTest, MissionInfoIsKeptAndHandedToEveryMission)
{
    // The info file is put in place before the manager exists, so it is there when missions are
    // created.
    device->setFile(application->resourcePath(PlanetMissionMng::kMissionInfoFile), "{\"x\":1}");
    loadTargetWorld();
    PlanetMissionMng& missions = PlanetMissionMng::instance();
    missions.addMission("B", true);
    ASSERT_NE(missions.getMissions().front()->getInfo(), nullptr);
    EXPECT_EQ(missions.getMissions().front()->getInfo()->get("x").asInt(), 1);
}

} // namespace
