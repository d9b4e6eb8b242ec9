/*
 * Checks the record that carries a reaction from the play screen to the reaction screens. The
 * first tests pin its text form, for a played reaction and for an undo, and what parse makes of
 * damaged text. Next comes the queue, where records wait in the order they were posted. The tests
 * on GameFlowTest then let performCombination fill a record from a real game and compare it with
 * what the game holds afterwards. Undo records, built by undoOf without a game flow, close the
 * file.
 */
#include "../game/GameFlowFixture.h"

#include "core/events/MessageQueue.h"
#include "game/Game.h"
#include "game/ReactionResult.h"
#include "game/ReactionSource.h"
#include "play/reaction/ReactionRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Element = ReactionRecord::Element;

// One filled record for the text and queue tests. The elements stand in the opposite order to the
// sources, and "heat" occurs twice with different operators, so a mix-up of the lists or a merging
// of equal names would show. The coordinates, 100.5 included, are exact in a float and survive the
// trip through text unchanged.
ReactionRecord playRecord()
{
    ReactionRecord record;
    record.game = "main_game_1";
    record.elements = {{"Fire", {8, 16, 64, 64}}, {"Earth", {100.5f, 0, 64, 64}}};
    record.results = {{"Lava", true}};
    record.properties = {{"heat", "1", "+"}, {"heat", "2", "-"}};
    record.sources = {"Earth", "Fire"};
    record.cost = 10;
    return record;
}

// The whole text is compared, blanks included, so a change of member order or number format fails
// here. Rectangles are written as one string with seven decimals, and a played reaction carries no
// "isUndo" member.
TEST(ReactionRecordText, PlayFormIsOneLineWithItsMembersInOrder)
{
    // The document writer's one-line form: blanks around the punctuation, no line break.
    EXPECT_EQ(playRecord().toJson(),
              R"({ "game" : "main_game_1", "elements" : [ {   "name" : "Fire",   )"
              R"("rect" : "8.0000000,16.0000000,64.0000000,64.0000000" }, {   "name" : "Earth",   )"
              R"("rect" : "100.5000000,0.0000000,64.0000000,64.0000000" } ], "results" : [ {   "name" : "Lava",   )"
              R"("new" : true } ], "properties" : [ {   "name" : "heat",   "value" : "1",   "action" : "+" }, )"
              R"({   "name" : "heat",   "value" : "2",   "action" : "-" } ], )"
              R"("sources" : [ "Earth", "Fire" ], "cost" : 10 })");
}

// Only the mark differs from the played record: elements, properties and cost are still filled in
// but must not be written. The sources also come before the results here, the other way round from
// the play form.
TEST(ReactionRecordText, UndoFormHasOnlyGameSourcesResultsAndTheMark)
{
    ReactionRecord record = playRecord();
    record.isUndo = true;
    EXPECT_EQ(record.toJson(), R"({ "game" : "main_game_1", "sources" : [ "Earth", "Fire" ], )"
                               R"("results" : [ {   "name" : "Lava",   "new" : true } ], "isUndo" : true })");
}

// Compares member by member, so a failure names the one that was lost on the way.
TEST(ReactionRecordText, ReadsBackWhatItWrote)
{
    const ReactionRecord record = playRecord();
    const ReactionRecord read = ReactionRecord::parse(record.toJson());
    EXPECT_EQ(read.game, record.game);
    EXPECT_EQ(read.elements, record.elements);
    EXPECT_EQ(read.results, record.results);
    EXPECT_EQ(read.properties, record.properties);
    EXPECT_EQ(read.sources, record.sources);
    EXPECT_EQ(read.cost, 10);
    EXPECT_FALSE(read.isUndo);
}

// One text and what parse should make of it. Game, properties and sources are not compared, so a
// case that sets them would prove nothing about them.
struct ParseCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* label;
    const char* text;
    std::vector<Element> elements;
    std::vector<ReactionRecord::Result> results;
    std::int64_t cost;
    bool isUndo;
};

class ReactionRecordParse : public testing::TestWithParam<ParseCase> { };

// Broken text must still give a usable record: each part that can't be read falls back to an empty
// list, zero or false, without spoiling the parts that can.
TEST_P(ReactionRecordParse, TakesDefaultsForWhatIsMissingOrBroken)
{
    const ParseCase& c = GetParam();
    const ReactionRecord record = ReactionRecord::parse(c.text);
    EXPECT_EQ(record.elements, c.elements);
    EXPECT_EQ(record.results, c.results);
    EXPECT_EQ(record.cost, c.cost);
    EXPECT_EQ(record.isUndo, c.isUndo);
}

// A rectangle needs exactly four finite numbers, split by commas or semicolons. In
// "bad_rects_skipped" A has three, B five, C a letter, E and F "nan" and "inf", G a trailing "px",
// and H 1e39, beyond the float limit of about 3.4e38. Only D stays, blanks and all, so one bad
// element does not cost the others. Results without a name are dropped, a missing "new" reads as
// false, and repeated names are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReactionRecordParse,
    testing::Values(ParseCase{"absent", "", {}, {}, 0, false}, ParseCase{"not_json", "Lava", {}, {}, 0, false},
                    ParseCase{"array", "[1,2]", {}, {}, 0, false},
                    ParseCase{"semicolons",
                              R"({"elements":[{"name":"A","rect":"1;2;3;4"}],"cost":3,"isUndo":true})",
                              {{"A", {1, 2, 3, 4}}},
                              {},
                              3,
                              true},
                    ParseCase{"bad_rects_skipped",
                              R"({"elements":[{"name":"A","rect":"1,2,3"},{"name":"B","rect":"1,2,3,4,5"},)"
                              R"({"name":"C","rect":"1,x,3,4"},{"name":"D","rect":"0.5, 2,3 ,4"},)"
                              R"({"name":"E","rect":"nan,2,3,4"},{"name":"F","rect":"1,2,inf,4"},)"
                              R"({"name":"G","rect":"1,2,3,4px"},{"name":"H","rect":"1,2,1e39,4"}]})",
                              {{"D", {0.5f, 2, 3, 4}}},
                              {},
                              0,
                              false},
                    ParseCase{"empty_result_names_skipped",
                              R"({"results":[{"name":"","new":true},{"name":"B"},{"new":true}]})",
                              {},
                              {{"B", false}},
                              0,
                              false},
                    ParseCase{"twice_listed",
                              R"({"results":[{"name":"B","new":true},{"name":"B","new":true}]})",
                              {},
                              {{"B", true}, {"B", true}},
                              0,
                              false}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.label); });

TEST(ReactionRecordQueue, OldestRecordIsTakenFirstAndAnEmptyQueueGivesAnEmptyRecord)
{
    MessageQueue queue;
    ReactionRecord first = playRecord();
    ReactionRecord second = playRecord();
    // The game name is the only difference between the two, so it alone tells which record was
    // taken.
    second.game = "main_game_2";
    first.post(queue);
    second.post(queue);

    EXPECT_EQ(ReactionRecord::take(queue).game, "main_game_1");
    EXPECT_EQ(ReactionRecord::take(queue).game, "main_game_2");
    // Both records are gone by now. The empty game name is what tells a reader that nothing was
    // waiting.
    const ReactionRecord none = ReactionRecord::take(queue);
    EXPECT_EQ(none.game, "");
    EXPECT_TRUE(none.results.empty());
}

// ---- a combination recorded on a real game

class ReactionRecordGame : public gameflow::GameFlowTest {
protected:
    // Call this before game("a") is used, since it loads the world. The switch matters too:
    // performCombination records for the flow's current game and gives an empty record when there
    // is none.
    GameFlow& startGame()
    {
        GameFlow& gameFlow = loadWorld({{"a", R"(unlocked="1")"}});
        gameFlow.switchToGame("a");
        game("a").setSaveVersion(2);
        return gameFlow;
    }

    static ReactionSource pair(const std::string& a, const std::string& b) { return ReactionSource(a, b); }
};

TEST_F(ReactionRecordGame, RecordsNewResultsPropertiesAndPerformsTheReaction)
{
    GameFlow& gameFlow = startGame();
    const ReactionSource sources = pair("Earth", "Fire");
    const ReactionRecord record =
        ReactionRecord::performCombination(gameFlow, {"Fire", {8, 16, 64, 64}}, {"Earth", {0, 0, 64, 64}}, sources,
                                           game("a").findReactionResult(sources));

    EXPECT_EQ(record.game, "a");
    ASSERT_EQ(record.elements.size(), 2u);
    // The elements keep the order of the call, Fire first, while the sources below follow the
    // ReactionSource.
    EXPECT_EQ(record.elements[0].name, "Fire");
    // Lava counts as new although it is open by the time the call returns, so newness has to be
    // judged before the reaction is performed. Judged afterwards, it would be false for every
    // result.
    EXPECT_EQ(record.results, (std::vector<ReactionRecord::Result>{{"Lava", true}}));
    EXPECT_EQ(record.properties, (std::vector<ReactionRecord::Property>{{"heat", "1", "+"}}));
    EXPECT_EQ(record.sources, (std::vector<std::string>{"Earth", "Fire"}));
    EXPECT_TRUE(game("a").isElementOpened("Lava"));
    EXPECT_TRUE(game("a").isReactionDone(sources));
}

// The operator travels with the value: a cooling reaction is recorded as a fall.
TEST_F(ReactionRecordGame, APropertyChangeKeepsItsOperator)
{
    GameFlow& gameFlow = startGame();
    const ReactionSource sources = pair("Air", "Lava");
    const ReactionRecord record = ReactionRecord::performCombination(gameFlow, {"Air", {}}, {"Lava", {}}, sources,
                                                                     game("a").findReactionResult(sources));
    EXPECT_EQ(record.properties, (std::vector<ReactionRecord::Property>{{"heat", "1", "-"}}));
    // The operator has to survive the text form as well, because the screens read the record from
    // a queued message.
    EXPECT_EQ(ReactionRecord::parse(record.toJson()).properties, record.properties);
}

TEST(ReactionRecordText, SignedValueShowsTheOperatorOfTheChange)
{
    struct Case {
        const char* action;
        const char* value;
        const char* shown;
    };
    // A change without an operator reads as a rise, so an empty action with "4" gives "+4". An "="
    // sets a value rather than changing it, and "5" is shown without a sign.
    const Case cases[] = {{"+", "1", "+1"}, {"-", "1", "-1"}, {"", "4", "+4"}, {"=", "5", "5"}};
    for (const Case& c : cases)
        EXPECT_EQ(ReactionRecord::signedValue(c.action, c.value), c.shown) << c.action << c.value;
}

TEST_F(ReactionRecordGame, AResultOpenedBeforeIsNotNewAndACopiedResultIsListedTwice)
{
    GameFlow& gameFlow = startGame();
    // Opened ahead of the reaction, so neither copy of Lava may be marked as new.
    game("a").openElement("Lava", 0, false);
    // The results are put together by hand to get the same name twice; performCombination records
    // the list as it is given, without merging.
    ReactionResult results;
    results.add("Lava");
    results.add("Lava");
    const ReactionRecord record =
        ReactionRecord::performCombination(gameFlow, {"Fire", {}}, {"Earth", {}}, pair("Earth", "Fire"), results);
    EXPECT_EQ(record.results, (std::vector<ReactionRecord::Result>{{"Lava", false}, {"Lava", false}}));
}

// Results and properties come from different places: the results are handed in, the properties are
// looked up from the pair's definition. Air and Water have none here, so the list stays empty even
// though Stone is given as a result.
TEST_F(ReactionRecordGame, APairWithoutDefinitionHasNoPropertiesAndNoGameRecordsNothing)
{
    GameFlow& gameFlow = startGame();
    ReactionResult results;
    results.add("Stone");
    EXPECT_TRUE(ReactionRecord::performCombination(gameFlow, {"Air", {}}, {"Water", {}}, pair("Air", "Water"), results)
                    .properties.empty());

    // A flow that has loaded nothing has no current game, so even the Stone passed in must not
    // turn up in the record.
    GameFlow noGame;
    const ReactionRecord none =
        ReactionRecord::performCombination(noGame, {"Air", {}}, {"Water", {}}, pair("Air", "Water"), results);
    EXPECT_EQ(none.game, "");
    EXPECT_TRUE(none.results.empty());
}

// Undoing Earth + Fire = Lava plays it backwards: Lava becomes the only source, and Earth and Fire
// come back as results, neither of them new.
TEST(ReactionRecordUndo, SwapsSourcesAndResultsAndNothingIsNew)
{
    ReactionResult results;
    results.add("Lava");
    const ReactionRecord record = ReactionRecord::undoOf("p", ReactionSource("Earth", "Fire"), results);
    // Read back from the text, which shows that the short undo form still carries the sources and
    // the mark.
    EXPECT_EQ(ReactionRecord::parse(record.toJson()).sources, (std::vector<std::string>{"Lava"}));
    EXPECT_EQ(record.results, (std::vector<ReactionRecord::Result>{{"Earth", false}, {"Fire", false}}));
    EXPECT_TRUE(ReactionRecord::parse(record.toJson()).isUndo);
}

} // namespace
