/*
 * Checks how an episode is read from its XML file into elements, reactions, start and reset lists,
 * parameters, properties and script conditions. The files live in a fake device installed as the
 * global one, and a fake condition list records what the episode hands to its script. A test sets
 * up files, loads an episode and compares the getters, often with stdout captured because dropped
 * or doubtful names are reported there. Two tables vary the game type, the reactions format and
 * the ways a file can be unusable. The global device has to be cleared after each test.
 */
#include "game/LogicEpisode.h"

#include "core/device/Device.h"
#include "support/FakeConditionList.h"
#include "support/FakeDevice.h"
#include "support/HostileXml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::FakeConditionListScope;
using testsupport::FakeDevice;

// Five elements in two groups. The start list below is checked against these names, so removing
// one here changes which start entries are accepted.
const char* kElements = R"(<Elements>
    <Element group="Nature">Fire</Element>
    <Element group="Nature">Water</Element>
    <Element group="Nature">Earth</Element>
    <Element group="Sky">Air</Element>
    <Element group="Sky">Cloud</Element>
</Elements>)";

// Odd entries are mixed in on purpose with the plain ones: an unknown and an empty start element,
// an unknown reset element, an empty artifact, a parameter given twice, and parameters without a
// name or a value. The reactions path climbs out of the episode's folder, so data/garden and
// ../shared/reactions.csv have to combine to data/shared/reactions.csv.
const char* kEpisode = R"(<Episode version="3" spec_total="40">
    <Layout>Garden</Layout>
    <Elements>elements.xml</Elements>
    <Reactions type="csv">../shared/reactions.csv</Reactions>
    <GameType>quest</GameType>
    <Save>garden_save.xml</Save>
    <Actions>
        <Condition class="initial" id="start" cmd="show_intro"><Action cmd="unlock" param="Sea"/></Condition>
        <Condition class="element_opened" cmd="finish"/>
    </Actions>
    <Start>
        <Element count="3">Fire</Element>
        <Element count="1">Water</Element>
        <Element>Air</Element>
        <Element count="5">Unknown</Element>
        <Element></Element>
    </Start>
    <Reset><Element>Earth</Element><Element>Ghostly</Element></Reset>
    <NeedArtifacts><Artifact>Lens</Artifact><Artifact/><Artifact>Compass</Artifact></NeedArtifacts>
    <Parameters><Param name="light">5</Param><Param name="size">big</Param><Param name="">x</Param></Parameters>
    <Parameters><Param name="light">7</Param><Param name="empty"></Param></Parameters>
    <Properties><Property key="gameName">GARDEN_NAME</Property><Property key="adult">0</Property></Properties>
</Episode>)";

class LogicEpisodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        device = &FakeDevice::install();
        device->setFile("data/garden/episode.xml", kEpisode);
        device->setFile("data/garden/elements.xml", kElements);
        device->setFile("data/shared/reactions.csv", "Fire,Water,Steam(-+ Air),$heat=+1\nAir,Water,Cloud\n");
    }
    // The device is reached through a global pointer, which must not carry over into the next
    // test.
    void TearDown() override { Device::setInstance(nullptr); }

    FakeDevice* device = nullptr;
    // As a member it is constructed before SetUp and the test body run, so an episode created in a
    // test gets a fake list, and that list can be found in made.
    FakeConditionListScope conditions;
};

TEST_F(LogicEpisodeTest, ConstructedWithDefaults)
{
    const LogicEpisode episode("Garden");
    EXPECT_EQ(episode.getName(), "Garden");
    EXPECT_EQ(episode.getGameType(), "");
    EXPECT_EQ(episode.getLayoutName(), "");
    EXPECT_FALSE(episode.isUnlockedAtStart());
    // Of the three flags this is the one that starts out true: an episode can be opened unless a
    // package setting says otherwise.
    EXPECT_TRUE(episode.canOpenedAtStart());
    EXPECT_FALSE(episode.isResetNext());
    EXPECT_EQ(episode.getSpecTotal(), 0);
    EXPECT_EQ(episode.getVersion(), 0);
    EXPECT_FALSE(episode.isReactionsCsv());
}

TEST_F(LogicEpisodeTest, ReadsEveryPartOfTheEpisodeFile)
{
    LogicEpisode episode("Garden");
    // Capturing has to start before the load and end before the checks, since the messages about
    // Unknown and Ghostly are compared further down.
    testing::internal::CaptureStdout();
    episode.load("data/garden/episode.xml");
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(episode.getFile(), "data/garden/episode.xml");
    EXPECT_EQ(episode.getVersion(), 3);
    EXPECT_EQ(episode.getSpecTotal(), 40);
    EXPECT_EQ(episode.getLayoutName(), "Garden");
    EXPECT_EQ(episode.getGameType(), "quest");
    EXPECT_EQ(episode.getSaveName(), "garden_save.xml");
    EXPECT_TRUE(episode.isReactionsCsv());
    EXPECT_EQ(episode.getElementList().getElements().size(), 5u);
    EXPECT_EQ(episode.getElementList().getGroups().size(), 2u);

    // The reactions file was resolved against the episode and read as CSV.
    const LogicReactionInfo* steam = episode.getReactionTable().find(ReactionSource("Water", "Fire"));
    // The file lists Fire before Water while the lookup names Water first, so the order of the two
    // sources does not matter. The test has to stop here on null because the next lines use the
    // pointer.
    ASSERT_NE(steam, nullptr);
    EXPECT_EQ(steam->getResults().getQualifiers().size(), 1u);
    EXPECT_EQ(steam->getProperties().size(), 1u);

    // Start: unknown and empty names dropped; a count above 1 becomes the starting count.
    EXPECT_EQ(episode.getStartElements(), (std::set<std::string>{"Air", "Fire", "Water"}));
    // Fire asks for 3 and gets 3. Water asks for 1 and Air for nothing, and both keep 0: being in
    // the start list already stands for one piece.
    EXPECT_EQ(episode.getElementList().findElement("Fire")->getCount(), 3);
    EXPECT_EQ(episode.getElementList().findElement("Water")->getCount(), 0);
    EXPECT_EQ(episode.getElementList().findElement("Air")->getCount(), 0);
    EXPECT_NE(log.find("Unknown"), std::string::npos) << log;
    // Reset names are kept as written.
    EXPECT_EQ(episode.getResetElements(), (std::set<std::string>{"Earth", "Ghostly"}));
    // Unlike an unknown start element, this name is reported but still kept.
    EXPECT_NE(log.find("Ghostly"), std::string::npos) << log;

    // The empty artifact is skipped and the others stay in file order.
    EXPECT_EQ(episode.getNeedArtifacts(), (std::vector<std::string>{"Lens", "Compass"}));
    // The second block is merged into the first and the later value wins, so light goes from 5 to
    // 7. The entries without a name or without a value are left out.
    const std::map<std::string, std::string> parameters{{"light", "7"}, {"size", "big"}};
    EXPECT_EQ(episode.getParameters(), parameters);
    EXPECT_EQ(episode.getString("gameName", ""), "GARDEN_NAME");
    // The fallback is 1, so a result of 0 can only have been read from the file.
    EXPECT_EQ(episode.getInt("adult", 1), 0);

    // The Actions element went to the episode's condition list.
    ASSERT_EQ(conditions.made.size(), 1u);
    testsupport::FakeConditionList& list = *conditions.made[0];
    EXPECT_EQ(list.loads, 1);
    ASSERT_NE(list.find("start"), nullptr);
    // The condition's own cmd and its nested Action make two commands.
    EXPECT_EQ(list.find("start")->commands.size(), 2u);
    // The second condition has no id in the file and is found under a generated one.
    EXPECT_NE(list.find("_1"), nullptr);
    // Compares addresses: the episode gives out the list itself and not a copy.
    EXPECT_EQ(&episode.getConditions(), &list);
}

TEST_F(LogicEpisodeTest, LoadingTwiceGivesTheSameContents)
{
    LogicEpisode episode("Garden");
    testing::internal::CaptureStdout();
    episode.load("data/garden/episode.xml");
    episode.load("data/garden/episode.xml");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(episode.getStartElements().size(), 3u);
    EXPECT_EQ(episode.getResetElements().size(), 2u);
    // Appending on the second load would give four artifacts here. The start and reset names are
    // sets and would hide such a repeat, so this vector is the stronger check.
    EXPECT_EQ(episode.getNeedArtifacts().size(), 2u);
    EXPECT_EQ(episode.getParameters().size(), 2u);
    EXPECT_EQ(episode.getElementList().getElements().size(), 5u);
    EXPECT_EQ(episode.getReactionTable().getReactions().size(), 2u);
    testsupport::FakeConditionList& list = *conditions.made[0];
    // The list is cleared once per load, the first one included. Both loads use the same list
    // object, and without the clearing it would hold four conditions.
    EXPECT_EQ(list.clears, 2);
    EXPECT_EQ(list.conditions.size(), 2u);
}

// The number of reactions tells which file was read, and csv is compared with both the episode's
// flag and the table's own format.
struct VariantCase {
    const char* name;
    std::string episode;
    std::string gameType;
    bool csv;
    std::size_t reactions;
};

// The type is compared with its case, so CSV in capitals falls back to XML. A leading slash starts
// from the data root instead of the episode's folder: top.csv has two reactions while the files
// beside the episode have one, so a count of 2 shows that the right file was found.
const VariantCase kVariants[] = {
    {"no GameType is a main game", "<Episode><Reactions>r.xml</Reactions></Episode>", "main", false, 1},
    {"GameType without text is a main game", "<Episode><GameType/></Episode>", "main", false, 0},
    {"GameType puzzle", "<Episode><GameType>puzzle</GameType></Episode>", "puzzle", false, 0},
    {"type CSV in capitals reads XML", R"(<Episode><Reactions type="CSV">r.xml</Reactions></Episode>)", "main", false,
     1},
    {"type xml", R"(<Episode><Reactions type="xml">r.xml</Reactions></Episode>)", "main", false, 1},
    {"type csv", R"(<Episode><Reactions type="csv">r.csv</Reactions></Episode>)", "main", true, 1},
    {"path from the data root", R"(<Episode><Reactions type="csv">/top.csv</Reactions></Episode>)", "main", true, 2},
};

TEST_F(LogicEpisodeTest, GameTypeAndReactionsForm)
{
    device->setFile("data/v/r.xml", R"(<Reactions><Reaction e0="A" e1="B" r0="C"/></Reactions>)");
    device->setFile("data/v/r.csv", "A,B,C\n");
    device->setFile("top.csv", "A,B,C\nB,C,D\n");
    for (const VariantCase& c : kVariants) {
        device->setFile("data/v/episode.xml", c.episode);
        // A new episode in each pass keeps one variant's results from passing for those of the
        // next.
        LogicEpisode episode("V");
        episode.load("data/v/episode.xml");
        EXPECT_EQ(episode.getGameType(), c.gameType) << c.name;
        EXPECT_EQ(episode.isReactionsCsv(), c.csv) << c.name;
        EXPECT_EQ(episode.getReactionTable().isCsvFormat(), c.csv) << c.name;
        EXPECT_EQ(episode.getReactionTable().getReactions().size(), c.reactions) << c.name;
    }
}

struct BadEpisodeCase {
    const char* name;
    const char* content;  // null: no such file
    const char* gameName; // property read from the root, if any
};

// A file with the wrong root still has its properties read, which is why the last row expects X,
// while its layout is ignored like the rest.
const BadEpisodeCase kBadEpisodes[] = {
    {"missing file", nullptr, ""},
    {"broken XML", "<Episode><Layout>Garden</Episode>", ""},
    {"other root",
     R"(<Level><Layout>Garden</Layout><Properties><Property key="gameName">X</Property></Properties></Level>)", "X"},
};

// Each way of hiding levels from the nesting guard: refused, named, never a crash.
TEST_F(LogicEpisodeTest, HostileDeepEpisodeFilesAreRefused)
{
    for (const testsupport::HostileXml& hostile : testsupport::hostileXmlTexts()) {
        // Only the deeply nested file is left on the device, so nothing of the sample episode can
        // be read in its place. The refusal has to name the file in the log.
        device->removeAllFiles();
        device->setFile("data/garden/episode.xml", hostile.text(100000));
        LogicEpisode episode("Garden");
        testing::internal::CaptureStdout();
        episode.load("data/garden/episode.xml");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("data/garden/episode.xml"), std::string::npos) << hostile.name;
        EXPECT_EQ(episode.getLayoutName(), "") << hostile.name;
    }
}

TEST_F(LogicEpisodeTest, UnreadableFileLeavesTheEpisodeEmpty)
{
    for (const BadEpisodeCase& c : kBadEpisodes) {
        LogicEpisode episode("Garden");
        testing::internal::CaptureStdout();
        // A good load comes first, so that the failed one has old contents to clear. On a new
        // episode the empty getters would prove nothing.
        episode.load("data/garden/episode.xml");
        testing::internal::GetCapturedStdout();
        // Confirms that the first load worked, without which the checks after the second one would
        // be meaningless.
        ASSERT_EQ(episode.getGameType(), "quest");
        episode.setUnlocked(true);

        device->removeAllFiles();
        if (c.content)
            device->setFile("data/garden/episode.xml", c.content);
        testing::internal::CaptureStdout();
        episode.load("data/garden/episode.xml");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("data/garden/episode.xml"), std::string::npos) << c.name << ": " << log;
        // Empty and not main: the default game type is given only when a proper Episode root was
        // read.
        EXPECT_EQ(episode.getGameType(), "") << c.name;
        EXPECT_EQ(episode.getLayoutName(), "") << c.name;
        EXPECT_EQ(episode.getSaveName(), "") << c.name;
        EXPECT_TRUE(episode.getElementList().getElements().empty()) << c.name;
        EXPECT_TRUE(episode.getReactionTable().getReactions().empty()) << c.name;
        EXPECT_TRUE(episode.getStartElements().empty()) << c.name;
        EXPECT_TRUE(episode.getParameters().empty()) << c.name;
        EXPECT_EQ(episode.getVersion(), 0) << c.name;
        EXPECT_EQ(episode.getString("gameName", ""), c.gameName) << c.name;
        // The newest list belongs to the episode of this pass, as each pass creates its own.
        EXPECT_TRUE(conditions.made.back()->conditions.empty()) << c.name;
        // Package settings are not part of the file.
        EXPECT_TRUE(episode.isUnlockedAtStart()) << c.name;

        // The pass emptied the device, so the sample files have to be put back before the next
        // case makes its good load.
        SetUp();
    }
}

TEST_F(LogicEpisodeTest, PackageSettingsUnderBothNames)
{
    LogicEpisode episode("Garden");
    episode.setUnlocked(true);
    episode.setCanOpened(false);
    episode.setResetNext(true);
    episode.setInheritProgress("Meadow");
    episode.setChainElementTotal(12);
    episode.setChainGroupTotal(3);
    EXPECT_TRUE(episode.isUnlockedAtStart());
    EXPECT_FALSE(episode.canOpenedAtStart());
    EXPECT_TRUE(episode.isResetNext());
    EXPECT_EQ(episode.getInheritProgress(), "Meadow");
    EXPECT_EQ(episode.getChainElementTotal(), 12);
    EXPECT_EQ(episode.getChainGroupTotal(), 3);
    // Both pairs of setters write the same flags: what setUnlocked and setCanOpened stored above
    // is reversed here through the other names.
    episode.setUnlockedAtStart(false);
    episode.setCanOpenedAtStart(true);
    EXPECT_FALSE(episode.isUnlockedAtStart());
    EXPECT_TRUE(episode.canOpenedAtStart());
}

// A plain test without the fixture, so no fake condition list is in place and the episode falls
// back to its default one, which stays empty.
TEST(LogicEpisodeDefaultConditionsTest, WithoutInstalledKindsTheScriptIsLoggedOnceAndEmpty)
{
    FakeDevice& device = FakeDevice::install();
    device.setFile("e.xml", R"(<Episode><Actions><Condition class="initial" cmd="x"/></Actions></Episode>)");
    LogicEpisode episode("E");
    testing::internal::CaptureStdout();
    episode.load("e.xml");
    // The second load would repeat the message if it were logged per load instead of once.
    episode.load("e.xml");
    // Searching from both ends below finds the same position if the message occurs once. If it is
    // absent, both searches give npos, which also passes: another episode in the same run may have
    // logged it before.
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(episode.getConditions().findReady(), nullptr);
    EXPECT_TRUE(episode.getConditions().getConditions().empty());
    // Once per run at most, so never twice here.
    EXPECT_EQ(log.find("episode scripts"), log.rfind("episode scripts"));
    Device::setInstance(nullptr);
}

} // namespace
