/*
 * Checks that a game's progress survives being written to XML and read back, including saves that
 * are damaged, hostile or from an older episode version. Most tests put text into the fixture's
 * in-memory device, build a game with freshGame, let reset(kResetLoad) or loadXml read the text,
 * then compare the game's state, the captured log and the files left on the device. One golden
 * file ties both directions together: a scripted game must produce it byte for byte, and loading
 * it must give the same game again. The last part registers small converters that log their calls
 * in a shared list, to pin how a save climbs to the episode's version. Order matters throughout:
 * the file and any filter come before the reset, and games are destroyed before the episode they
 * run on.
 */
#include "GamePlayFixture.h"

#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "game/EpisodeConverter.h"
#include "game/GameSaveXml.h"
#include "support/DynamicType.h"
#include "support/HostileXml.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>
#include <tinyxml.h>

using namespace gameplay;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr const char* kSaveName = "lab_save.xml";
// The copy is named after the save with ".broken" added; when that name is taken, the next copy
// gets "-2" on top, as the lossy load test checks.
constexpr const char* kBrokenCopy = "lab_save.xml.broken";
constexpr std::int64_t kFarTime = 5'000'000'000; // past 2^32: needs 64 bits

// The lab episode plus a property change and a qualified result, so saves carry both.
std::string saveReactions()
{
    // If the Coin line ever changes in kLabReactions, find returns npos and replace throws
    // std::out_of_range, so the edit cannot silently do nothing.
    std::string reactions = kLabReactions;
    const std::string coin = "Coin,Fire,Gold\n";
    reactions.replace(reactions.find(coin), coin.size(), "Coin,Fire,Gold,$gold=+1\n");
    // Fog is on offer only while Gold is opened, which lets a test hide this reaction just by
    // leaving Gold closed.
    return reactions + "Air,Air,Fog(-+ Gold)\n";
}

EpisodeText saveEpisode()
{
    EpisodeText text;
    text.reactions = saveReactions();
    text.rootAttributes = R"(version="2")";
    // Condition 2 ends up with two commands, its own cmd and the nested Action, so a save can hold
    // one completed and one open command of the same condition.
    text.extra =
        R"(<Actions><Condition id="1" cmd="unlock"/><Condition id="2" cmd="teaser"><Action cmd="finish"/></Condition></Actions>)";
    return text;
}

std::vector<std::string> sortedNames(const Game::ElementMap& map)
{
    return namesOf(map);
}

// Games with the real save code over the fake device of the play fixture.
class GameSaveTest : public GamePlayTest {
protected:
    void TearDown() override
    {
        // The games were given a raw pointer to the fixture's episode, so they go before the base
        // class tears down.
        games.clear();
        GamePlayTest::TearDown();
    }

    // A fresh episode (and condition list) from the fixture's files, and a game on it.
    Game& freshGame(const EpisodeText& text = saveEpisode())
    {
        // This destroys the game of any earlier call, so a reference returned before dangles from
        // here on. Files on the device stay, which lets a second game read what the first one
        // saved.
        games.clear();
        loadEpisode(text);
        games.push_back(std::make_unique<Game>());
        // init does not apply a save lying on the device. That waits for reset(kResetLoad), or for
        // loadXml with the text given directly.
        games.back()->init(episode.get());
        return *games.back();
    }

    // Gives an empty string for a missing file as well as for an empty one; use hasFile where the
    // difference matters.
    std::string file(const std::string& path = kSaveName) const
    {
        auto it = device->files().find(path);
        return it != device->files().end() ? it->second : std::string();
    }
    bool hasFile(const std::string& path) const { return device->files().contains(path); }

    // The golden game: every part of the save in use.
    Game& playGoldenGame()
    {
        Game& game = freshGame();
        // This clock supplies the time stored with each reaction, so moving it by 10 between steps
        // gives the entries 5000000000, 5000000010 and so on.
        services.lastUpdateTime = kFarTime;
        game.setSaveVersion(2); // as the save converters leave it
        // No save is on the device yet, so this reset begins a new game with the start elements.
        game.reset(Game::kResetLoad);
        // Three equal reactions raise the count to 3 but leave a single entry among the last
        // reactions.
        for (int i = 0; i < 3; ++i)
            game.tryReaction(ReactionSource("Fire", "Water"));
        services.lastUpdateTime = kFarTime + 10;
        game.tryReaction(ReactionSource("Earth", "Water"));
        services.lastUpdateTime = kFarTime + 20;
        game.tryReaction(ReactionSource("Plant", "Fire"));
        game.tryReaction(ReactionSource("Plant", "Water"));
        // Coin is opened directly so that the reaction with Fire below can use it up. That leaves
        // the record the loading test looks for: closed, count 0, yet discovered.
        game.openElement("Coin", 0, false);
        services.lastUpdateTime = kFarTime + 30;
        game.tryReaction(ReactionSource("Coin", "Fire"));
        // Made after Coin and Fire at the same time, though "Air,Water" sorts before "Coin,Fire":
        // the golden file thereby shows that the last reactions keep the order they were made in.
        game.tryReaction(ReactionSource("Water", "Air"));
        // Needs Rain to be opened first. The call leaves Rain with the ghost time 5000003600,
        // which again does not fit into 32 bits.
        game.clearGhost("Rain", kFarTime + 3600);
        game.setUnlocked(true);
        game.setProperty("HINT_USED", "2");
        // Completes just the first of the two commands, to show that the state is stored per
        // command and not per condition.
        conditions().find("2")->commands[0].completed = true;
        game.save();
        return game;
    }

    std::vector<std::unique_ptr<Game>> games;
};

// The same bytes are expected output in one test and input in others, so a change to the writer's
// order, indentation or attributes means updating this file too.
std::string goldenText()
{
    return testsupport::readFileBytes(testsupport::dataDir() / "game" / "saves" / "lab_save.xml");
}

TEST_F(GameSaveTest, WritesTheGoldenFile)
{
    playGoldenGame();
    EXPECT_EQ(file(), goldenText());
}

TEST_F(GameSaveTest, LoadsTheGoldenFileBackEqual)
{
    device->setFile(kSaveName, goldenText());
    Game& game = freshGame();
    game.reset(Game::kResetLoad);

    EXPECT_TRUE(game.isOwnUnlocked());
    EXPECT_FALSE(game.isOwnCanOpened());
    EXPECT_FALSE(game.isCompleted());
    // Equal to the version in the episode's root attributes, so no converter has work to do on
    // this load.
    EXPECT_EQ(game.getEpisodeVersion(), 2);
    EXPECT_EQ(game.getSaveVersion(), 2);
    EXPECT_THAT(sortedNames(game.getAllOpenedElements()),
                ElementsAre("Air", "Animal", "Earth", "Fire", "Gold", "Plant", "Rain", "Steam", "Water", "Wine"));
    // Start elements were given, found ones were not.
    EXPECT_EQ(game.findElement("Fire")->getInitial(), 1);
    EXPECT_EQ(game.findElement("Steam")->getInitial(), 0);
    // The used-up consumable is closed but still discovered.
    EXPECT_FALSE(game.getAllOpenedElements().contains("Coin"));
    EXPECT_TRUE(game.isDiscovered("Coin"));
    EXPECT_EQ(game.findElement("Coin")->getCount(), 0);
    EXPECT_EQ(game.findElement("Steam")->getCount(), 3);
    // The ghost comes back with one timer entry, its time past 32 bits intact.
    EXPECT_EQ(game.findElement("Rain")->getGhostTime(), kFarTime + 3600);
    EXPECT_THAT(game.getGhostTimers(),
                ElementsAre(std::pair<const std::int64_t, std::string>(kFarTime + 3600, "Rain")));
    // playGoldenGame remembers nothing by hand. Animal is the lab's AsLast element and is opened
    // here, and such an element takes this place.
    EXPECT_EQ(game.getRememberedElement(), "Animal");
    EXPECT_EQ(game.getString("HINT_USED", ""), "2");
    EXPECT_EQ(game.getString("new", ""), "1");

    std::vector<std::string> last;
    for (const LogicReactionInfo& reaction : game.getLastReactions())
        last.push_back(reaction.toString() + "@" + std::to_string(reaction.getTime()));
    // Eight tryReaction calls give six entries, since the repeated Fire and Water count as one.
    // The names of a source come out sorted: Plant with Fire is shown as "Fire,Plant".
    EXPECT_THAT(last, ElementsAre("Fire,Water = Steam@5000000000", "Earth,Water = Plant@5000000010",
                                  "Fire,Plant = Animal@5000000020", "Plant,Water = Wine@5000000020",
                                  "Coin,Fire = Gold@5000000030", "Air,Water = Rain@5000000030"));
    std::vector<std::string> all;
    for (const Game::ReactionInfo& reaction : game.getAllReactions())
        all.push_back(reaction.toString() + "x" + std::to_string(reaction.getCount()));
    // Unlike the last reactions, this list is ordered by source, and it carries how often each
    // reaction was made.
    EXPECT_THAT(all, ElementsAre("Air,Water = Rainx1", "Coin,Fire = Goldx1", "Earth,Water = Plantx1",
                                 "Fire,Plant = Animalx1", "Fire,Water = Steamx3", "Plant,Water = Winex1"));
    // An ASSERT, because the next line steps to the second entry and dereferences it. Coin,Fire is
    // second in source order, after Air,Water.
    ASSERT_EQ(game.getAllReactions().size(), 6u);
    const Game::ReactionInfo& gold = *std::next(game.getAllReactions().begin());
    // The three parts come from "$gold=+1" in the reaction line: the name, the sign as the action,
    // and the value.
    EXPECT_THAT(gold.getProperties(), ElementsAre(ReactionProperty{"gold", "+", "1"}));
    EXPECT_FALSE(conditions().find("1")->commands[0].completed);
    EXPECT_TRUE(conditions().find("2")->commands[0].completed);
    EXPECT_FALSE(conditions().find("2")->commands[1].completed);

    // Saving straight after loading must give the same bytes, which catches a field that is read
    // but not written back, or the reverse.
    game.save();
    EXPECT_EQ(file(), goldenText());
}

TEST_F(GameSaveTest, MakingASavedReactionAgainCountsOn)
{
    device->setFile(kSaveName, goldenText());
    Game& game = freshGame();
    game.reset(Game::kResetLoad);
    // Given in the other order than in the file, yet it has to find the saved Fire,Water entry and
    // take its count from 3 to 4 instead of starting a second entry.
    game.tryReaction(ReactionSource("Water", "Fire"));
    // Brings the save the reaction asked for onto the device, so that the check below reads the
    // new file.
    game.flushSave();
    EXPECT_THAT(file(), HasSubstr("<Reaction count=\"4\">\n\t\t\t<Source>\n\t\t\t\t<Element name=\"Fire\" />"));
}

TEST_F(GameSaveTest, LastReactionsKeepTheFileOrderAndTrimOnTheNextReaction)
{
    // All entries name the same pair, so they also show that loading does not merge equal
    // reactions. The times 0 to 104 tell them apart.
    std::string text = R"(<Save save_version="2" episode_version="2"><LastReactions>)";
    for (int i = 0; i < 105; ++i)
        text += "<Reaction><Source><Element name=\"Fire\"/><Element name=\"Water\"/></Source><Time>" +
                std::to_string(i) + "</Time></Reaction>";
    text += "</LastReactions></Save>";
    device->setFile(kSaveName, text);
    Game& game = freshGame();
    game.reset(Game::kResetLoad);
    // More entries than the limit are accepted as they stand; loading alone does not trim.
    ASSERT_EQ(game.getLastReactions().size(), 105u);
    EXPECT_EQ(game.getLastReactions().front().getTime(), 0);
    EXPECT_EQ(game.getLastReactions().back().getTime(), 104);

    game.tryReaction(ReactionSource("Earth", "Water"));
    ASSERT_EQ(game.getLastReactions().size(), Game::kMaxLastReactions);
    // The new reaction makes 106 entries, and the oldest six, with times 0 to 5, are dropped from
    // the front to get down to 100.
    EXPECT_EQ(game.getLastReactions().front().getTime(), 6);
    EXPECT_EQ(game.getLastReactions().back().toString(), "Earth,Water = Plant");
}

// Reactions are read as written; count and time follow their own defaults.
TEST_F(GameSaveTest, ReadsReactionEntries)
{
    struct Case {
        const char* name;
        const char* xml;
        bool read;
        std::uint64_t count;
        std::int64_t time;
        const char* text;
        // Whether the captured log names the file that was passed to the reader.
        bool logged;
    };
    // A missing count reads as 0, while one that is present but unusable, such as "lots" or "-2",
    // reads as 1 and is logged. Time falls back to 0 in both situations and is logged when the
    // text is no number. A repeated source name is kept, so a pair of A with A stays a pair.
    const Case cases[] = {
        {"plain",
         R"(<Reaction count="7"><Source><Element name="B"/><Element name="A"/></Source><Result><Element name="C"/></Result><Time>12</Time></Reaction>)",
         true, 7, 12, "A,B = C", false},
        {"count missing", R"(<Reaction><Source><Element name="A"/></Source></Reaction>)", true, 0, 0, "A = ", false},
        {"count not a number", R"(<Reaction count="lots"/>)", true, 1, 0, " = ", true},
        {"negative count", R"(<Reaction count="-2"/>)", true, 1, 0, " = ", true},
        {"time past 32 bits", R"(<Reaction><Time>9000000000</Time></Reaction>)", true, 0, 9'000'000'000, " = ", false},
        {"time not a number", R"(<Reaction><Time>soon</Time></Reaction>)", true, 0, 0, " = ", true},
        {"names without name skipped, pairs kept",
         R"(<Reaction><Source><Element/><Element name="A"/><Element name="A"/></Source><Result><Element name="X"/></Result></Reaction>)",
         true, 0, 0, "A,A = X", false},
        {"not a reaction", R"(<Other count="3"/>)", false, 0, 0, "", false},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        document.Parse(c.xml);
        ASSERT_FALSE(document.Error()) << c.name;
        Game::ReactionInfo reaction;
        // The log goes to standard output. GoogleTest allows one capture at a time, so each
        // capture has to be collected before the next begins.
        testing::internal::CaptureStdout();
        const bool read = readSaveReaction(document.RootElement(), reaction, "test_save.xml");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(read, c.read) << c.name;
        // A refused entry promises nothing about the contents of the reaction, so the other checks
        // are skipped.
        if (!read)
            continue;
        EXPECT_EQ(reaction.getCount(), c.count) << c.name;
        EXPECT_EQ(reaction.getTime(), c.time) << c.name;
        EXPECT_EQ(reaction.toString(), c.text) << c.name;
        EXPECT_EQ(log.find("test_save.xml") != std::string::npos, c.logged) << c.name << ": " << log;
    }
}

TEST_F(GameSaveTest, ReactionPropertiesRoundTripWithMissingPartsEmpty)
{
    TiXmlDocument document;
    document.Parse(
        R"(<Reaction><Properties><Property Name="gold"/><Property Action="+"/><Property Name="x" Action="-" Value="2"/></Properties></Reaction>)");
    Game::ReactionInfo reaction;
    ASSERT_TRUE(readSaveReaction(document.RootElement(), reaction, "test_save.xml"));
    // The property without a Name is dropped, leaving two of three; a missing Action or Value
    // becomes an empty string instead.
    EXPECT_THAT(reaction.getProperties(),
                ElementsAre(ReactionProperty{"gold", "", ""}, ReactionProperty{"x", "-", "2"}));

    TiXmlElement parent("AllReactions");
    // The parsed entry had no count and so holds 0; giving it 3 shows that the count makes the
    // round trip too.
    reaction.setCount(3);
    writeSaveAllReaction(&parent, reaction);
    Game::ReactionInfo again;
    ASSERT_TRUE(readSaveReaction(parent.FirstChildElement(), again, "test_save.xml"));
    EXPECT_EQ(again.getCount(), 3u);
    EXPECT_EQ(again.getProperties(), reaction.getProperties());
}

// The element entry as its own reader sees it (the game's loader uses readSaveElement).
TEST_F(GameSaveTest, ElementRecordSavesAndLoadsItself)
{
    Game::ElementInfo record;
    record.setName("Rain");
    record.setGroup("Weather");
    record.setCount(4);
    record.setGhostTime(kFarTime);
    record.setInitial(1);
    record.setDiscovered(true);
    record.setHasPair(true);
    record.setConsumable(true);
    TiXmlElement saved("Element");
    ASSERT_TRUE(record.save(&saved));
    std::vector<std::string> attributes;
    for (const TiXmlAttribute* a = saved.FirstAttribute(); a; a = a->Next())
        attributes.push_back(a->NameTStr());
    // The order is part of the check. TinyXML writes attributes in the order they were set, so
    // reordering the setters would change every save file.
    EXPECT_THAT(attributes, ElementsAre("ghost_time", "count", "initial", "discovered", "name", "tags", "jsondata"));
    std::vector<std::string> children;
    for (const TiXmlElement* child = saved.FirstChildElement(); child; child = child->NextSiblingElement())
        children.push_back(child->ValueStr());
    // All eight children are written although only HasPair, Consumable and Group were set, so the
    // mere presence of a child does not mean that its flag is on.
    EXPECT_THAT(children,
                ElementsAre("Final", "HasPair", "Consumable", "RequiredForWin", "Adult", "Quest", "AsLast", "Group"));

    Game::ElementInfo loaded;
    ASSERT_TRUE(loaded.load(&saved));
    EXPECT_EQ(loaded.getName(), "Rain");
    EXPECT_EQ(loaded.getCount(), 4);
    EXPECT_EQ(loaded.getGhostTime(), kFarTime);
    EXPECT_EQ(loaded.getInitial(), 1);
    EXPECT_TRUE(loaded.isDiscovered());
    EXPECT_TRUE(loaded.hasPair());
    // Final was written with its flag off, so the reader has to go by the child's value and not by
    // finding the child.
    EXPECT_FALSE(loaded.isFinal());
    EXPECT_TRUE(loaded.isConsumable());
    EXPECT_EQ(loaded.getGroup(), "Weather");
}

// One ElementList entry at a time, over the lab episode with nothing opened.
TEST_F(GameSaveTest, ReadsElementEntries)
{
    struct Case {
        const char* name;
        const char* xml;
        bool opened;
        bool discovered;
        std::int64_t count;
        std::int64_t ghostTime;
        std::int32_t initial;
        bool logged;
    };
    // A count above 0 opens the element and makes it discovered even when discovered is absent or
    // unreadable. With count 0, discovered="1" still counts, which is how a used-up element looks.
    // Numbers are read strictly: a leading blank, a negative value or an overflow gives 0 and a
    // log line. An entry with no name, an unknown name or another tag is skipped without a log
    // line.
    const Case cases[] = {
        {"found", R"(<Element name="Steam" count="2" initial="0" discovered="1" ghost_time="0"/>)", true, true, 2, 0, 0,
         false},
        {"given", R"(<Element name="Steam" count="1" initial="1" discovered="1"/>)", true, true, 1, 0, 1, false},
        {"initial other than 1 is 0", R"(<Element name="Steam" count="1" initial="7"/>)", true, true, 1, 0, 0, false},
        {"used up", R"(<Element name="Steam" count="0" initial="1" discovered="1"/>)", false, true, 0, 0, 1, false},
        {"ghost past 32 bits", R"(<Element name="Steam" count="1" ghost_time="5000000000"/>)", true, true, 1, kFarTime,
         0, false},
        {"negative ghost", R"(<Element name="Steam" count="1" ghost_time="-5"/>)", true, true, 1, 0, 0, true},
        {"ghost past 64 bits", R"(<Element name="Steam" count="1" ghost_time="99999999999999999999"/>)", true, true, 1,
         0, 0, true},
        {"count not a number", R"(<Element name="Steam" count="two" discovered="1"/>)", false, true, 0, 0, 0, true},
        {"negative count", R"(<Element name="Steam" count="-1"/>)", false, false, 0, 0, 0, true},
        {"count with a blank", R"(<Element name="Steam" count=" 1"/>)", false, false, 0, 0, 0, true},
        {"discovered not a number", R"(<Element name="Steam" count="1" discovered="yes"/>)", true, true, 1, 0, 0, true},
        {"no name", R"(<Element count="1"/>)", false, false, 0, 0, 0, false},
        {"unknown name", R"(<Element name="Lava" count="1"/>)", false, false, 0, 0, 0, false},
        {"not an element", R"(<Thing name="Steam" count="1"/>)", false, false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // A new game per case, and no reset, so the start elements are not opened and nothing
        // carries over from the case before.
        Game& game = freshGame();
        TiXmlDocument document;
        document.Parse(c.xml);
        testing::internal::CaptureStdout();
        readSaveElement(game, document.RootElement(), "test_save.xml");
        const std::string log = testing::internal::GetCapturedStdout();
        const Game::ElementInfo& steam = *game.findElement("Steam");
        EXPECT_EQ(game.getAllOpenedElements().contains("Steam"), c.opened) << c.name;
        EXPECT_EQ(steam.isDiscovered(), c.discovered) << c.name;
        EXPECT_EQ(steam.getCount(), c.count) << c.name;
        EXPECT_EQ(steam.getGhostTime(), c.ghostTime) << c.name;
        EXPECT_EQ(steam.getInitial(), c.initial) << c.name;
        EXPECT_EQ(log.find("test_save.xml") != std::string::npos, c.logged) << c.name << ": " << log;
        EXPECT_FALSE(game.getAllOpenedElements().contains("Lava")) << c.name;
    }
}

// Regression: made reactions used to be dropped at load when the adult filter or a
// qualifier hid them at that moment, and the next save lost them for good.
TEST_F(GameSaveTest, LoadKeepsMadeReactionsWhateverTheFilter)
{
    // Two of the five reactions can be kept. Lava and Magma are not elements of the lab episode
    // and the last entry has an empty source, which makes the three that the log reports.
    const std::string text = R"(<Save save_version="2" episode_version="2"><ElementList>
        <Element name="Air" count="1" initial="1" discovered="1"/><Element name="Water" count="1" discovered="1"/>
        <Element name="Plant" count="1" discovered="1"/><Element name="Wine" count="1" discovered="1"/>
        <Element name="Fog" count="1" discovered="1"/></ElementList><AllReactions>
        <Reaction count="2"><Source><Element name="Plant"/><Element name="Water"/></Source><Result><Element name="Wine"/></Result></Reaction>
        <Reaction count="1"><Source><Element name="Air"/><Element name="Air"/></Source><Result><Element name="Fog"/></Result></Reaction>
        <Reaction count="1"><Source><Element name="Air"/><Element name="Lava"/></Source><Result><Element name="Fog"/></Result></Reaction>
        <Reaction count="1"><Source><Element name="Air"/><Element name="Water"/></Source><Result><Element name="Magma"/></Result></Reaction>
        <Reaction count="1"><Source/><Result><Element name="Fog"/></Result></Reaction>
        </AllReactions></Save>)";
    device->setFile(kSaveName, text);
    Game& game = freshGame();
    // Has to come before the reset, so that the filter is on while the save is being read.
    game.setHideAdultElements(true); // hides Wine; Gold is closed, so Air+Air offers nothing
    testing::internal::CaptureStdout();
    game.reset(Game::kResetLoad);
    const std::string log = testing::internal::GetCapturedStdout();

    std::vector<std::string> all;
    for (const Game::ReactionInfo& reaction : game.getAllReactions())
        all.push_back(reaction.toString() + "x" + std::to_string(reaction.getCount()));
    EXPECT_THAT(all, ElementsAre("Air,Air = Fogx1", "Plant,Water = Winex2"));
    EXPECT_THAT(log, HasSubstr("names 0 elements and 3 made reactions the episode does not define"));
    EXPECT_EQ(file(kBrokenCopy), text) << "what the next save drops is kept";
    // Asked with the names swapped: the lookup does not depend on the order of the pair.
    EXPECT_TRUE(game.isReactionDone(ReactionSource("Water", "Plant")));
    // The adult element stays opened (hidden) and keeps its record.
    EXPECT_TRUE(game.getAllOpenedElements().contains("Wine"));
    EXPECT_FALSE(game.getOpenedElements().contains("Wine"));
    // The reset has saved already, so file() is the rewritten save and not the text set above. The
    // hidden reaction must still be in it, with its count of 2.
    EXPECT_THAT(file(), HasSubstr("<Element name=\"Wine\" />"));
    EXPECT_THAT(file(), HasSubstr("<Reaction count=\"2\">"));
}

TEST_F(GameSaveTest, RootAttributesAndFlags)
{
    struct Case {
        const char* name;
        const char* root;     // attributes of Save
        const char* children; // after the ElementList
        int probedBefore;     // -1: the game's save version is still unknown
        bool completed;
        int saveVersion;
        int episodeVersion; // before the conversion to the episode's 2
        bool unlocked;
        bool canOpened;
        bool logged;
    };
    // For completed, 7 is as good as 1, while Unlocked and CanOpened hold only for exactly 1. A
    // save version the game already knows beats the one in the file: 2 stays although the file
    // says 1. Unusable numbers, including an episode version past 32 bits, read as 0 or false and
    // are logged.
    const Case cases[] = {
        {"all set", R"(completed="1" save_version="1" episode_version="2")",
         R"(<Unlocked value="1"/><CanOpened value="1"/>)", -1, true, 1, 2, true, true, false},
        {"missing", "", "", -1, false, 0, 0, false, false, false},
        {"version already known", R"(save_version="1")", "", 2, false, 2, 0, false, false, false},
        {"flags other than 1", R"(completed="7")", R"(<Unlocked value="2"/><CanOpened value="0"/>)", -1, true, 0, 0,
         false, false, false},
        {"bad numbers", R"(completed="yes" save_version="two" episode_version="99999999999")",
         R"(<Unlocked value="on"/><CanOpened value="-1"/>)", -1, false, 0, 0, false, false, true},
        {"later Unlocked wins", "", R"(<Unlocked value="1"/><Unlocked value="0"/>)", -1, false, 0, 0, false, false,
         false},
    };
    for (const Case& c : cases) {
        Game& game = freshGame();
        // Stands in for a version found out before the file was read; with -1 the game keeps its
        // unknown state and takes the version from the root.
        if (c.probedBefore >= 0)
            game.setSaveVersion(c.probedBefore);
        testing::internal::CaptureStdout();
        // loadXml only reads the text. It runs no converters, so the episode version seen below is
        // still the one from the file.
        game.loadXml(std::string("<Save ") + c.root + "><ElementList/>" + c.children + "</Save>");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(game.isCompleted(), c.completed) << c.name;
        EXPECT_EQ(game.getSaveVersion(), c.saveVersion) << c.name;
        EXPECT_EQ(game.getEpisodeVersion(), c.episodeVersion) << c.name;
        EXPECT_EQ(game.isOwnUnlocked(), c.unlocked) << c.name;
        EXPECT_EQ(game.isOwnCanOpened(), c.canOpened) << c.name;
        // The text came from no file, yet problems are reported under the game's own save path.
        EXPECT_EQ(log.find(kSaveName) != std::string::npos, c.logged) << c.name << ": " << log;
        EXPECT_FALSE(hasFile(kBrokenCopy)) << c.name;
    }
}

TEST_F(GameSaveTest, RememberedElementAndTheAsLastRule)
{
    struct Case {
        const char* name;
        const char* elements;
        const char* remembered;
    };
    // Both saves name Steam as remembered. In the second one Animal is opened too, and as the
    // AsLast element it replaces what the save says.
    const Case cases[] = {
        {"kept without an AsLast element", R"(<Element name="Steam" count="1"/>)", "Steam"},
        {"an opened AsLast element wins", R"(<Element name="Steam" count="1"/><Element name="Animal" count="1"/>)",
         "Animal"},
    };
    for (const Case& c : cases) {
        Game& game = freshGame();
        // The tag has to stay spelled as it is here, because the loader matches the name exactly.
        game.loadXml(std::string("<Save><ElementList>") + c.elements +
                     "</ElementList><Rememeber name=\"Steam\"/></Save>");
        EXPECT_EQ(game.getRememberedElement(), c.remembered) << c.name;
    }
}

TEST_F(GameSaveTest, ConditionStateTravelsInActions)
{
    Game& game = freshGame();
    game.reset(Game::kResetLoad);
    conditions().find("1")->commands[0].completed = true;
    game.save();
    EXPECT_THAT(file(), HasSubstr("<Actions>\n\t\t<Condition id=\"1\">\n\t\t\t<Command completed=\"1\" />"));

    // Taken as a copy, since the next call destroys the first game and loads the conditions anew.
    const std::string saved = file();
    Game& again = freshGame();
    // Shows that the new condition list starts open, so the completed command seen after loadXml
    // can only come from the text.
    EXPECT_FALSE(conditions().find("1")->commands[0].completed);
    again.loadXml(saved);
    EXPECT_TRUE(conditions().find("1")->commands[0].completed);
}

// Every save is one whole-file write through the device; a failed write keeps the old file.
class RecordingDevice : public testsupport::FakeDevice {
public:
    bool writeFile(const std::string& path, const std::string& data) override
    {
        // Recorded before the base class decides the outcome, so the list holds attempts,
        // including those that fail.
        writes.emplace_back(path, data);
        return FakeDevice::writeFile(path, data);
    }
    std::vector<std::pair<std::string, std::string>> writes;
};

TEST_F(GameSaveTest, EachSaveIsOneWholeWriteThroughTheDevice)
{
    auto* recording = new RecordingDevice;
    Device::setInstance(recording);
    // The fixture's pointer has to follow the new instance; otherwise file() would look into the
    // earlier device.
    device = recording;
    Game& game = freshGame();
    game.reset(Game::kResetLoad);
    game.tryReaction(ReactionSource("Fire", "Water"));
    game.flushSave();
    // One write comes from the reset, which saves the new game, and one from the reaction. More
    // would mean a save done in pieces.
    ASSERT_EQ(recording->writes.size(), 2u);
    for (const auto& [path, data] : recording->writes) {
        EXPECT_EQ(path, kSaveName);
        TiXmlDocument document;
        document.Parse(data.c_str());
        EXPECT_FALSE(document.Error()) << data;
        // rfind with position 0 tests for a prefix: it can match only at the very start and gives
        // npos otherwise.
        EXPECT_EQ(data.rfind("<Save completed=\"0\" save_version=\"2\" episode_version=\"2\" version=\"1.0\">\n", 0),
                  0u)
            << data;
        EXPECT_TRUE(data.ends_with("</Save>\n")) << data;
    }

    const std::string before = file();
    recording->writesFail = true;
    testing::internal::CaptureStdout();
    game.tryReaction(ReactionSource("Earth", "Water"));
    game.flushSave();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_THAT(log, HasSubstr("Save file lab_save.xml could not be written; the previous save stays."));
    // The failed write must leave the old text whole, neither emptied nor half replaced.
    EXPECT_EQ(file(), before);
}

TEST_F(GameSaveTest, SavesIntoTheDocumentsFolder)
{
    Application application;
    Application::setInstance(&application);
    // The folder brings its own closing slash; the save path is simply "/docs/" followed by
    // "lab_save.xml".
    application.setDocumentsFolder("/docs/");
    Game& game = freshGame();
    EXPECT_EQ(game.getSavePath(), "/docs/lab_save.xml");
    game.save();
    EXPECT_TRUE(hasFile("/docs/lab_save.xml"));
    // The application lives on the stack, so the global pointer has to be cleared before the test
    // returns. The checks above are EXPECTs, which do not leave the test early, so this line is
    // reached.
    Application::setInstance(nullptr);
}

// A save that cannot be read whole is logged, read as far as it goes, and kept beside
// the save before the game writes over it.
TEST_F(GameSaveTest, MalformedSavesLoadWhatTheyCanAndAreKept)
{
    const std::string golden = goldenText();
    // The cut falls 200 characters into the last reactions. The element list ahead of it is
    // complete, which is why all ten elements are salvaged.
    const std::string truncated = golden.substr(0, golden.find("<LastReactions>") + 200);
    std::string deep = "<Save>";
    std::string quotedClosers = "<Save>";
    for (int i = 0; i < 50000; ++i) {
        deep += "<a>";
        // Each start tag hides "</" inside a quoted value. A scan that took it for an end tag
        // would see the depth return to zero every time, while the parser goes down 50000 levels.
        quotedClosers += "<a x=\"</\">";
    }
    // About 350 KB: stray end tags before the root once hid any depth from the guard, and
    // the parser's recursion crashed the game at every start.
    const std::string strayEndTags =
        testsupport::repeatText("</x>", 30000) + "<Save>" + testsupport::repeatText("<a>", 76000);
    struct Case {
        const char* name;
        std::string text;
        bool kept;                       // a copy beside the save
        std::vector<std::string> opened; // after the reset
        const char* logged;
    };
    // What a new game begins with, and so what is left when nothing of a save can be used.
    const std::vector<std::string> start = {"Air", "Earth", "Fire", "Water"};
    const std::vector<std::string> salvaged = {"Air",   "Animal", "Earth", "Fire",  "Gold",
                                               "Plant", "Rain",   "Steam", "Water", "Wine"};
    // Empty and blank files have nothing to lose, so no copy is made. Text under another root is
    // not read at all: the Steam in it stays closed. Saves nested too deep are refused as a whole,
    // while the one with a zero byte is read up to that byte, which opens Steam, and is kept
    // because of what follows it.
    const Case cases[] = {
        {"truncated", truncated, true, salvaged, "is not valid XML"},
        {"other root", R"(<Saved completed="1"><ElementList><Element name="Steam" count="1"/></ElementList></Saved>)",
         true, start, "has the root element Saved instead of Save"},
        {"not XML", "this is no save", true, start, "is not valid XML"},
        {"empty", "", false, start, "is not valid XML"},
        {"blank", " \n\t", false, start, "is not valid XML"},
        {"nested too deep", deep, true, start, "nests elements deeper than 64 levels"},
        {"nested behind quoted closers", quotedClosers, true, start, "nests elements deeper than 64 levels"},
        {"nested behind stray end tags", strayEndTags, true, start, "nests elements deeper than 64 levels"},
        {"zero byte",
         std::string(R"(<Save><ElementList><Element name="Steam" count="1"/></ElementList></Save>)") +
             std::string(1, '\0') + "<more/>",
         true,
         {"Air", "Earth", "Fire", "Steam", "Water"},
         "holds a zero byte"},
    };
    for (const Case& c : cases) {
        // Also removes the copy of the case before; left in place, it would make hasFile true for
        // the cases that expect none and push the next copy to another name.
        device->removeAllFiles();
        device->setFile(kSaveName, c.text);
        Game& game = freshGame();
        testing::internal::CaptureStdout();
        game.reset(Game::kResetLoad);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_THAT(log, HasSubstr(c.logged)) << c.name;
        EXPECT_THAT(log, HasSubstr(kSaveName)) << c.name;
        EXPECT_EQ(sortedNames(game.getAllOpenedElements()), c.opened) << c.name;
        EXPECT_EQ(hasFile(kBrokenCopy), c.kept) << c.name;
        if (c.kept) {
            EXPECT_EQ(file(kBrokenCopy), c.text) << c.name;
        }
        // The game's own save that followed is whole again.
        TiXmlDocument document;
        // Parses the file as the reset left it on the device, no longer the text of the case.
        document.Parse(file().c_str());
        EXPECT_FALSE(document.Error()) << c.name;
    }
}

// A save that exists but cannot be read is no "no save": it is moved aside before the new
// game is saved, and when it cannot be moved nothing is written over it.
TEST_F(GameSaveTest, UnreadableSaveIsMovedAsideNeverWrittenOver)
{
    const std::string golden = goldenText();
    for (const bool movable : {true, false}) {
        SCOPED_TRACE(movable ? "movable" : "cannot be moved");
        device->removeAllFiles();
        device->setFile(kSaveName, golden);
        device->unreadableFiles = {kSaveName};
        // Failing writes on the fake device also make the move fail, so this one switch covers the
        // case where the save can be neither read nor moved.
        device->writesFail = !movable;
        Game& game = freshGame();
        testing::internal::CaptureStdout();
        game.reset(Game::kResetLoad);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_THAT(log, HasSubstr(kSaveName));
        device->writesFail = false;
        device->unreadableFiles.clear();
        if (movable) {
            EXPECT_EQ(file(kBrokenCopy), golden) << "the player's save, moved aside whole";
            EXPECT_NE(file(), golden) << "the new game's save in its place";
            EXPECT_FALSE(file().empty());
        } else {
            // With the move refused, the new game has to go unsaved: the file still holds progress
            // that merely could not be read this time.
            EXPECT_EQ(file(), golden) << "not written over";
            EXPECT_FALSE(hasFile(kBrokenCopy));
        }
    }
}

// Entries the episode does not define (its element list was damaged, say) would be dropped
// at the next save: the save as it was is kept first, and an earlier copy is never replaced.
TEST_F(GameSaveTest, LossyLoadKeepsTheSaveAsItWas)
{
    // Steam is known to the episode and Unicorn is not, so the load succeeds in part and the next
    // save would lose an entry.
    const std::string lossy =
        R"(<Save><ElementList><Element name="Steam" count="1"/><Element name="Unicorn" count="1"/></ElementList></Save>)";
    device->setFile(kSaveName, lossy);
    device->setFile(kBrokenCopy, "an earlier copy");
    Game& game = freshGame();
    testing::internal::CaptureStdout();
    game.reset(Game::kResetLoad);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_THAT(log, HasSubstr(kSaveName));
    EXPECT_THAT(log, HasSubstr("does not define"));
    EXPECT_TRUE(game.getAllOpenedElements().contains("Steam"));
    EXPECT_EQ(file(kBrokenCopy), "an earlier copy");
    // The first copy keeps its name and content, and the new one goes beside it under the next
    // free name.
    EXPECT_EQ(file(std::string(kBrokenCopy) + "-2"), lossy);

    // A whole load keeps nothing aside.
    device->removeAllFiles();
    device->setFile(kSaveName, R"(<Save><ElementList><Element name="Steam" count="1"/></ElementList></Save>)");
    // Replaces the game above, so its reference must not be used from here on.
    Game& whole = freshGame();
    whole.reset(Game::kResetLoad);
    EXPECT_FALSE(hasFile(kBrokenCopy));
}

// Each way of hiding levels from the nesting guard, in a save: refused whole, kept aside,
// never a crash.
TEST_F(GameSaveTest, HostileDeepSavesAreRefused)
{
    for (const testsupport::HostileXml& hostile : testsupport::hostileXmlTexts()) {
        // The list also holds texts that only look deep; this test is about refusal, so those are
        // left out.
        if (!hostile.reallyNested)
            continue;
        const std::string text = hostile.text(100000);
        device->removeAllFiles();
        device->setFile(kSaveName, text);
        Game& game = freshGame();
        testing::internal::CaptureStdout();
        game.reset(Game::kResetLoad);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_THAT(log, HasSubstr(kSaveName)) << hostile.name;
        EXPECT_EQ(file(kBrokenCopy), text) << hostile.name;
    }
}

TEST_F(GameSaveTest, TagsInCommentsAndValuesAreNoNesting)
{
    std::string noise;
    for (int i = 0; i < 100; ++i)
        noise += "<a>";
    // A hundred tags in a comment and a hundred ">" in a value are both above the limit of 64
    // levels. A guard that counted either of them would refuse this save, whose real depth is
    // three.
    device->setFile(kSaveName, "<Save><!-- " + noise + " --><ElementList><Element name=\"Steam\" count=\"1\" tags='" +
                                   std::string(100, '>') + "'/></ElementList></Save>");
    Game& game = freshGame();
    testing::internal::CaptureStdout();
    game.reset(Game::kResetLoad);
    const std::string log = testing::internal::GetCapturedStdout();
    // A load without problems does not mention the save at all, so finding its name would mean a
    // refusal or a complaint.
    EXPECT_EQ(log.find(kSaveName), std::string::npos) << log;
    EXPECT_TRUE(game.getAllOpenedElements().contains("Steam"));
}

// ---- episode converters

// Records the steps of the converters below, in order.
std::vector<std::string>& steps()
{
    // Shared by the whole program because the factory creates the converters and a test has no
    // handle on them. It has to be cleared before each run whose steps are compared.
    static std::vector<std::string> s_steps;
    return s_steps;
}

// Registered for version 0 of the lab alone, so a "first" step with another number would mean that
// the wrong converter was picked.
class FirstStepConverter : public EpisodeConverter {
public:
    void convert(Game& game) override
    {
        steps().push_back("first " + std::to_string(game.getEpisodeVersion()));
        game.setEpisodeVersion(game.getEpisodeVersion() + 1);
    }
};

// Registered for the lab without a version, so it serves the versions that have no converter of
// their own.
class AnyStepConverter : public EpisodeConverter {
public:
    void convert(Game& game) override
    {
        steps().push_back("any " + std::to_string(game.getEpisodeVersion()));
        game.setEpisodeVersion(game.getEpisodeVersion() + 1);
    }
};

// Leaves the version as it is. A loop that only waited for the current version would call it
// forever.
class StuckConverter : public EpisodeConverter {
public:
    void convert(Game& game) override { steps().push_back("stuck " + std::to_string(game.getEpisodeVersion())); }
};

// Swings between 1 and 2, so the version does change on every call and comparing it with the
// previous one would not reveal the loop.
class BackConverter : public EpisodeConverter {
public:
    void convert(Game& game) override
    {
        steps().push_back("back " + std::to_string(game.getEpisodeVersion()));
        game.setEpisodeVersion(game.getEpisodeVersion() == 1 ? 2 : 1);
    }
};

// Can be created by the registry but is no EpisodeConverter, so the finder has to check the type
// of what it gets.
class NotAConverter : public im::FactoryObject { };

class EpisodeConverterTest : public GameSaveTest {
protected:
    // Runs once for the suite, as the registry is one shared instance. A name ending in a number
    // serves that version only, one without serves the episode. The capitals in one name show that
    // the lookup ignores case.
    static void SetUpTestSuite()
    {
        FactoryRegistry& registry = FactoryRegistry::instance();
        registry.registerType<FirstStepConverter>("episode_converter_lab_0");
        registry.registerType<AnyStepConverter>("EPISODE_CONVERTER_LAB");
        registry.registerType<StuckConverter>("episode_converter_stuck");
        registry.registerType<BackConverter>("episode_converter_cycle");
        registry.registerType<NotAConverter>("episode_converter_odd_0");
    }
    void SetUp() override
    {
        GameSaveTest::SetUp();
        steps().clear();
    }

    // A game of the lab episode files under another package name (so under other
    // converter names).
    Game& gameOf(const std::string& packageName, int version)
    {
        EpisodeText text = saveEpisode();
        text.rootAttributes = "version=\"" + std::to_string(version) + "\"";
        loadEpisode(text);
        // These games were given a raw pointer to the named episode, so they go before it is
        // replaced below.
        games.clear();
        named = std::make_unique<LogicEpisode>(packageName);
        // The path stays that of the lab whatever the package name is. The save file keeps its
        // name too, so a test can set kSaveName and have a game under another package name load
        // it.
        named->load("lab/episode.xml");
        games.push_back(std::make_unique<Game>());
        games.back()->init(named.get());
        return *games.back();
    }
    void TearDown() override
    {
        // Games first, then the episode they point to, then the fixture underneath.
        games.clear();
        named.reset();
        GameSaveTest::TearDown();
    }

    std::unique_ptr<LogicEpisode> named;
};

TEST_F(EpisodeConverterTest, ConvertersRunByVersionThenByEpisodeUntilCurrent)
{
    Game& game = gameOf("lab", 3);
    game.convertSave();
    // The game starts at version 0 with nothing loaded. The converter for version 0 takes it to 1,
    // the general one to 2 and then 3, where the episode's own version ends the loop.
    EXPECT_THAT(steps(), ElementsAre("first 0", "any 1", "any 2"));
    EXPECT_EQ(game.getEpisodeVersion(), 3);
}

TEST_F(EpisodeConverterTest, FinderFallsBackToTheDefault)
{
    struct Case {
        const char* episode;
        int version;
        const char* kind;
    };
    // Garden has nothing registered, and odd has something that is no converter. Both get the
    // plain EpisodeConverter instead of a null pointer.
    const Case cases[] = {
        {"lab", 0, typeid(FirstStepConverter).name()}, {"lab", 5, typeid(AnyStepConverter).name()},
        {"Lab", 0, typeid(FirstStepConverter).name()}, {"garden", 0, typeid(EpisodeConverter).name()},
        {"odd", 0, typeid(EpisodeConverter).name()},
    };
    for (const Case& c : cases) {
        std::unique_ptr<EpisodeConverter> converter = findEpisodeConverter(c.episode, c.version);
        ASSERT_NE(converter, nullptr);
        // Compares the type of the object behind the pointer, so a derived converter cannot pass
        // for the default one.
        EXPECT_STREQ(testsupport::dynamicType(*converter).name(), c.kind) << c.episode << " " << c.version;
    }
}

TEST_F(EpisodeConverterTest, DefaultConverterGivesTheStartElementsOnce)
{
    // An old save from before Air became a Start element; Earth was found, not given.
    device->setFile(kSaveName, R"(<Save save_version="2" episode_version="0"><ElementList>
        <Element name="Fire" count="1" initial="1" discovered="1"/><Element name="Water" count="3" initial="1" discovered="1"/>
        <Element name="Earth" count="2" initial="0" discovered="1"/></ElementList></Save>)");
    // Garden has no converter of its own, so the default one has to take the save from version 0
    // to 4.
    Game& game = gameOf("garden", 4);
    game.reset(Game::kResetLoad);
    EXPECT_EQ(game.getEpisodeVersion(), 4);
    EXPECT_THAT(sortedNames(game.getAllOpenedElements()), ElementsAre("Air", "Earth", "Fire", "Water"));
    // Includes Earth, which the save holds with initial 0: as a start element it now counts as
    // given.
    for (const char* name : {"Air", "Earth", "Fire", "Water"})
        EXPECT_EQ(game.findElement(name)->getInitial(), 1) << name;
    EXPECT_EQ(game.findElement("Air")->getCount(), 1);
    // Counts of elements already opened stay as saved, 2 for Earth and 3 for Water; only the
    // missing Air is added, with a count of 1.
    EXPECT_EQ(game.findElement("Earth")->getCount(), 2);
    EXPECT_EQ(game.findElement("Water")->getCount(), 3);
    EXPECT_THAT(file(), HasSubstr("episode_version=\"4\""));
}

TEST_F(EpisodeConverterTest, ConverterThatDoesNotMoveOnStops)
{
    struct Case {
        const char* episode;
        int start;
        std::vector<std::string> steps;
        int end;
    };
    // The first converter is called once, since the version is still 0 afterwards. The second goes
    // from 1 to 2 and back to 1, and meeting a version already visited ends the run there.
    const Case cases[] = {
        {"stuck", 0, {"stuck 0"}, 0},
        {"cycle", 1, {"back 1", "back 2"}, 1},
    };
    for (const Case& c : cases) {
        // SetUp clears the list once per test, but two cases share this one.
        steps().clear();
        Game& game = gameOf(c.episode, 5);
        // Set by hand, so that the cycle begins at 1 and comes back to its starting point.
        game.setEpisodeVersion(c.start);
        testing::internal::CaptureStdout();
        game.convertSave();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(steps(), c.steps) << c.episode;
        EXPECT_EQ(game.getEpisodeVersion(), c.end) << c.episode;
        EXPECT_THAT(log, HasSubstr(std::string("Episode converters of ") + c.episode + " come back to version"));
    }
}

} // namespace
