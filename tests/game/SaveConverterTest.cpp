/*
 * Runs the save converters against small game worlds and checks what arrives in games, settings
 * and goods. A test loads a world, puts save files of an older layout on the fake device or parses
 * an old configuration, and hands both to a converter built on the game flow. The world has to be
 * loaded first, since the converter looks up the games in the flow. One group of converters
 * carries an old configuration over, and the common one raises the version of game saves. Tests
 * that check a version clear the remembered one first, so that the answer is worked out again.
 */
#include "GameFlowFixture.h"

#include "core/app/FactoryRegistry.h"
#include "core/config/ConfigKeys.h"
#include "core/text/KeyValueMap.h"
#include "game/ConditionList.h"
#include "game/ConditionTypes.h"
#include "game/SaveConverter.h"
#include "game/SaveConverterCommon.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using gameflow::PackageText;

// The real condition kinds: the converters tell "initial" conditions apart by their class.
class SaveConverterTest : public gameflow::GameFlowTest {
protected:
    void SetUp() override
    {
        GameFlowTest::SetUp();
        // The condition types must be registered before a test loads a world, since the packages
        // name their conditions by class.
        registerConditionTypes();
        ConditionList::install();
        // The hints start at 0, so the amounts read later are exactly what a converter added.
        services.goods["hint1"] = testsupport::FakeCommodity(0);
        services.goods["hint2"] = testsupport::FakeCommodity(0);
    }

    // Three main games and a quest; the first main game unlocks the quest when finished.
    GameFlow& loadChain()
    {
        PackageText m1("m1", "next=\"m2\" unlocked=\"1\"");
        // The three conditions cover three cases: an initial one, one whose command unlocks
        // another game, and one that is neither.
        m1.actions =
            R"(<Condition class="initial" id="init" cmd="show_teaser"><Action cmd="open_element" param="Steam"/></Condition>
                        <Condition class="count_elements" id="check_finish" count="99" cmd="unlock" param="quest_1"/>
                        <Condition class="count_elements" id="later" count="99" cmd="show_layout" param="X"/>)";
        PackageText m2("m2", "next=\"m3\"");
        m2.actions = R"(<Condition class="initial" id="init" cmd="open_element" param="Mud"/>)";
        PackageText m3("m3");
        PackageText quest("quest_1", "", "quest");
        quest.actions = R"(<Condition class="initial" id="init" cmd="open_element" param="Lava"/>)";
        // The mini game that receives the old tetrix save.
        PackageText matchtrix("matchtrix", "", "minigame");
        return loadWorld({m1, m2, m3, quest, matchtrix});
    }

    // The caller owns the result. Where a test dereferences it inside the call to convert, the
    // temporary lives until that whole statement ends, which is long enough.
    std::unique_ptr<Config> oldConfig(const std::string& text)
    {
        auto old = std::make_unique<Config>();
        old->parse(text, false);
        return old;
    }

    // Looks for the first command with this text under the given condition id. If there is none,
    // the test fails, so that a misspelt id cannot pass for a command that was not done.
    bool commandDone(const std::string& gameName, const std::string& id, const std::string& command)
    {
        for (ILogicCondition* condition : game(gameName).getEpisode()->getConditions().getConditions())
            if (condition->getId() == id)
                for (const CommandBinding& binding : condition->getCommands())
                    if (binding.command == command)
                        return binding.completed;
        ADD_FAILURE() << gameName << " " << id << " " << command;
        return false;
    }

    std::string docs(const std::string& name) { return application->documentsPath(name); }
};

// The two keys that mark an old configuration for the first converter. The tests put them in front
// of their own keys, as it refuses a text without the second one.
constexpr const char* kOldBase = "has_save_princess 1\npassed_save_princess 1\n";

TEST_F(SaveConverterTest, OldSaveIsRecognisedByTheGameIdentifier)
{
    struct Case {
        const char* gameId;
        const char* text;
        bool old;
    };
    // What counts is that the keys are there, not their values: the first row has a 0 and is still
    // old. A version key rules a save out whatever its number. The second identifier asks only for
    // the version to be absent, and an unknown identifier never has an old save.
    const Case cases[] = {
        {"VimbleYorn", "max_episode 2\nhas_save_princess 1\npassed_save_princess 0\n", true},
        {"VimbleYorn", "max_episode 2\nhas_save_princess 1\n", false},
        {"VimbleYorn", "max_episode 2\nhas_save_princess 1\npassed_save_princess 0\nversion 2\n", false},
        {"VimbleSkarn", "max_episode 2\n", true},
        {"VimbleSkarn", "max_episode 2\nversion 1\n", false},
        {"Other", "max_episode 2\nhas_save_princess 1\npassed_save_princess 0\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveConverter::isOldSave(c.gameId, *oldConfig(c.text)), c.old) << c.gameId << " " << c.text;
}

TEST_F(SaveConverterTest, MaxEpisodeThreeEpisodeTwoCompletesFirstAndImportsIntoSecond)
{
    loadChain();
    // The mixed line ends, the blanks around a name and the empty lines must all be stripped, or
    // the names would not match any element.
    device->setFile(docs("found_elements_save.txt"), "Lava\r\n  Stone\t\n\n");
    SaveConverterVO16xTo2x converter(*flow);
    // Episodes count from 1: max_episode 3 unlocks m1 to m3, and episode 2 makes m2 the current
    // game. Games before it are completed, it receives the found elements, and m3 is only
    // unlocked.
    auto old = oldConfig(std::string(kOldBase) + "max_episode 3\nepisode 2\nmusic 0\npin_code 1234\n");
    ASSERT_TRUE(converter.convert(config(), *old));

    EXPECT_TRUE(game("m1").isUnlocked());
    EXPECT_TRUE(game("m1").isCompleted());
    // Wine is not in the file of found elements, so the import cannot have opened it.
    EXPECT_TRUE(game("m1").isElementOpened("Wine"));
    EXPECT_TRUE(commandDone("m1", "check_finish", "unlock"));
    // Completing m1 must have the effect of its finish condition, not just mark the command as
    // done.
    EXPECT_TRUE(game("quest_1").isUnlocked());
    EXPECT_TRUE(commandDone("m1", "init", "show_teaser"));
    // Commands that are neither initial nor part of the finish are marked done as well.
    EXPECT_TRUE(commandDone("m1", "later", "show_layout"));

    EXPECT_TRUE(game("m2").isUnlocked());
    EXPECT_FALSE(game("m2").isCompleted());
    EXPECT_TRUE(game("m2").isElementOpened("Lava"));
    EXPECT_TRUE(game("m2").isElementOpened("Stone"));
    EXPECT_TRUE(game("m2").isElementOpened("Mud")); // its initial open_element ran

    EXPECT_TRUE(game("m3").isUnlocked());
    EXPECT_FALSE(game("m3").isCompleted());
    // The found elements belong to the current game alone.
    EXPECT_FALSE(game("m3").isElementOpened("Lava"));

    // The old settings arrive under their names with "options_" in front.
    EXPECT_EQ(config().getString("options_music"), "0");
    EXPECT_EQ(config().getString("options_pin_code"), "1234");
}

TEST_F(SaveConverterTest, EpisodeBeyondMaxEpisodeCompletesEveryUnlockedGameAndImportsNothing)
{
    loadChain();
    device->setFile(docs("found_elements_save.txt"), "Lava\n");
    SaveConverterVO16xTo2x converter(*flow);
    // Episode 5 lies past the two unlocked games, so both are completed and no current game is
    // left to take the elements.
    ASSERT_TRUE(converter.convert(config(), *oldConfig(std::string(kOldBase) + "max_episode 2\nepisode 5\n")));
    EXPECT_TRUE(game("m1").isCompleted());
    EXPECT_TRUE(game("m2").isCompleted());
    EXPECT_FALSE(game("m3").isUnlocked());
    EXPECT_FALSE(game("m3").isElementOpened("Lava"));
}

TEST_F(SaveConverterTest, ExtraHintsGiveHalfButAtLeastOne)
{
    struct Case {
        int extraHints;
        std::uint64_t each;
    };
    // The amount is halved with the remainder dropped, and anything other than 0 gives at least 1:
    // 9 gives 4, 1 gives 0 and is raised to 1, and -3 gives -1 and is raised to 1 too.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {9, 4}, {-3, 1}};
    loadChain();
    for (const Case& c : cases) {
        // The world is shared by all cases, so the goods go back to 0 each time; otherwise the
        // amounts would add up.
        services.goods["hint1"] = testsupport::FakeCommodity(0);
        services.goods["hint2"] = testsupport::FakeCommodity(0);
        SaveConverterVO16xTo2x converter(*flow);
        ASSERT_TRUE(converter.convert(config(), *oldConfig(std::string(kOldBase) + "max_episode 0\nextra_hints " +
                                                           std::to_string(c.extraHints) + "\n")));
        EXPECT_EQ(services.goods["hint1"].freeAmount, c.each) << c.extraHints;
        EXPECT_EQ(services.goods["hint2"].freeAmount, c.each) << c.extraHints;
    }
}

TEST_F(SaveConverterTest, WithoutPassedSavePrincessNothingIsConverted)
{
    loadChain();
    SaveConverterVO16xTo2x converter(*flow);
    // The refusal must come before anything is written: neither the unlocking nor the music
    // setting may have taken effect.
    EXPECT_FALSE(converter.convert(config(), *oldConfig("max_episode 3\nepisode 2\nhas_save_princess 1\nmusic 0\n")));
    EXPECT_FALSE(game("m2").isUnlocked());
    // The setting may exist with another value; only a 0 would show that the old one was carried
    // over.
    EXPECT_FALSE(config().has("options_music") && config().getString("options_music") == "0");
}

TEST_F(SaveConverterTest, RunDropsThePendingTextOnlyAfterSuccess)
{
    loadChain();
    device->setFile(docs(cfg::kFileUserConfig), std::string(kOldBase) + "max_episode 1\nepisode 1\nfound 1\n");
    // While loading, the configuration asks this function whether the file is an old save. If so,
    // it keeps the text as pending for a converter.
    config().setConverterSelector([](const Config& file) { return SaveConverter::isOldSave("VimbleYorn", file); });
    config().load();
    ASSERT_TRUE(config().hasPendingUserConfig());
    SaveConverterVO16xTo2x converter(*flow);
    EXPECT_TRUE(SaveConverter::run(converter, config()));
    EXPECT_FALSE(config().hasPendingUserConfig());
    // Nothing is pending after the success, so a second run has no work and reports false.
    EXPECT_FALSE(SaveConverter::run(converter, config()));

    device->setFile(docs(cfg::kFileUserConfig), "max_episode 1\n");
    // This selector accepts any file, so a text that the converter will refuse becomes pending as
    // well.
    config().setConverterSelector([](const Config&) { return true; });
    config().load();
    ASSERT_TRUE(config().hasPendingUserConfig());
    EXPECT_FALSE(SaveConverter::run(converter, config()));
    // After a failed conversion the text is kept, so the player's data is not lost and a later run
    // can try again.
    EXPECT_TRUE(config().hasPendingUserConfig());
}

TEST_F(SaveConverterTest, MiniGameStateLosesCrLfAndGainsCurrentKeysOnce)
{
    loadChain();
    device->setFile(docs("tetrix_save.txt"), "curLevel=5;\r\nscores=120;\r\n");
    SaveConverterVO16xTo2x converter(*flow);
    ASSERT_TRUE(converter.convert(config(), *oldConfig(std::string(kOldBase) + "max_episode 0\nhas_games 1\n")));
    Game& matchtrix = game("matchtrix");
    EXPECT_TRUE(matchtrix.isUnlocked());
    EXPECT_EQ(matchtrix.getProperty("converter"), "1.0");
    const std::string state = matchtrix.getProperty("userData");
    // The old file ends its lines with CR LF; the state kept by the game must be free of CR.
    EXPECT_EQ(state.find('\r'), std::string::npos);
    KeyValueMap map(state);
    EXPECT_EQ(map.getInt("curLevel", 0), 5);
    // The old keys stay and the current ones are added beside them with the same values: curLevel
    // gives level, scores gives score.
    EXPECT_EQ(map.getInt("level", 0), 5);
    EXPECT_EQ(map.getInt("scores", 0), 120);
    EXPECT_EQ(map.getInt("score", 0), 120);

    device->setFile(docs("tetrix_save.txt"), "curLevel=9;");
    // A second import is refused, so the old file with its 9 cannot overwrite the state the game
    // already has.
    EXPECT_FALSE(converter.importMiniGameSave("tetrix_save.txt", "matchtrix"));
    EXPECT_EQ(KeyValueMap(matchtrix.getProperty("userData")).getInt("level", 0), 5);
}

TEST_F(SaveConverterTest, QuestFilesUnlockTheQuestAndFanPassAddsMana)
{
    loadChain();
    device->setFile(docs("found_elements_save_q1.txt"), "Steam\n");
    SaveConverterVO16xTo2x converter(*flow);
    // With max_episode 0 the unlocking of the quest comes from its file of found elements, not
    // from the main chain.
    ASSERT_TRUE(converter.convert(config(), *oldConfig(std::string(kOldBase) + "max_episode 0\nhas_fan_pass 1\n")));
    EXPECT_TRUE(game("quest_1").isUnlocked());
    EXPECT_TRUE(game("quest_1").isElementOpened("Steam"));
    // Lava is not in the file; it comes from the quest's own initial condition, which must run as
    // well.
    EXPECT_TRUE(game("quest_1").isElementOpened("Lava"));
    EXPECT_EQ(services.goods["mana"].freeAmount, 600u);
}

// The quest's start elements were opened, and its teasers marked, after its save was written,
// and never saved: the next start had lost them.
TEST_F(SaveConverterTest, AQuestsStartElementsAreSaved)
{
    loadChain();
    device->setFile(docs("found_elements_save_q1.txt"), "Steam\n");
    SaveConverterVO16xTo2x converter(*flow);
    ASSERT_TRUE(converter.convert(config(), *oldConfig(std::string(kOldBase) + "max_episode 0\n")));
    ASSERT_TRUE(game("quest_1").isElementOpened("Lava"));
    ASSERT_TRUE(commandDone("quest_1", "init", "open_element"));
    // A new flow drops everything held in memory, so the checks below see only what was saved. The
    // converter was built on the old flow and must not be used after this line.
    flow = std::make_unique<GameFlow>();
    flow->load();
    EXPECT_TRUE(game("quest_1").isElementOpened("Steam"));
    EXPECT_TRUE(game("quest_1").isElementOpened("Lava"));
    EXPECT_TRUE(commandDone("quest_1", "init", "open_element"));
}

TEST_F(SaveConverterTest, SiblingStartsFromTheLastGameWithoutCurrentEpisode)
{
    loadChain();
    SaveConverterVS14xTo2x converter(*flow);
    // This converter needs none of the princess keys. Episode 4 is beyond max_episode 1, so there
    // is no current episode and the start game falls to the end of the chain, m3.
    ASSERT_TRUE(
        converter.convert(config(), *oldConfig("max_episode 1\nepisode 4\nsession_count 3\nhint1 7\nlanguage DE\n")));
    EXPECT_EQ(flow->getStartGameName(), "m3");
    // Old keys are spread over several groups of names: hints become game parameters, the language
    // an option, and the session count the session number.
    EXPECT_EQ(config().getString("initgame_params_hint1"), "7");
    EXPECT_EQ(config().getString("options_language"), "DE");
    EXPECT_EQ(config().getULong("social_net_session_number"), 3u);
}

// Regression: with an empty main chain the sibling set the start game to the name of a game
// that does not exist.
TEST_F(SaveConverterTest, SiblingWithEmptyMainChainLeavesTheStartGame)
{
    // A quest alone is not part of the main chain, so there is no last game to start from.
    loadWorld({PackageText("q", "", "quest")});
    const std::string before = flow->getStartGameName();
    SaveConverterVS14xTo2x converter(*flow);
    ASSERT_TRUE(converter.convert(config(), *oldConfig("max_episode 2\nepisode 1\n")));
    EXPECT_EQ(flow->getStartGameName(), before);
}

TEST_F(SaveConverterTest, UnversionedSaveInheritsTheOpenedElementsOfItsSource)
{
    PackageText a("a", "next=\"b\" unlocked=\"1\"");
    PackageText b("b", "inherit_progress=\"a\"");
    b.start = {"Air"};
    loadWorld({a, b});
    // Steam is opened only in the source game; b starts with Air alone and can get Steam only by
    // inheriting.
    game("a").openElement("Steam", 0, false);
    game("a").save();
    game("b").save();
    // Strip the versions as an old version wrote them.
    for (const char* name : {"a_save.xml", "b_save.xml"}) {
        std::string text;
        ASSERT_TRUE(device->readFile(docs(name), text));
        const std::string stripped = std::regex_replace(text, std::regex(" save_version=\"[^\"]*\""), "");
        // Makes sure that a version was really there to strip. Without it the test could go on
        // with saves that still have one and prove nothing.
        ASSERT_NE(stripped, text);
        text = stripped;
        device->setFile(docs(name), text);
    }
    SaveConverterCommon common;
    common.convertAllGames(*flow);
    // Drops the remembered version before asking for it.
    game("b").clearSaveVersion();
    EXPECT_EQ(game("b").getSaveVersion(), 2);
    // Brings the game back from its save, so that the element is looked for in what the converter
    // wrote.
    game("b").reset(0);
    EXPECT_TRUE(game("b").isElementOpened("Steam"));
    // The inherited element counts as one the game began with, not as one found in play.
    EXPECT_EQ(game("b").findElement("Steam")->getInitial(), 1);
    game("a").clearSaveVersion();
    EXPECT_EQ(game("a").getSaveVersion(), 2);
}

// Regression: a game saved before its version was ever asked wrote save_version -1, so every
// start sent it through the upgrade again (a game that inherits progress was given its source's
// elements again each time).
TEST_F(SaveConverterTest, AGameSavedBeforeItsVersionWasKnownKeepsItsProgress)
{
    loadChain();
    game("m1").openElement("Steam", 0, false);
    // No one has asked for the version at this point, which is the case being tested: saving must
    // still write the current number.
    game("m1").save();
    std::string text;
    ASSERT_TRUE(device->readFile(docs("m1_save.xml"), text));
    EXPECT_NE(text.find("save_version=\"2\""), std::string::npos);
    SaveConverterCommon common;
    common.convertAllGames(*flow);
    // After the converter has passed over the save, a reload must still find the element.
    game("m1").reset(0);
    EXPECT_TRUE(game("m1").isElementOpened("Steam"));
}

// Regression: two games that inherit from each other upgraded each other without end.
TEST_F(SaveConverterTest, InheritProgressCycleEndsAndRebuildsFromStart)
{
    PackageText a("a", "next=\"b\" unlocked=\"1\" inherit_progress=\"b\"");
    PackageText b("b", "inherit_progress=\"a\"");
    loadWorld({a, b});
    for (const char* name : {"a", "b"})
        device->setFile(docs(std::string(name) + "_save.xml"), "<Save/>");
    SaveConverterCommon common;
    // That this call returns is the main check; the loop below then makes sure that both games
    // ended up in a usable state.
    common.convertAllGames(*flow);
    for (const char* name : {"a", "b"}) {
        game(name).clearSaveVersion();
        EXPECT_EQ(game(name).getSaveVersion(), 2) << name;
        game(name).reset(0);
        // The empty saves hold no elements, so Air must come from the start elements.
        EXPECT_TRUE(game(name).isElementOpened("Air")) << name;
    }
}

// The product's converter that the factory name gives, counting its calls.
std::vector<std::string> g_calls;
class RecordingConverter : public SaveConverterCommon {
public:
    // Neither override calls the base class, so this converter records its calls and changes no
    // save.
    void prepare(Config&) override { g_calls.push_back("prepare"); }
    void convert(GameFlow&, Config&) override { g_calls.push_back("convert"); }
};

TEST_F(SaveConverterTest, ProductConverterIsFoundByGameIdentifierAndPlainOneOtherwise)
{
    loadChain();
    // The registered name is the game identifier followed by "SaveConverter", which is how
    // runSaveConverters finds it.
    FactoryRegistry::instance().registerType<RecordingConverter>("TestProductSaveConverter");
    g_calls.clear();
    runSaveConverters(*flow, config(), "TestProduct", false);
    // With true as the last argument prepare runs before convert; with false, as in the line
    // above, only convert runs.
    runSaveConverters(*flow, config(), "TestProduct", true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"convert", "prepare", "convert"}));

    // Unregistered: the plain converter still upgrades the saves.
    device->setFile(docs("m3_save.xml"), "<Save save_version=\"1\"/>");
    // No converter is registered under this name, so the common one takes over and raises the save
    // from version 1 to 2.
    runSaveConverters(*flow, config(), "NoSuchProduct", false);
    game("m3").clearSaveVersion();
    EXPECT_EQ(game("m3").getSaveVersion(), 2);
}

} // namespace
