/*
 * Checks how GamePackages turns the Package elements of a game file into episodes, chains of
 * episodes and start settings, and what it keeps when that file can't be used. The fixture puts
 * small episode files on a fake device and answers expressions from a map, so no real files or
 * config are involved. Most tests build package elements as text, pass them through load(), then
 * compare the state of the list and the captured standard output with what is expected. Tests that
 * need a missing or damaged game file write to the device themselves and afterwards call SetUp()
 * again to bring the episode files back.
 */
#include "game/GamePackages.h"

#include "core/device/Device.h"
#include "support/FakeDevice.h"
#include "support/HostileXml.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::FakeDevice;
using Names = std::vector<std::string>;

// One list serves all loads of a test, so a second load must fully replace what the first one left
// behind.
class GamePackagesTest : public testing::Test {
protected:
    // Also called by hand from tests that wipe the device, so it has to work more than once within
    // a test.
    void SetUp() override
    {
        device = &FakeDevice::install();
        // Every episode below lives in data/episodes/ and uses one elements file of its own.
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            const std::string base = std::string("data/episodes/") + name;
            device->setFile(base + ".xml", "<Episode><GameType>main</GameType><Elements>" + std::string(name) +
                                               "_elements.xml</Elements></Episode>");
            // Each episode has two elements in two groups: its own, such as OnlyA in GA, and Water
            // in Shared, which all five have in common. The chain totals tested below rest on
            // these numbers.
            device->setFile(base + "_elements.xml", "<Elements><Element group=\"G" + std::string(name) + "\">Only" +
                                                        name +
                                                        "</Element><Element group=\"Shared\">Water</Element>"
                                                        "</Elements>");
        }
        expressions = {{"$config.yes == 1", true}, {"$config.no == 1", false}};
        // The lookup is by exact text, so any expression missing from the map gives nullopt, which
        // stands for one that can't be evaluated. The lambda holds a pointer to this fixture, so
        // TearDown must take it out again before the fixture is gone.
        GamePackages::setExpressionEvaluator([this](const std::string& text) -> std::optional<bool> {
            auto it = expressions.find(text);
            if (it == expressions.end())
                return std::nullopt;
            return it->second;
        });
    }
    void TearDown() override
    {
        GamePackages::setExpressionEvaluator({});
        Device::setInstance(nullptr);
    }

    // Loads a game file made of the given Package elements.
    void load(const std::string& packages)
    {
        device->setFile("data/vimble_yorn.xml", "<Game>" + packages + "</Game>");
        // The capture ends before any check runs, so the log holds the output of this load and no
        // failure messages from the test itself.
        testing::internal::CaptureStdout();
        list.load("data/vimble_yorn.xml");
        log = testing::internal::GetCapturedStdout();
    }

    // The extra text goes in as raw attributes: package("A", R"(next="B")") gives name="A",
    // file="episodes/A.xml" and next="B". The file path leaves out data/, which the list is
    // expected to put in front.
    static std::string package(const std::string& name, const std::string& extra = "")
    {
        return "<Package name=\"" + name + "\" file=\"episodes/" + name + ".xml\" " + extra + "/>";
    }

    FakeDevice* device = nullptr;
    std::map<std::string, bool> expressions;
    GamePackages list;
    std::string log;
};

TEST_F(GamePackagesTest, ChainWithNextAndPrevious)
{
    load(package("A", R"(next="B")") + package("B", R"(next="C")") + package("C"));
    EXPECT_EQ(list.getMainGameName(), "A");
    EXPECT_EQ(list.getGameNames(), (std::set<std::string>{"A", "B", "C"}));
    EXPECT_EQ(list.getChains(), (std::vector<Names>{{"A", "B", "C"}}));
    // With false the chain stops at the named game, with true it runs on to its end.
    EXPECT_EQ(list.getChain("B", false), (Names{"A", "B"}));
    EXPECT_EQ(list.getChain("B", true), (Names{"A", "B", "C"}));
    EXPECT_EQ(list.getChain("A", false), (Names{"A"}));
    EXPECT_EQ(list.getNextGameName("A"), "B");
    // The last game of a chain and an unknown name both give an empty string, so callers can't
    // tell them apart by this result.
    EXPECT_EQ(list.getNextGameName("C"), "");
    EXPECT_EQ(list.getNextGameName("Z"), "");
    EXPECT_EQ(list.getPreviousGameName("A"), "");
    EXPECT_EQ(list.getPreviousGameName("C"), "B");
    EXPECT_EQ(list.getFilePath(), "data/vimble_yorn.xml");

    // Each episode is named after its package and read from its file.
    LogicEpisode* b = list.findEpisode("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getName(), "B");
    EXPECT_EQ(b->getFile(), "data/episodes/B.xml");
    EXPECT_NE(b->getElementList().findElement("OnlyB"), nullptr);
    EXPECT_EQ(list.findEpisode("Z"), nullptr);
}

TEST_F(GamePackagesTest, TwoPackagesNamingOneNextGiveTwoChains)
{
    load(package("A", R"(next="C")") + package("B", R"(next="C")") + package("C"));
    EXPECT_EQ(list.getChains(), (std::vector<Names>{{"A", "C"}, {"B", "C"}}));
    // C has two predecessors. The one whose package comes first in the file wins, both here and
    // when a chain is looked up by a game that sits in two of them.
    EXPECT_EQ(list.getPreviousGameName("C"), "A");
    EXPECT_EQ(list.getChain("C", true), (Names{"A", "C"}));
}

TEST_F(GamePackagesTest, ChainTotalsCountDistinctNames)
{
    // A and B together have OnlyA, OnlyB and Water, so 3 elements, and GA, GB and Shared, so 3
    // groups. Both episodes report the total of the whole chain, while C stands alone with its own
    // 2 and 2.
    load(package("A", R"(next="B")") + package("B") + package("C"));
    // A and B both define Water and the group Shared.
    EXPECT_EQ(list.findEpisode("A")->getChainElementTotal(), 3);
    EXPECT_EQ(list.findEpisode("B")->getChainElementTotal(), 3);
    EXPECT_EQ(list.findEpisode("A")->getChainGroupTotal(), 3);
    EXPECT_EQ(list.findEpisode("C")->getChainElementTotal(), 2);
    EXPECT_EQ(list.findEpisode("C")->getChainGroupTotal(), 2);
}

// The attributes are pasted into package A; the other fields after the name are the values its
// episode must then report.
struct DefaultsCase {
    const char* name;
    std::string attributes;
    bool unlocked;
    bool canOpened;
    bool resetNext;
    std::string inherit;
};

// Matching is strict: only "1" unlocks, and only "next" in small letters sets the reset. A missing
// canopened means true, but "0" and "2" both mean false. Either unlocked or unlocked_if is enough
// to unlock.
const DefaultsCase kDefaults[] = {
    {"nothing given", "", false, true, false, ""},
    {"unlocked 1", R"(unlocked="1")", true, true, false, ""},
    {"unlocked 2 is locked", R"(unlocked="2")", false, true, false, ""},
    {"unlocked_if true", R"(unlocked_if="$config.yes == 1")", true, true, false, ""},
    {"unlocked_if false", R"(unlocked_if="$config.no == 1")", false, true, false, ""},
    {"unlocked 1 wins over a false unlocked_if", R"(unlocked="1" unlocked_if="$config.no == 1")", true, true, false,
     ""},
    {"canopened 0", R"(canopened="0")", false, false, false, ""},
    {"canopened 2", R"(canopened="2")", false, false, false, ""},
    {"reset next", R"(reset="next")", false, true, true, ""},
    {"reset Next in capitals", R"(reset="Next")", false, true, false, ""},
    {"inherit progress", R"(inherit_progress="B")", false, true, false, "B"},
    {"create_if true creates", R"(create_if="$config.yes == 1" unlocked="1")", true, true, false, ""},
};

TEST_F(GamePackagesTest, PackageDefaultsReachTheEpisode)
{
    for (const DefaultsCase& c : kDefaults) {
        load(package("A", c.attributes));
        const LogicEpisode* a = list.findEpisode("A");
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->isUnlockedAtStart(), c.unlocked) << c.name;
        EXPECT_EQ(a->canOpenedAtStart(), c.canOpened) << c.name;
        EXPECT_EQ(a->isResetNext(), c.resetNext) << c.name;
        EXPECT_EQ(a->getInheritProgress(), c.inherit) << c.name;
        // Both expressions used in the table are known to the evaluator, so nothing may be logged.
        // An A left over from the round before would also show up here, as a package listed twice.
        EXPECT_EQ(log, "") << c.name;
    }
}

TEST_F(GamePackagesTest, SkippedFirstPackageLeavesNoMainGame)
{
    // The main game's name comes from the first package alone and doesn't move on to B when A
    // isn't created. A's link is dropped too, so B counts as the start of a chain.
    load(package("A", R"(create_if="$config.no == 1" next="B")") + package("B", R"(next="C")") + package("C"));
    EXPECT_EQ(list.getMainGameName(), "");
    EXPECT_EQ(list.findEpisode("A"), nullptr);
    EXPECT_EQ(list.getChains(), (std::vector<Names>{{"B", "C"}}));
}

TEST_F(GamePackagesTest, PackagesWithoutNameOrFileGiveNoGameAndNoLinks)
{
    // The first package lacks a file and the second a name, so their next values must not count: B
    // still starts a chain and C appears nowhere.
    load(R"(<Package name="A" next="B"/><Package file="episodes/B.xml" next="C"/>)" + package("B", R"(next="D")") +
         package("D", R"(next="Missing")"));
    // The first package still names the main game, though it gives none.
    EXPECT_EQ(list.getMainGameName(), "A");
    EXPECT_EQ(list.getGameNames(), (std::set<std::string>{"B", "D"}));
    EXPECT_EQ(list.getChains(), (std::vector<Names>{{"B", "D"}}));
    // A next that names no package is still returned as written, but the chain ends before it.
    EXPECT_EQ(list.getNextGameName("D"), "Missing");
    EXPECT_NE(log.find("package 0 has no name or no file"), std::string::npos) << log;
    EXPECT_NE(log.find("package 1 has no name or no file"), std::string::npos) << log;
}

TEST_F(GamePackagesTest, RepeatedNameKeepsTheFirstPackageWhole)
{
    load(package("A", R"(next="B" unlocked="1")") + package("A", R"(next="C")") + package("B") + package("C"));
    EXPECT_TRUE(list.findEpisode("A")->isUnlockedAtStart());
    EXPECT_EQ(list.getNextGameName("A"), "B");
    // The second A is dropped together with its link to C, which leaves C without a predecessor
    // and at the head of its own chain.
    EXPECT_EQ(list.getPreviousGameName("C"), "");
    EXPECT_EQ(list.getChains(), (std::vector<Names>{{"A", "B"}, {"C"}}));
    EXPECT_NE(log.find("package A is listed twice"), std::string::npos) << log;
}

TEST_F(GamePackagesTest, CyclesEndTheChainAndUnreachedCyclesHaveNone)
{
    // A leads to B, C and back to B, where the walk stops because B is already in the chain. D and
    // E name each other, so neither is a start and no chain reaches them, though their next links
    // can still be read.
    load(package("A", R"(next="B")") + package("B", R"(next="C")") + package("C", R"(next="B")") +
         package("D", R"(next="E")") + package("E", R"(next="D")"));
    EXPECT_EQ(list.getChains(), (std::vector<Names>{{"A", "B", "C"}}));
    EXPECT_EQ(list.getChain("C", true), (Names{"A", "B", "C"}));
    EXPECT_TRUE(list.getChain("D", true).empty());
    EXPECT_TRUE(list.getChain("Nowhere", false).empty());
    EXPECT_EQ(list.getNextGameName("E"), "D");

    // A package that names itself has a predecessor, itself, so it starts no chain. The game still
    // exists.
    load(package("A", R"(next="A")"));
    EXPECT_EQ(list.getChains(), (std::vector<Names>{}));
    EXPECT_EQ(list.getGameNames().size(), 1u);
}

struct ExpressionCase {
    const char* name;
    std::string attributes;
    bool created;
    bool unlocked;
};

// This text isn't in the fixture's map, so the evaluator returns nullopt. Both attributes then
// count as false: one leaves the episode locked, the other keeps it from being created.
const ExpressionCase kUnevaluable[] = {
    {"malformed unlocked_if stays locked", R"(unlocked_if="( a == a")", true, false},
    {"malformed create_if counts as false", R"(create_if="( a == a")", false, false},
};

TEST_F(GamePackagesTest, ExpressionsThatCannotBeEvaluatedAreLogged)
{
    for (const ExpressionCase& c : kUnevaluable) {
        load(package("A", c.attributes));
        EXPECT_EQ(list.findEpisode("A") != nullptr, c.created) << c.name;
        if (list.findEpisode("A")) {
            EXPECT_EQ(list.findEpisode("A")->isUnlockedAtStart(), c.unlocked) << c.name;
        }
        EXPECT_NE(log.find("( a == a"), std::string::npos) << c.name << ": " << log;
        EXPECT_NE(log.find("data/vimble_yorn.xml"), std::string::npos) << c.name << ": " << log;
    }
    // With no evaluator set, even an expression the map knows can't be evaluated, and the episode
    // stays locked.
    GamePackages::setExpressionEvaluator({});
    load(package("A", R"(unlocked_if="$config.yes == 1")"));
    EXPECT_FALSE(list.findEpisode("A")->isUnlockedAtStart());
    EXPECT_NE(log.find("cannot be evaluated"), std::string::npos) << log;
}

struct BadGameFileCase {
    const char* name;
    const char* content; // null: no such file
};

const BadGameFileCase kBadGameFiles[] = {
    {"missing file", nullptr},
    {"broken XML", R"(<Game><Package name="A" file="episodes/A.xml"></Game>)"},
    {"wrong root", R"(<Packages><Package name="A" file="episodes/A.xml"/></Packages>)"},
    {"empty file", ""},
};

// A damaged game file once left the player with no games at all ("Locked"): the main game's
// two packages stay, as shipped, and nothing else.
void expectMainGameAlone(const GamePackages& list, const std::string& name)
{
    EXPECT_EQ(list.getGameNames(), (std::set<std::string>{"main_game_1", "main_game_2"})) << name;
    EXPECT_EQ(list.getMainGameName(), "main_game_1") << name;
    EXPECT_EQ(list.getChain("main_game_1", true), (Names{"main_game_1", "main_game_2"})) << name;
    const LogicEpisode* first = list.findEpisode("main_game_1");
    const LogicEpisode* second = list.findEpisode("main_game_2");
    // A failed ASSERT leaves only this helper, not the calling test, but it does keep the null
    // pointers from being used below.
    ASSERT_TRUE(first != nullptr && second != nullptr) << name;
    EXPECT_TRUE(first->isUnlockedAtStart()) << name;
    EXPECT_FALSE(second->isUnlockedAtStart()) << name;
    EXPECT_EQ(second->getInheritProgress(), "main_game_1") << name;
    // A and B may have been linked by an earlier good load; no trace of those links may remain.
    EXPECT_EQ(list.getNextGameName("A"), "") << name;
    EXPECT_EQ(list.getPreviousGameName("B"), "") << name;
}

TEST_F(GamePackagesTest, UnreadableGameFileKeepsTheMainGameAlone)
{
    for (const BadGameFileCase& c : kBadGameFiles) {
        // A good load comes first, so the failing one has old games to replace and not just an
        // empty list to fill.
        load(package("A", R"(next="B")") + package("B"));
        ASSERT_EQ(list.getGameNames().size(), 2u);
        device->removeAllFiles();
        // A null content leaves the file absent, while "" creates an empty one; both must end the
        // same way.
        if (c.content)
            device->setFile("data/vimble_yorn.xml", c.content);
        // The fixture's load() can't be used here, as it always writes the file and wraps its text
        // in a Game element.
        testing::internal::CaptureStdout();
        list.load("data/vimble_yorn.xml");
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("OF_ERROR: Game file data/vimble_yorn.xml"), std::string::npos)
            << c.name << ": " << output;
        EXPECT_NE(output.find("only the main game can be played"), std::string::npos) << c.name << ": " << output;
        expectMainGameAlone(list, c.name);
        // Wiping the device also removed the episode files, which the next round needs.
        SetUp();
    }
}

// Each way of hiding levels from the nesting guard: refused, named, never a crash.
TEST_F(GamePackagesTest, HostileDeepGameFilesKeepTheMainGameAlone)
{
    for (const testsupport::HostileXml& hostile : testsupport::hostileXmlTexts()) {
        device->removeAllFiles();
        device->setFile("data/vimble_yorn.xml", hostile.text(100000));
        testing::internal::CaptureStdout();
        list.load("data/vimble_yorn.xml");
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("data/vimble_yorn.xml"), std::string::npos) << hostile.name;
        expectMainGameAlone(list, hostile.name);
        SetUp();
    }
}

TEST_F(GamePackagesTest, ClearEmptiesEverything)
{
    load(package("A", R"(next="B")") + package("B"));
    list.clear();
    EXPECT_TRUE(list.getEpisodes().empty());
    EXPECT_TRUE(list.getChains().empty());
    EXPECT_EQ(list.getMainGameName(), "");
    EXPECT_EQ(list.getNextGameName("A"), "");
    EXPECT_EQ(list.getPreviousGameName("B"), "");
}

TEST_F(GamePackagesTest, MissingEpisodeFileGivesAnEmptyGame)
{
    // The package alone is enough to create the episode. Its attributes still apply, and only what
    // would come from the episode file stays empty.
    load(R"(<Package name="A" file="episodes/none.xml" unlocked="1"/>)");
    const LogicEpisode* a = list.findEpisode("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getGameType(), "");
    EXPECT_TRUE(a->isUnlockedAtStart());
    EXPECT_NE(log.find("data/episodes/none.xml"), std::string::npos) << log;
}

// Two episodes on one reactions file (our puzzle plays the main game's): its fault was
// logged once per episode; it is told once per reading of the game file.
TEST_F(GamePackagesTest, AReactionsFileSharedByEpisodesIsReportedOnce)
{
    for (const char* name : {"A", "B"})
        device->setFile(std::string("data/episodes/") + name + ".xml",
                        "<Episode><GameType>main</GameType><Reactions type=\"csv\">shared_reactions.csv</Reactions>"
                        "</Episode>");
    // The first row is complete and gives one reaction; the second has two fields, not three, and
    // is the one reported as skipped.
    device->setFile("data/episodes/shared_reactions.csv", "Fire,Water,Steam\nAir,Ea");
    // Reads the log at the time of the call, so the same lambda works after each load. Searching
    // on from at + 1 keeps it from finding the same message again.
    const auto told = [this] {
        std::size_t count = 0;
        for (std::size_t at = log.find("shared_reactions.csv: skipped"); at != std::string::npos;
             at = log.find("shared_reactions.csv: skipped", at + 1))
            ++count;
        return count;
    };
    load(package("A") + package("B"));
    EXPECT_EQ(told(), 1u) << log;
    ASSERT_NE(list.findEpisode("B"), nullptr);
    // B gets its reactions even though the fault was reported just once for both episodes.
    EXPECT_EQ(list.findEpisode("B")->getReactionTable().getReactions().size(), 1u);
    // The second load starts with a fresh log, so one message here shows that the report is held
    // back within a single load and not for good.
    load(package("A") + package("B"));
    EXPECT_EQ(told(), 1u) << log;
}

} // namespace
