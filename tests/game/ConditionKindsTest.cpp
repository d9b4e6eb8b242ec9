/*
 * Checks the condition kinds of the game scripts: which attributes they read, when they pass and
 * what progress text they show. The tests build a condition from a line of XML through the
 * registered creators, put the game or the fixture's services into a known state and then call
 * check and getProgressText. Conditions find their game through services.currentGame, so a test
 * has to set that itself after startGame. Tables hold the cases that differ only in data, and the
 * last test runs a whole script through the episode, the condition list and the game's commands.
 */
#include "GamePlayFixture.h"

#include "game/ConditionList.h"
#include "game/ConditionTypes.h"
#include "game/LogicCondition.h"
#include "game/conditions/CheckElements.h"
#include "game/conditions/CheckReactionPropertyValue.h"
#include "game/conditions/CountElements.h"
#include "game/conditions/ProgressPercents.h"

#include <gmock/gmock.h>
#include <tinyxml.h>

#include <functional>
#include <limits>

using namespace gameplay;
using testing::ElementsAre;

namespace {

// Adds the registered condition kinds to the base fixture. Without them createCondition would not
// know the class names used in the XML below.
class ConditionKindsTest : public GamePlayTest {
protected:
    void SetUp() override
    {
        GamePlayTest::SetUp();
        registerConditionTypes();
    }
    void TearDown() override
    {
        // Clears the list creator before the base cleans up, so it does not stay behind for tests
        // that run later in the same process.
        setConditionListCreator({});
        GamePlayTest::TearDown();
    }

    // The condition the "Condition" element describes, read as the list reads it.
    static std::unique_ptr<LogicCondition> make(const std::string& xml)
    {
        // The document owns its elements and is gone when make returns, so a condition must have
        // taken what it needs by the end of load.
        TiXmlDocument document;
        document.Parse(xml.c_str());
        EXPECT_FALSE(document.Error()) << xml;
        const TiXmlElement* element = document.RootElement();
        std::unique_ptr<LogicCondition> condition = createCondition(getAttrString(element, "class", ""));
        EXPECT_NE(condition, nullptr) << xml;
        // A null condition has already failed the expectation above. It is returned as it is, so a
        // caller that wants to go on has to check for it.
        if (condition)
            condition->load(element);
        return condition;
    }

    // The lab game with its Start elements (Air, Earth, Fire, Water), current.
    void startCurrent()
    {
        // startGame comes first, because it sets up the game that the pointer is then taken from.
        // Calling this again replaces the current game with a fresh one.
        startGame();
        services.currentGame = game.get();
    }
};

// One row of kKindCases: the setup changes the running game, then the condition must give this
// result and this text. An empty progress text is itself the expected value for kinds that show
// none.
struct KindCase {
    const char* name;
    const char* xml;
    std::function<void(Game&)> setup; // may be empty
    bool passes;
    const char* progress;
};

// The game starts with four elements, hence the "4" in the count rows. Names that are unknown, or
// adult while those are hidden, leave both sides of the fraction, so "Fire,Unicorn" is 1/1 and not
// 1/2. Empty lists differ by kind: check_elements passes with 0/0, the any_element kinds fail. In
// openElement a second argument of 0 gives a held element, and a larger one a ghost that does not
// count.
const KindCase kKindCases[] = {
    {"CheckElementsBlankAfterComma", R"(<Condition class="check_elements" elements="Fire, Water"/>)", {}, true, "2/2"},
    {"CheckElementsQuotedName", R"(<Condition class="check_elements" elements='"Fire",Water'/>)", {}, true, "2/2"},
    {"CheckElementsOneMissing", R"(<Condition class="check_elements" elements="Fire,Steam"/>)", {}, false, "1/2"},
    {"CheckElementsGhostIsNotAvailable", R"(<Condition class="check_elements" elements="Fire,Steam"/>)",
     [](Game& game) { game.openElement("Steam", 5000, false); }, false, "1/2"},
    {"CheckElementsUnknownNamesSkipped",
     R"(<Condition class="check_elements" elements="Fire,Unicorn"/>)",
     {},
     true,
     "1/1"},
    {"CheckElementsEmptyListPasses", R"(<Condition class="check_elements" elements=""/>)", {}, true, "0/0"},
    {"CheckElementsHiddenAdultIgnored", R"(<Condition class="check_elements" elements="Fire,Wine"/>)",
     [](Game& game) { game.setHideAdultElements(true); }, true, "1/1"},
    {"CheckElementsShownAdultCounts", R"(<Condition class="check_elements" elements="Fire,Wine"/>)", {}, false, "1/2"},
    {"CountElementsWithoutCountNeverPasses", R"(<Condition class="count_elements"/>)", {}, false, "4"},
    {"CountElementsZeroNeverPasses", R"(<Condition class="count_elements" count="0"/>)", {}, false, "4"},
    {"CountElementsReached", R"(<Condition class="count_elements" count="4"/>)", {}, true, "4"},
    {"CountElementsNotReached", R"(<Condition class="count_elements" count="5"/>)", {}, false, "4"},
    {"CountElementsNegative", R"(<Condition class="count_elements" count="-3"/>)", {}, false, "4"},
    {"AllElementsNotYet", R"(<Condition class="all_elements"/>)", {}, false, ""},
    {"AllElementsHiddenAdultLeftOut", R"(<Condition class="all_elements"/>)",
     [](Game& game) {
         // Hiding must come before openAll, so that the adult element stays closed and the
         // condition has to pass without it.
         game.setHideAdultElements(true);
         game.openAll();
     },
     true, ""},
    {"AllElementsShownAdultMissing", R"(<Condition class="all_elements"/>)",
     [](Game& game) {
         // Opens all while the adult element is hidden and then shows it again. It is now wanted
         // but was never opened, so the check fails.
         game.setHideAdultElements(true);
         game.openAll();
         game.setHideAdultElements(false);
     },
     false, ""},
    {"QuestElementsMissing", R"(<Condition class="quest_elements"/>)", {}, false, "0/1"},
    {"QuestElementsFound", R"(<Condition class="quest_elements"/>)",
     [](Game& game) { game.openElement("Plant", 0, false); }, true, "1/1"},
    {"QuestElementsGhost", R"(<Condition class="quest_elements"/>)",
     [](Game& game) { game.openElement("Plant", 9000, false); }, false, "0/1"},
    {"AnyElementNone", R"(<Condition class="any_element" elements="Steam,Rain,Unicorn"/>)", {}, false, ""},
    {"AnyElementOne", R"(<Condition class="any_element" elements="Steam,Rain"/>)",
     [](Game& game) { game.openElement("Rain", 0, false); }, true, ""},
    {"AnyElementEmptyListFails", R"(<Condition class="any_element" elements=""/>)", {}, false, ""},
    {"AnyElementReactionHeld", R"(<Condition class="any_element_reaction" elements="Unicorn,Coin"/>)",
     [](Game& game) { game.openElement("Coin", 0, false); }, true, ""},
    {"AnyElementReactionUsedUp", R"(<Condition class="any_element_reaction" elements="Coin"/>)",
     [](Game& game) {
         // Opened first and then consumed: having once had the coin is not enough for this kind,
         // it must still be there.
         game.openElement("Coin", 0, false);
         game.consumeElement("Coin", true);
     },
     false, ""},
    {"AnyElementReactionEmptyListFails", R"(<Condition class="any_element_reaction"/>)", {}, false, ""},
    {"CheckReactionNotMade", R"(<Condition class="check_reaction" elements="Water,Fire"/>)", {}, false, ""},
    {"CheckReactionMadeInEitherOrder", R"(<Condition class="check_reaction" elements="Water,Fire"/>)",
     [](Game& game) { game.tryReaction(ReactionSource("Fire", "Water")); }, true, ""},
    {"CheckReactionOtherPair", R"(<Condition class="check_reaction" elements="Water,Air"/>)",
     [](Game& game) { game.tryReaction(ReactionSource("Fire", "Water")); }, false, ""},
};

TEST_F(ConditionKindsTest, KindsCheckTheCurrentGame)
{
    for (const KindCase& test : kKindCases) {
        SCOPED_TRACE(test.name);
        // Each row gets a new game, or elements opened by one row would change the results of the
        // next.
        startCurrent();
        // The condition is made before the setup runs, so it passes only if it looks at the game
        // during check and not while loading.
        std::unique_ptr<LogicCondition> condition = make(test.xml);
        ASSERT_NE(condition, nullptr);
        if (test.setup)
            test.setup(*game);
        EXPECT_EQ(condition->check(), test.passes);
        EXPECT_EQ(condition->getProgressText(), test.progress);
    }
}

TEST_F(ConditionKindsTest, KindsReadTheirAttributesBeforeTheBase)
{
    // The parser turns &quot; into plain quotes, so the condition sees a list whose last name is
    // quoted and holds a comma.
    auto check = make(R"(<Condition class="check_elements" elements=" Fire,Water ,&quot;Earth,Air&quot;" id="c1"
                          cmd="unlock" param="q"/>)");
    auto* elements = dynamic_cast<Conditions::CheckElements*>(check.get());
    ASSERT_NE(elements, nullptr);
    // Blanks before a name are dropped, blanks after it kept; a quoted name may hold commas.
    EXPECT_THAT(elements->getElements(), ElementsAre("Fire", "Water ", "Earth,Air"));
    // The id and the command belong to the base class; they must still arrive after the kind has
    // read its own attributes.
    EXPECT_EQ(check->getId(), "c1");
    ASSERT_EQ(check->getCommands().size(), 1u);
    EXPECT_EQ(check->getCommands()[0].command, "unlock");

    auto count = make(R"(<Condition class="count_elements" count="12"/>)");
    EXPECT_EQ(dynamic_cast<Conditions::CountElements*>(count.get())->getCount(), 12);
    // Not wholly a number: refused (logged), the default kept.
    for (const char* text : {"12abc", "nan", "1e3", "99999999999"}) {
        // "12abc" must not be taken as 12, and 99999999999 is all digits but too large for 32
        // bits. A count of 0 never passes, so a bad number cannot complete a condition by
        // accident.
        auto refused = make(std::string(R"(<Condition class="count_elements" count=")") + text + "\"/>");
        EXPECT_EQ(dynamic_cast<Conditions::CountElements*>(refused.get())->getCount(), 0) << text;
    }
    // The bad percentage falls back to 0, while the game name beside it is still read.
    auto percents = make(R"(<Condition class="progress_percents" percents="x" game="lab"/>)");
    EXPECT_EQ(dynamic_cast<Conditions::ProgressPercents*>(percents.get())->getPercents(), 0);
    EXPECT_EQ(dynamic_cast<Conditions::ProgressPercents*>(percents.get())->getGameName(), "lab");
    // The class name really is spelled "rection" here; the kind is registered under that spelling,
    // so scripts must use it too.
    auto property = make(R"(<Condition class="check_rection_property" property="heat" conditionOperator="&gt;="
                             value="$cold"/>)");
    auto* propertyCheck = dynamic_cast<Conditions::CheckReactionPropertyValue*>(property.get());
    EXPECT_EQ(propertyCheck->getProperty(), "heat");
    EXPECT_EQ(propertyCheck->getOperator(), ">=");
    // The dollar sign is kept on loading. It marks the name of another sum, which is looked up
    // when the condition is checked.
    EXPECT_EQ(propertyCheck->getValue(), "$cold");
}

TEST_F(ConditionKindsTest, KindsThatNeedAGameFailWithoutOne)
{
    const char* kinds[] = {"check_elements", "check_reaction", "count_elements",      "all_elements",
                           "quest_elements", "any_element",    "any_element_reaction"};
    startGame();
    // A game exists but is not the current one, so a kind that got at it by some other way would
    // show up here.
    services.currentGame = nullptr;
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        // With a current game, the empty list would let check_elements pass with 0/0 and the four
        // start elements would satisfy a count of 1. The failures therefore come from the missing
        // game.
        auto condition = make(std::string("<Condition class=\"") + kind + "\" elements=\"\" count=\"1\"/>");
        ASSERT_NE(condition, nullptr);
        EXPECT_FALSE(condition->check());
        EXPECT_EQ(condition->getProgressText(), "");
    }
    // The initial kind asks nothing of a game, so it passes even now.
    EXPECT_TRUE(make(R"(<Condition class="initial"/>)")->check());
}

TEST_F(ConditionKindsTest, QuestElementsPassInAGameWithoutQuestElements)
{
    // A small episode of its own, because the standard one has a quest element and would show 0/1.
    EpisodeText text;
    text.elements =
        R"(<Elements><Element group="Nature">Fire</Element><Element group="Nature">Water</Element></Elements>)";
    text.reactions = "Fire,Water,Fire\n";
    text.start = {"Fire"};
    startGame(text);
    services.currentGame = game.get();
    auto condition = make(R"(<Condition class="quest_elements"/>)");
    EXPECT_TRUE(condition->check());
    // Nothing to find counts as all found, as with an empty check_elements list.
    EXPECT_EQ(condition->getProgressText(), "0/0");
}

// Found and total go into the services; shown is the percentage as text, with at least two digits.
struct PercentCase {
    const char* name;
    std::uint32_t found;
    std::uint32_t total;
    const char* percents;
    bool passes;
    const char* shown;
};

// The percentage is cut, not rounded: 6 * 100 / 14 is 42.86 and shows as 42, and 1 of 200 gives 0,
// shown as "00". A total of 0 also gives "00" and must not be divided by. A wanted percentage of 0
// does not pass even at 100.
const PercentCase kPercentCases[] = {
    {"Half", 7, 14, "50", true, "50"},
    {"RoundedDown", 6, 14, "50", false, "42"},
    {"SmallIsPadded", 1, 200, "1", false, "00"},
    {"NoTotal", 0, 0, "1", false, "00"},
    {"WithoutPercentsNeverPasses", 14, 14, "0", false, "100"},
    // found x 100 needs more than 32 bits here.
    {"LargeCounts", 4'000'000'000u, 4'000'000'000u, "100", true, "100"},
    {"LargeCountsHalf", 2'000'000'000u, 4'000'000'000u, "51", false, "50"},
};

TEST_F(ConditionKindsTest, ProgressPercentsOverTheMainChain)
{
    for (const PercentCase& test : kPercentCases) {
        SCOPED_TRACE(test.name);
        // No game is current, so the numbers can come only from the two service counts.
        services.currentGame = nullptr;
        services.openedCount = test.found;
        services.totalCount = test.total;
        auto condition =
            make(std::string(R"(<Condition class="progress_percents" percents=")") + test.percents + "\"/>");
        EXPECT_EQ(condition->check(), test.passes);
        EXPECT_EQ(condition->getProgressText(), test.shown);
    }
}

TEST_F(ConditionKindsTest, ProgressPercentsOfANamedGame)
{
    startGame();
    services.currentGame = nullptr;
    // The main chain stands at 10 of 10, which would pass. The unknown game must give 00 and not
    // fall back to it.
    services.openedCount = 10;
    services.totalCount = 10;
    auto missing = make(R"(<Condition class="progress_percents" percents="1" game="nowhere"/>)");
    EXPECT_FALSE(missing->check());
    EXPECT_EQ(missing->getProgressText(), "00");

    services.games["lab"] = game.get();
    auto named = make(R"(<Condition class="progress_percents" percents="100" game="lab"/>)");
    const auto [found, total] = game->getProgress(false, false, false);
    // These two guard the test itself: a total of 0 would break the division below, and a finished
    // game would already show 100 before setCompleted.
    ASSERT_GT(total, 0u);
    ASSERT_LT(found, total);
    EXPECT_EQ(named->getProgressText(), ofFormatString("%02d", static_cast<int>(found * 100 / total)));
    EXPECT_FALSE(named->check());
    // Completing the game gives 100 although elements are still missing. The same condition object
    // is asked again, so it must not hold on to its earlier result.
    game->setCompleted(true);
    EXPECT_EQ(named->getProgressText(), "100");
    EXPECT_TRUE(named->check());
}

// The sum of heat stands on the left of the operator and value on the right, so ">=" with "3"
// passes from a heat of 3 upwards.
struct PropertyCase {
    const char* name;
    const char* op;
    const char* value;
    std::int32_t heat;
    bool passes;
};

// A value with a dollar sign names another sum: cold is 5, so a heat of 5 passes ">=" and 4 does
// not. A name without a sum, such as wind, counts as 0. An unknown or empty operator fails
// whatever the numbers are.
const PropertyCase kPropertyCases[] = {
    {"AtLeastReached", ">=", "3", 3, true},
    {"AtLeastMissed", ">=", "3", 2, false},
    {"Less", "<", "3", 2, true},
    {"LessEqual", "<", "3", 3, false},
    {"Greater", ">", "-1", 0, true},
    {"Equal", "==", "4", 4, true},
    {"NotEqual", "==", "4", 5, false},
    {"AtMost", "<=", "4", 4, true},
    {"AgainstOtherSum", ">=", "$cold", 5, true},
    {"BelowOtherSum", ">=", "$cold", 4, false},
    {"UnknownOperator", "=>", "3", 9, false},
    {"EmptyOperator", "", "3", 9, false},
    {"MissingOtherSumIsZero", ">", "$wind", 1, true},
};

TEST_F(ConditionKindsTest, CheckReactionPropertyComparesSums)
{
    services.propertySums["cold"] = 5;
    for (const PropertyCase& test : kPropertyCases) {
        SCOPED_TRACE(test.name);
        services.propertySums["heat"] = test.heat;
        // The operator goes into the XML unescaped; TinyXML accepts a bare "<" inside an attribute
        // value, which a strict parser would refuse.
        auto condition = make(std::string(R"(<Condition class="check_rection_property" property="heat" value=")") +
                              test.value + "\" conditionOperator=\"" + test.op + "\"/>");
        EXPECT_EQ(condition->check(), test.passes);
        EXPECT_EQ(condition->getProgressText(), "");
    }
}

// The episode's "Actions" read through the registered kinds drive the game's commands.
TEST_F(ConditionKindsTest, EpisodeScriptServesTheGamesCommands)
{
    EpisodeText text;
    text.extra = R"(<Actions>
        <Condition class="initial" id="a_start" cmd="show_teaser" param="intro"/>
        <Condition class="check_elements" id="b_steam" elements="Steam" cmd="unlock" param="quest_1">
          <Action cmd="finish"/>
        </Condition>
        <Condition class="no_such_kind" id="c" cmd="never"/>
      </Actions>)";
    // The script is read while the game starts, so it has to be in the episode text by now, and
    // the kinds must already be registered.
    startGame(text);
    services.currentGame = game.get();
    auto* list = dynamic_cast<ConditionList*>(&episode->getConditions());
    ASSERT_NE(list, nullptr);
    // Two of the three conditions remain: the one with the unknown class is dropped and does not
    // stop the others from loading.
    EXPECT_EQ(list->size(), 2u);

    ASSERT_TRUE(game->hasReadyCondition());
    CommandBinding* command = game->getNextCommand();
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->command, "show_teaser");
    // The caller marks a command as done; that is what makes the game move on to the next one.
    command->completed = true;
    EXPECT_FALSE(game->hasReadyCondition());

    // This reaction yields Steam, which the second condition has been waiting for.
    game->tryReaction(ReactionSource("Fire", "Water"));
    ASSERT_TRUE(game->hasReadyCondition());
    command = game->getNextCommand();
    // The condition's own cmd runs before the one in its nested Action element.
    EXPECT_EQ(command->command, "unlock");
    EXPECT_THAT(command->params, ElementsAre("quest_1"));
    command->completed = true;
    EXPECT_EQ(game->getNextCommand()->command, "finish");
    // Asking again gives the same "finish" command, as it was not yet marked done. Once it is,
    // nothing is left to run.
    game->getNextCommand()->completed = true;
    EXPECT_FALSE(game->hasReadyCondition());

    // A full reset makes every condition run again; opening everything completes them.
    game->reset(Game::kResetFull);
    EXPECT_EQ(game->getNextCommand()->command, "show_teaser");
    game->openAll();
    EXPECT_FALSE(game->hasReadyCondition());
}

} // namespace
