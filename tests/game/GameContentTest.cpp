// The game data shipped in resources/, read as the game reads it.

#include "game/GamePackages.h"

#include "core/device/Device.h"
#include "core/localization/Localization.h"
#include "support/FakeConditionList.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::FakeConditionListScope;
using testsupport::FakeDevice;

// Loads the complete shipped data anew for each test, through the same entry point and path
// constant as the game. The tests then ask the loaded packages about rules the content must keep,
// so a failure here usually calls for a change in the data files.
class GameContentTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The device must be in place before packages.load(), which reads its files through it.
        // Both folders are copied under the relative paths that the game uses.
        FakeDevice& device = FakeDevice::install();
        device.addFilesFrom(testsupport::resourcesDir() / "data", "data");
        device.addFilesFrom(testsupport::resourcesDir() / "localization", "localization");
        // Whatever the loader reports is kept in loadLog, where a test can demand that it is
        // empty.
        testing::internal::CaptureStdout();
        packages.load(kGameFilePath);
        loadLog = testing::internal::GetCapturedStdout();
    }
    void TearDown() override { Device::setInstance(nullptr); }

    // The name must be one of the loaded games. The reference points into packages and stays valid
    // as long as these are not loaded again.
    const LogicEpisode& episode(const std::string& name)
    {
        const LogicEpisode* found = packages.findEpisode(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // The texts of one language, read as the game reads its string tables.
    static Localization::TextMap texts(const std::string& language)
    {
        // The folder given to loadFolder() decides which language is read, so German texts can be
        // fetched while "EN" is passed here. The fake device must already hold the files.
        Localization localization("localization", "EN");
        return localization.loadFolder("localization/" + language);
    }

    // Has to exist before SetUp() loads the packages, because it records the condition lists made
    // during that load. Members are destroyed in reverse order, so it also outlives the packages.
    FakeConditionListScope conditions;
    GamePackages packages;
    std::string loadLog;
};

TEST_F(GameContentTest, LoadsWithoutComplaint)
{
    // The loader logs skipped and repeated entries even when it succeeds, so an empty log says
    // more than a successful load.
    EXPECT_EQ(loadLog, "");
    // An exact set: a game added to or removed from the data has to be entered here as well.
    EXPECT_EQ(packages.getGameNames(),
              (std::set<std::string>{"bejoined", "castaway", "century", "daybreak", "firework", "gifts", "heaven",
                                     "main_game_1", "main_game_2", "matchtrix", "puzzle_1", "puzzle_2", "quest_1",
                                     "snow", "tower", "xmastree"}));
    EXPECT_EQ(packages.getMainGameName(), "main_game_1");
    EXPECT_EQ(packages.getChain("main_game_1", true), (std::vector<std::string>{"main_game_1", "main_game_2"}));
    EXPECT_EQ(packages.getPreviousGameName("main_game_2"), "main_game_1");
    // There are sixteen games, and main_game_1 and main_game_2 share one chain, which leaves
    // fifteen.
    EXPECT_EQ(packages.getChains().size(), 15u);

    const LogicEpisode& first = episode("main_game_1");
    EXPECT_TRUE(first.isUnlockedAtStart());
    EXPECT_TRUE(first.isResetNext());
    const LogicEpisode& second = episode("main_game_2");
    EXPECT_FALSE(second.isUnlockedAtStart());
    EXPECT_EQ(second.getInheritProgress(), "main_game_1");
    // The second game is closed until the artifacts it needs are assembled.
    EXPECT_FALSE(second.canOpenedAtStart());
    EXPECT_EQ(second.getNeedArtifacts(), (std::vector<std::string>{"clay_pot", "hourglass"}));
    // The first quest plays from the quests list at any time; the garden only announces it.
    EXPECT_TRUE(episode("quest_1").canOpenedAtStart());
    // The second game holds the first one's elements: the chain counts them once.
    EXPECT_EQ(first.getChainElementTotal(), static_cast<int>(second.getElementList().getElements().size()));
    // If the second game lacked a group of the first, the chain total would be larger than the
    // second game's own number.
    EXPECT_EQ(first.getChainGroupTotal(), static_cast<int>(second.getElementList().getGroups().size()));
}

TEST_F(GameContentTest, EpisodesHaveTheirKindsAndFiles)
{
    // The numbers are lower limits and not exact counts, so the content can grow without a change
    // here.
    struct Expected {
        const char* game;
        const char* type;
        bool csv;
        std::size_t minElements;
        std::size_t minReactions;
    };
    const Expected expected[] = {
        {"main_game_1", "main", true, 40, 50},
        {"main_game_2", "main", true, 60, 80},
        {"quest_1", "quest", false, 14, 10},
        {"puzzle_1", "puzzle", true, 40, 50},
    };
    std::set<std::string> saveNames;
    for (const Expected& e : expected) {
        const LogicEpisode& game = episode(e.game);
        EXPECT_EQ(game.getGameType(), e.type) << e.game;
        EXPECT_EQ(game.isReactionsCsv(), e.csv) << e.game;
        EXPECT_GE(game.getElementList().getElements().size(), e.minElements) << e.game;
        EXPECT_GE(game.getReactionTable().getReactions().size(), e.minReactions) << e.game;
        EXPECT_FALSE(game.getSaveName().empty()) << e.game;
        // The insertion reports false when the name is already in the set, which would mean two of
        // these games writing to the same save.
        EXPECT_TRUE(saveNames.insert(game.getSaveName()).second) << e.game;
        EXPECT_FALSE(game.getString("gameName", "").empty()) << e.game;
        // The four basic elements open every game.
        for (const char* basic : {"Air", "Earth", "Fire", "Water"})
            EXPECT_TRUE(game.getStartElements().contains(basic)) << e.game << " " << basic;
    }
    EXPECT_EQ(episode("main_game_1").getElementList().findElement("Seed")->getCount(), 3);
    // Compared as a count of 1, since the reset elements form a lookup by name.
    EXPECT_EQ(episode("main_game_2").getResetElements().count("Sea"), 1u);
    EXPECT_EQ(episode("main_game_2").getNeedArtifacts(), (std::vector<std::string>{"clay_pot", "hourglass"}));
    EXPECT_EQ(episode("main_game_2").getLayoutName(), "Groups");
    EXPECT_EQ(episode("main_game_1").getLayoutName(), "");
    const std::map<std::string, std::string> puzzle{{"filteredReactions", "puzzle_1_filtered.csv"},
                                                    {"minimumReactions", "4"},
                                                    {"targetElement", "Rainbow"},
                                                    {"winIcon", "/puzzles/win_rainbow.png"},
                                                    {"winMsg", "PUZZLE_1_WIN"}};
    // The whole map is compared, so an additional parameter fails as well as a wrong one. Values
    // stay texts, even the number "4".
    EXPECT_EQ(episode("puzzle_1").getParameters(), puzzle);
}

// Each flag needs at least one element in the shipped data, or the code behind it would never run
// with real content.
TEST_F(GameContentTest, ElementFlagsAreUsed)
{
    const ElementList& garden = episode("main_game_1").getElementList();
    EXPECT_TRUE(garden.findElement("Seed")->isConsumable());
    EXPECT_FALSE(garden.findElement("Rainbow")->isRequiredForWin());
    EXPECT_TRUE(garden.findElement("Life")->isAsLast());
    EXPECT_TRUE(garden.findElement("Wine")->isAdult());
    EXPECT_EQ(garden.findElement("Lava")->getJsonData(), R"({"glow":1})");
    EXPECT_EQ(garden.findElement("Volcano")->getTags(), "hot mountain");
    // Taproom is adult only because every element in it is; one plain element would turn the mark
    // off for the whole group.
    EXPECT_TRUE(garden.findGroup("Taproom")->adultOnly);
    EXPECT_FALSE(garden.findGroup("Food")->adultOnly);
    const ElementList& keeper = episode("quest_1").getElementList();
    EXPECT_TRUE(keeper.findElement("Beacon")->isQuest());
    EXPECT_TRUE(keeper.findElement("Supper")->isQuest());
    // Names other parts of the game look for.
    EXPECT_NE(episode("main_game_2").getElementList().findElement("Snow"), nullptr);
    EXPECT_NE(episode("main_game_2").getElementList().findElement("Ice"), nullptr);
}

// The swap game plays the falling game's element set; it is sold for mana while the falling
// game is open from the start. Among the pair results of the four basics (which its new game
// opens) are reactions with two and three results, so that line clears come early.
TEST_F(GameContentTest, SwapGamePlaysTheMiniGameSet)
{
    const LogicEpisode& swap = episode("bejoined");
    const LogicEpisode& falling = episode("matchtrix");
    EXPECT_EQ(swap.getGameType(), "bejoined");
    EXPECT_EQ(swap.getLayoutName(), "Bejoined");
    EXPECT_FALSE(swap.isUnlockedAtStart());
    EXPECT_TRUE(falling.isUnlockedAtStart());
    EXPECT_EQ(swap.getElementList().getElements().size(), falling.getElementList().getElements().size());
    // The swap game has exactly one reaction more than the falling game, so a reaction added to
    // only one of the two tables is noticed.
    EXPECT_EQ(swap.getReactionTable().getReactions().size(), falling.getReactionTable().getReactions().size() + 1);
    const std::set<std::string> basics = {"Fire", "Water", "Earth", "Air"};
    // Holds the four basics and what pairs of them give. The loop tests against the basics and not
    // against this growing set, so it stops after one generation.
    std::set<std::string> early = basics;
    for (const LogicReactionInfo& reaction : swap.getReactionTable().getReactions()) {
        // The first two entries are the sources and the next three the results, with an empty text
        // where a reaction has fewer than three.
        const auto results = reaction.copyResults();
        if (basics.contains(results[0]) && basics.contains(results[1]))
            for (int i = 2; i < 5; ++i)
                if (!results[static_cast<std::size_t>(i)].empty())
                    early.insert(results[static_cast<std::size_t>(i)]);
    }
    // A second pass is needed because the set of early elements is complete only after all
    // reactions have been seen. A reaction counts when both of its sources are in that set.
    std::size_t severalEarly = 0;
    std::size_t threeEarly = 0;
    for (const LogicReactionInfo& reaction : swap.getReactionTable().getReactions()) {
        const auto results = reaction.copyResults();
        if (!early.contains(results[0]) || !early.contains(results[1]))
            continue;
        // A reaction with three results is counted in both totals.
        severalEarly += reaction.getResults().size() >= 2 ? 1 : 0;
        threeEarly += reaction.getResults().size() == 3 ? 1 : 0;
    }
    EXPECT_GE(severalEarly, 1u);
    EXPECT_GE(threeEarly, 1u);
}

// The falling game's element set: big enough for its three levels, every element made from
// the first main game's Start elements by pair reactions (its "Void" comes after the 100th
// find), some reactions with two or three results, every name in both languages.
TEST_F(GameContentTest, MiniGameSetReachesEveryElementFromTheFirstGamesStart)
{
    const LogicEpisode& game = episode("matchtrix");
    EXPECT_EQ(game.getGameType(), "matchtrix");
    EXPECT_TRUE(game.isUnlockedAtStart());
    const ElementList& elements = game.getElementList();
    EXPECT_GE(elements.getElements().size(), 110u);
    EXPECT_NE(elements.findElement("Void"), nullptr);
    std::set<std::string> made;
    // The start elements come from the first main game, so each of them must also exist in this
    // game's own element set.
    for (const std::string& name : episode("main_game_1").getStartElements()) {
        EXPECT_NE(elements.findElement(name), nullptr) << name;
        made.insert(name);
    }
    // Added by hand because it comes from the number of finds and not from a reaction. Elements
    // made with its help can then be reached below.
    made.insert("Void");
    std::size_t severalResults = 0;
    std::size_t threeResults = 0;
    for (const LogicReactionInfo& reaction : game.getReactionTable().getReactions()) {
        // The loop further down reads two sources from each reaction, which this check makes sure
        // of.
        EXPECT_TRUE(reaction.isPairReaction()) << reaction.toString();
        severalResults += reaction.getResults().size() >= 2 ? 1 : 0;
        threeResults += reaction.getResults().size() == 3 ? 1 : 0;
    }
    EXPECT_GE(severalResults, 5u);
    EXPECT_GE(threeResults, 2u);
    // Goes through the table again until a full pass adds nothing, so the order of the reactions
    // does not matter. If A needs B and B is made further down, A is found in the next pass. It
    // ends because the set only grows and the names are limited.
    for (bool grew = true; grew;) {
        grew = false;
        for (const LogicReactionInfo& reaction : game.getReactionTable().getReactions()) {
            const auto& sources = reaction.getSources().names();
            if (!made.contains(sources[0]) || !made.contains(sources[1]))
                continue;
            // The insertion stands on the right of |=, which always evaluates it. With || it would
            // be skipped once something had been added, and the remaining results would be lost.
            for (const std::string& result : reaction.getResults())
                grew |= made.insert(result).second;
        }
    }
    const Localization::TextMap english = texts("EN");
    const Localization::TextMap german = texts("DE");
    for (const auto& [name, element] : elements.getElements()) {
        // Reports each unreachable element by name, which a comparison of the two sizes could not
        // do.
        EXPECT_TRUE(made.contains(name)) << name << " cannot be made";
        EXPECT_TRUE(english.contains(name)) << name;
        EXPECT_TRUE(german.contains(name)) << name;
    }
    // Without Void more than 99 can be found, so Void is reached too.
    EXPECT_GT(made.size() - 1, 99u);
    // These keys are not element names, so the loop above does not cover them.
    for (const char* key : {"MT_TUT_01", "MT_TUT_02", "MT_TUT_03", "MT_LVL_02_INFO", "MT_LVL_03_INFO", "LVL_UP",
                            "CONTINUE", "MT_YOUR_SCORE"}) {
        EXPECT_TRUE(english.contains(key)) << key;
        EXPECT_TRUE(german.contains(key)) << key;
    }
}

// Names are plain texts in separate files, so a misspelt one would not show until a player tried
// the reaction. Every game is checked against its own element list, not against a common one.
TEST_F(GameContentTest, ReactionsNameOnlyElementsOfTheirGame)
{
    for (const auto& [name, game] : packages.getEpisodes()) {
        const ElementList& elements = game->getElementList();
        for (const LogicReactionInfo& reaction : game->getReactionTable().getReactions()) {
            EXPECT_EQ(reaction.getSources().size(), 2u) << name << ": " << reaction.toString();
            for (const std::string& source : reaction.getSources())
                EXPECT_NE(elements.findElement(source), nullptr) << name << ": " << reaction.toString();
            // Without this check a reaction with no results would pass unnoticed, as the loop
            // below would have nothing to test.
            EXPECT_FALSE(reaction.getResults().isEmpty()) << name << ": " << reaction.toString();
            for (const std::string& result : reaction.getResults())
                EXPECT_NE(elements.findElement(result), nullptr) << name << ": " << reaction.toString();
            // A qualifier names an element too, in its operand, which is not among the plain
            // results.
            for (const ResultQualifier& qualifier : reaction.getResults().getQualifiers())
                EXPECT_NE(elements.findElement(qualifier.operand), nullptr) << name << ": " << reaction.toString();
        }
        for (const std::string& start : game->getResetElements())
            EXPECT_NE(elements.findElement(start), nullptr) << name << ": " << start;
    }
}

TEST_F(GameContentTest, ReactionsUseQualifiersPropertiesPairsAndChains)
{
    // The second main game is used, since its table also has to hold the whole chain of steps
    // tested below.
    const LogicReactionTable& garden = episode("main_game_2").getReactionTable();
    std::set<std::string> ops;
    std::set<std::string> properties;
    for (const LogicReactionInfo& reaction : garden.getReactions()) {
        for (const ResultQualifier& qualifier : reaction.getResults().getQualifiers())
            ops.insert(qualifier.op);
        for (const ReactionProperty& property : reaction.getProperties())
            properties.insert(property.name + property.action);
    }
    // An exact set, so the data must use all four operators and no other. A further operator in
    // the table needs an entry here.
    EXPECT_EQ(ops, (std::set<std::string>{"-!", "--", "-+", "-?"}));
    // Name and action are joined, so "heat" with the action "+" becomes "heat+". Heat goes both
    // ways, while life is only ever raised.
    EXPECT_EQ(properties, (std::set<std::string>{"heat+", "heat-", "life+"}));
    // The same element twice is a valid pair and has to be found like any other.
    EXPECT_EQ(garden.find(ReactionSource("Fire", "Fire"))->getResults().toString(), "Energy");
    EXPECT_EQ(garden.find(ReactionSource("Fire", "Tree"))->getResults().toString(), "Energy,Smoke");
    // Earth and Fire give lava, lava and air stone, stone and fire metal, metal and stone tools.
    const char* chain[][3] = {{"Earth", "Fire", "Lava"},
                              {"Lava", "Air", "Stone"},
                              {"Stone", "Fire", "Metal"},
                              {"Metal", "Stone", "Tool"}};
    // The result of each link is a source of the next, up to Tool. A break anywhere would leave
    // the later elements without this way of being made.
    for (const auto& link : chain) {
        const LogicReactionInfo* reaction = garden.find(ReactionSource(link[0], link[1]));
        // Stops the test on a missing reaction, because the next line uses the pointer.
        ASSERT_NE(reaction, nullptr) << link[0] << "+" << link[1];
        // Asks only whether the result is among those given, as a reaction may give others
        // besides.
        EXPECT_TRUE(reaction->getResults().contains(link[2])) << link[0] << "+" << link[1];
    }
    // Using a consumable.
    EXPECT_NE(garden.find(ReactionSource("Seed", "Earth")), nullptr);
}

TEST_F(GameContentTest, ScriptsUnlockGamesThatExist)
{
    // The lists were recorded while SetUp() loaded the packages. If none had been made, the loops
    // would do nothing and the test would check no command at all.
    ASSERT_FALSE(conditions.made.empty());
    int unlocks = 0;
    for (testsupport::FakeConditionList* list : conditions.made) {
        for (const auto& [id, condition] : list->conditions) {
            for (const CommandBinding& command : condition->commands) {
                if (command.command != "unlock")
                    continue;
                ++unlocks;
                // The first parameter is the name of the game to unlock, so it must exist before
                // it is read.
                ASSERT_FALSE(command.params.empty()) << id;
                EXPECT_NE(packages.findEpisode(command.params[0]), nullptr) << id;
            }
        }
    }
    // The exact number shows that the loops really met the unlock commands; another one in the
    // data changes it.
    EXPECT_EQ(unlocks, 2);
}

TEST_F(GameContentTest, EveryNameHasEnglishAndGermanTexts)
{
    for (const char* language : {"EN", "DE"}) {
        const Localization::TextMap table = texts(language);
        // A key with an empty text counts as missing, because the player would see nothing in its
        // place.
        const auto has = [&table](const std::string& key) {
            const auto it = table.find(key);
            return it != table.end() && !it->second.empty();
        };
        for (const auto& [name, game] : packages.getEpisodes()) {
            // The element's name is itself the key of its text, and the same holds for groups
            // below.
            for (const auto& [element, info] : game->getElementList().getElements())
                EXPECT_TRUE(has(element)) << language << " " << element;
            for (const auto& [group, info] : game->getElementList().getGroups())
                EXPECT_TRUE(has(group)) << language << " " << group;
            EXPECT_TRUE(has(game->getString("gameName", ""))) << language << " " << name;
            const std::string unlock = game->getString("unlockNotificationMsg", "");
            // The message is optional, so it needs a translation only in games that name one.
            if (!unlock.empty()) {
                EXPECT_TRUE(has(unlock)) << language << " " << unlock;
            }
        }
    }
    // Fixed samples show that each language folder gives its own texts. "Pottery" has a letter
    // outside ASCII, whose two UTF-8 bytes must come through the loader unchanged.
    EXPECT_EQ(texts("DE").at("Fire"), "Feuer");
    EXPECT_EQ(texts("DE").at("Pottery"), "T\xc3\xb6pferware");
    // Here the English text differs from its key, so a loader that merely returned the key would
    // be caught.
    EXPECT_EQ(texts("EN").at("Living"), "Living things");
}

} // namespace
