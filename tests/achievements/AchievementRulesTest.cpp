// The product's achievement rules, one row of cases each: the state of the games, the text of
// the event, and the achievements one check leaves unlocked (or pending).

#include "AchievementsFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using achievementstest::AchievementsTest;

// Keeps the order of the two names. The react() helper builds the pair once for the lookup and
// again for the reaction, so both get the same names.
ReactionSource pairOf(const std::string& a, const std::string& b)
{
    ReactionSource sources;
    sources.add(a);
    sources.add(b);
    return sources;
}

// What a row may do to the games before the check. It borrows the fixture's flow and must not
// outlive the test body. A name passed to game() has to be one of the packages SetUp writes,
// because the looked-up pointer is dereferenced at once.
struct World {
    GameFlow& flow;

    Game& game(const std::string& name) { return *flow.getGame(name); }
    void enter(const std::string& name) { flow.switchToGame(name); }
    // Opens elements in the current game directly, with no reaction performed, so a row about
    // another game must call enter() first. R24StoneWithoutItsReactions relies on this: the stone
    // is open, yet 605912 stays locked.
    void open(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            flow.getCurrentGame()->openElement(name, 0, false);
    }
    // Completes a game without entering it, so the current game stays the same and a row can
    // complete several in turn. The hint count is stored as text.
    void complete(const std::string& name, int hints)
    {
        game(name).setCompleted(true);
        game(name).setProperty("HINT_USED", std::to_string(hints));
    }
    void react(const std::string& a, const std::string& b)
    {
        // The result is looked up in the current game: Earth with Philosophers stone gives Gold,
        // from kReactions.
        Game& current = *flow.getCurrentGame();
        flow.performReaction(pairOf(a, b), current.findReactionResult(pairOf(a, b)));
    }
};

// One row of the table. The unlocked set is the whole outcome, so ids that come along through
// element counts or hints must be listed too.
struct RuleCase {
    const char* label;
    std::function<void(World&)> prepare;
    const char* text;
    std::set<std::string> unlocked;
    // An id left pending by the check, with its delay.
    const char* pending = "";
};

// Built on the first call and shared afterwards, so an index from the generator names the same row
// in the test body. A new row needs no other change, as the range ends at the table's size.
const std::vector<RuleCase>& ruleCases()
{
    static const std::vector<RuleCase> cases = {
        {"R01Follower", [](World&) {}, "Follower", {"605982"}},
        {"R01FollowerIsCellZeroOnly", [](World&) {}, "Air,Follower", {}},
        {"R02Quest1",
         [](World& w) {
             // Entering is not enough by itself: R02QuestNotComplete takes only this step and
             // unlocks nothing.
             w.enter("quest_1");
             w.game("quest_1").setCompleted(true);
         },
         "",
         {"740512"}},
        {"R02QuestNotComplete", [](World& w) { w.enter("quest_1"); }, "", {}},
        {"R03Quest2",
         [](World& w) {
             w.enter("quest_2");
             w.game("quest_2").setCompleted(true);
         },
         "",
         {"605862"}},
        {"R04Quest3",
         [](World& w) {
             w.enter("quest_3");
             w.game("quest_3").setCompleted(true);
         },
         "",
         {"844452"}},
        {"R05Quest20th",
         [](World& w) {
             w.enter("quest_20th");
             w.game("quest_20th").setCompleted(true);
         },
         "",
         {"610000"}},
        {"R06QuestLost",
         [](World& w) {
             w.enter("quest_lost");
             w.game("quest_lost").setCompleted(true);
         },
         "",
         {"610001"}},
        {"R07ReviewerWaits", [](World&) {}, "Reviewer", {}, "605992"},
        {"R08FanClub", [](World&) {}, "Fan Club Member\n", {"605962"}},
        {"R09SameElementTwice", [](World&) {}, "Fire,Fire,Energy,\n", {"605892"}},
        {"R09TwoElements", [](World&) {}, "Fire,Water,Steam,\n", {}},
        {"R09EmptyText", [](World&) {}, "", {}},
        {"R09EmptyCells", [](World&) {}, ",,", {}},
        {"R10ThreePieces",
         [](World& w) {
             w.open({"Steam"});
             // Steam must be opened before its entry can be fetched here. A count of 3 unlocks
             // 605872 when the text names Steam as the result; the next row sets 2 and gets
             // nothing.
             w.flow.getCurrentGame()->getOpenedElements().at("Steam")->setCount(3);
         },
         "Fire,Water,Steam,\n",
         {"605872"}},
        {"R10TwoPieces",
         [](World& w) {
             w.open({"Steam"});
             w.flow.getCurrentGame()->getOpenedElements().at("Steam")->setCount(2);
         },
         "Fire,Water,Steam,\n",
         {}},
        {"R11SixElements",
         [](World& w) {
             // The four Basics count as open from the start, so Steam and Mud make 4 + 2 = 6 and
             // reach 605732. R11FiveElements opens only one more and stays below.
             w.open({"Steam", "Mud"});
         },
         "",
         {"605732"}},
        {"R11FiveElements", [](World& w) { w.open({"Steam"}); }, "", {}},
        {"R12TenGroups",
         [](World& w) {
             // Nine elements from nine different groups, plus Basics, make the ten groups for
             // 605742. They are also 4 + 9 = 13 elements, which brings 605732 and 605902.
             w.open({"Steam", "Mud", "Chaos", "Death", "Darkness", "Gold", "Ash", "Ice", "Tequila"});
         },
         "",
         {"605732", "605742", "605902"}},
        {"R12NineGroups",
         [](World& w) {
             // Ice is left out, so there are 8 + 1 = 9 groups and 605742 stays locked, while 12
             // elements still bring the other two.
             w.open({"Steam", "Mud", "Chaos", "Death", "Darkness", "Gold", "Ash", "Tequila"});
         },
         "",
         {"605732", "605902"}},
        {"R13Life", [](World& w) { w.open({"Life"}); }, "", {"605752"}},
        {"R13LifeInAQuestCountsNot",
         [](World& w) {
             w.enter("quest_1");
             w.open({"Life"});
         },
         "",
         {}},
        {"R14Human", [](World& w) { w.open({"Human"}); }, "", {"605762"}},
        {"R15Games", [](World& w) { w.open({"Games"}); }, "", {"605812"}},
        {"R16R17FirstGameOneHint", [](World& w) { w.complete("main_game_1", 1); }, "", {"605772", "605822"}},
        {"R16FirstGameTwoHints", [](World& w) { w.complete("main_game_1", 2); }, "", {"605772"}},
        {"R18SecondGame", [](World& w) { w.complete("main_game_2", 0); }, "", {"605782"}},
        {"R19ThirdGame", [](World& w) { w.complete("main_game_3", 0); }, "", {"605792"}},
        {"R20FourthGameManyHints", [](World& w) { w.complete("main_game_4", 3); }, "", {"605802"}},
        {"R21FourthGameFewHintsInAll",
         [](World& w) {
             // Hints are summed over the games: 1 + 1 = 2 still unlocks 605942, while the 1 + 2 =
             // 3 of the next row does not. The other game gets hints but no completion, so its own
             // id is not expected.
             w.complete("main_game_4", 1);
             w.game("main_game_2").setProperty("HINT_USED", "1");
         },
         "",
         {"605802", "605942"}},
        {"R21HintsOfEveryGameCount",
         [](World& w) {
             w.complete("main_game_4", 1);
             w.game("main_game_1").setProperty("HINT_USED", "2");
         },
         "",
         {"605802"}},
        {"R22SevenDrinks",
         [](World& w) {
             // Seven drinks and the four Basics are 11 elements, enough for 605902 as well. The
             // next row has six drinks, 10 elements, and loses both ids.
             w.open({"White russian", "Tequila", "Rum", "Absinthe", "B52", "Beer", "Vodka"});
         },
         "",
         {"605852", "605732", "605902"}},
        {"R22SixDrinks",
         [](World& w) {
             w.open({"White russian", "Tequila", "Rum", "Absinthe", "B52", "Beer"});
         },
         "",
         {"605732"}},
        {"R23DarkSideInTheFourthGame",
         [](World& w) {
             // The game must be entered before the elements are opened in it. The next row opens
             // the same three in main_game_1 and gets only 605732, from 4 + 3 = 7 elements.
             w.enter("main_game_4");
             w.open({"Chaos", "Death", "Darkness"});
         },
         "",
         {"605832", "605732"}},
        {"R23DarkSideElsewhere",
         [](World& w) {
             w.open({"Chaos", "Death", "Darkness"});
         },
         "",
         {"605732"}},
        {"R24StoneWithItsReactions",
         [](World& w) {
             // The stone is the fifth element and the Gold made by the reaction the sixth, hence
             // 605732 beside 605912.
             w.open({"Philosophers stone"});
             w.react("Earth", "Philosophers stone");
         },
         "",
         {"605912", "605732"}},
        {"R24StoneWithoutItsReactions", [](World& w) { w.open({"Philosophers stone"}); }, "", {}},
        {"R25EveryReactionOfTheChain",
         [](World& w) {
             for (const char* name : {"main_game_1", "main_game_2", "main_game_3", "main_game_4"})
                 w.complete(name, 0);
             w.open({"Philosophers stone"});
             w.react("Earth", "Philosophers stone");
             // With this both lines of kReactions have been performed, which 605842 needs.
             w.react("Fire", "Water");
         },
         "",
         {"605772", "605822", "605782", "605792", "605802", "605942", "605912", "605842", "605732"}},
        {"R25OneReactionMissing",
         [](World& w) {
             for (const char* name : {"main_game_1", "main_game_2", "main_game_3", "main_game_4"})
                 w.complete(name, 0);
             // One of the two reactions is left out, so 605842 stays locked. Steam is only the
             // fifth element, so 605732 is absent too.
             w.react("Fire", "Water");
         },
         "",
         {"605772", "605822", "605782", "605792", "605802", "605942"}},
        {"R26ElevenElements",
         [](World& w) {
             // Exactly 4 + 7 = 11 elements, the smallest number in the table that brings 605902.
             w.open({"Steam", "Mud", "Life", "Human", "Games", "Chaos", "Death"});
         },
         "",
         {"605732", "605752", "605762", "605812", "605902"}},
        {"R27Medieval", [](World& w) { w.complete("episode_medieval", 0); }, "", {"605922"}},
    };
    return cases;
}

class AchievementRules : public AchievementsTest, public testing::WithParamInterface<std::size_t> { };

TEST_P(AchievementRules, OneCheckUnlocksWhatTheRowSays)
{
    const RuleCase& rule = ruleCases()[GetParam()];
    World world{*flow};
    // Runs before make(), so events raised by these changes reach no manager and the outcome comes
    // from the finished state and the text.
    rule.prepare(world);
    make();
    checkText(rule.text);
    EXPECT_EQ(doneIds(), rule.unlocked);
    // A delayed unlock shows only in dt, not in doneIds(). Every achievement is checked, so a
    // delay started on the wrong id fails the row as well.
    for (const auto& [id, achievement] : manager->achievements())
        EXPECT_EQ(achievement->dt, id == rule.pending ? 60 : 0) << id;
}

// Labels become test names, so googletest needs them unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, AchievementRules, testing::Range<std::size_t>(0, ruleCases().size()),
                         [](const auto& info) { return std::string(ruleCases()[info.param].label); });

} // namespace
