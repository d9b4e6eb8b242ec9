/*
 * Checks how a condition list is built from an "Actions" element, which condition it hands out
 * next, and how progress is written to XML and read back. Tests rebuild the fixture's one list
 * from text through load(), mark commands as completed directly on the conditions, and watch the
 * effect through findReady(), isDone() or the saved text. The saved state refers to conditions by
 * id only, so a list has to be loaded from its definition before a state can be restored into it.
 * Whether a switch condition passes is decided by a static set of ids, which setup and teardown
 * both empty so that no test inherits another's answers.
 */
#include "game/ConditionList.h"
#include "core/app/FactoryRegistry.h"
#include "core/text/XmlReaders.h"
#include "game/ConditionTypes.h"
#include "game/LogicCondition.h"
#include "game/conditions/CheckElements.h"
#include "game/conditions/Initial.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A kind whose check the test decides by id, and which keeps a number of its own in the
// saved state.
class SwitchCondition : public LogicCondition {
public:
    // The set is static because the list creates its conditions itself, so a test cannot hand
    // anything to a single object. It is returned by reference, and tests assign a whole new set
    // to change several answers at once.
    static std::set<std::string>& passing()
    {
        static std::set<std::string> s_passing;
        return s_passing;
    }
    bool check() override
    {
        // Counted before the answer is worked out, so a test can tell a check that failed from one
        // that was never asked.
        ++checks;
        return passing().contains(getId());
    }
    // The number becomes an attribute of the condition's own element, beside its id, as in id="b"
    // steps="7".
    void saveState(TiXmlElement* element) const override { element->SetAttribute("steps", steps); }
    // The current value is passed as the fallback, so a save without the attribute leaves steps as
    // it was.
    void loadState(const TiXmlElement* element) override { steps = getAttrInt(element, "steps", steps); }

    int checks = 0;
    int steps = 0;
};

// Registered under a condition name but not a condition.
class NotACondition : public im::FactoryObject { };

class ConditionListTest : public testing::Test {
protected:
    // Runs in full before each test, because TearDown() removes the list creator that
    // registerConditionTypes() installs. The two test kinds are registered by name so that XML
    // text can ask for them through its class attribute.
    void SetUp() override
    {
        registerConditionTypes();
        FactoryRegistry::instance().registerType<SwitchCondition>("test_switch");
        FactoryRegistry::instance().registerType<NotACondition>("test_not_condition");
        SwitchCondition::passing().clear();
    }
    void TearDown() override
    {
        SwitchCondition::passing().clear();
        // The creator is global. Left in place, it would give real condition lists to whatever
        // test runs next in this process.
        setConditionListCreator({});
    }

    // Loads the list from the text of an "Actions" element.
    void load(const std::string& actions)
    {
        // The document is gone when this method returns, while the tests go on using the
        // conditions, so these must not depend on its elements.
        TiXmlDocument document;
        document.Parse(actions.c_str());
        // ASSERT returns from this helper only. After a parse error the calling test carries on
        // with the list it had before.
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        // A test may load several times, as the restore cases do, and each load has to start
        // without the conditions of the previous text.
        list.clear();
        list.load(document.RootElement());
    }

    // Keeps the order of getConditions(), so comparing with ElementsAre checks the order as well
    // as the ids.
    std::vector<std::string> ids()
    {
        std::vector<std::string> result;
        for (ILogicCondition* condition : list.getConditions())
            result.push_back(condition->getId());
        return result;
    }

    // The id must belong to a loaded "test_switch" condition. The cast gives null for an unknown
    // id and also for another kind, such as "initial".
    SwitchCondition& switchOf(const std::string& id)
    {
        auto* condition = dynamic_cast<SwitchCondition*>(list.find(id));
        EXPECT_NE(condition, nullptr) << id;
        return *condition;
    }

    // Stream printing leaves out indentation and line breaks, which lets a test compare the whole
    // state with one string.
    std::string savedText()
    {
        TiXmlElement actions("Actions");
        list.saveState(&actions);
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        actions.Accept(&printer);
        return printer.Str();
    }

    // Does not clear the list, unlike load(): the state holds ids, flags and the kind's own
    // values, but neither classes nor command names, so it can only be applied to conditions that
    // already exist.
    void loadState(const std::string& text)
    {
        TiXmlDocument document;
        document.Parse(text.c_str());
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        list.loadState(document.RootElement());
    }

    ConditionList list;
};

TEST_F(ConditionListTest, CreateConditionMakesOnlyConditions)
{
    // The created object is a temporary that lives until the end of the statement, so the pointer
    // is compared while the condition still exists.
    EXPECT_NE(dynamic_cast<Conditions::Initial*>(createCondition("initial").get()), nullptr);
    // Factory names compare without regard to case.
    EXPECT_NE(dynamic_cast<Conditions::CheckElements*>(createCondition("Check_Elements").get()), nullptr);
    EXPECT_EQ(createCondition("no_such_kind"), nullptr);
    EXPECT_EQ(createCondition(""), nullptr);
    // This name is registered, so the null result comes from the type behind it not being a
    // condition.
    EXPECT_EQ(createCondition("test_not_condition"), nullptr);
}

// Twelve conditions are needed because byte order and numeric order part only from the tenth on:
// "_10" and "_11" sort before "_2", since '1' is less than '2'.
TEST_F(ConditionListTest, GeneratedIdsAreServedInByteOrder)
{
    std::string actions = "<Actions>";
    for (int i = 0; i < 12; ++i)
        actions += R"(<Condition class="test_switch" cmd="c)" + std::to_string(i) + R"("/>)";
    load(actions + "</Actions>");
    EXPECT_THAT(ids(), ElementsAre("_0", "_1", "_10", "_11", "_2", "_3", "_4", "_5", "_6", "_7", "_8", "_9"));

    // Both ids pass, and _2 comes first in the document. The list still serves _10, which shows
    // that findReady() follows the order of the ids and not that of the XML.
    SwitchCondition::passing() = {"_2", "_10"};
    ILogicCondition* ready = list.findReady();
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->getId(), "_10");
    EXPECT_EQ(ready->getCommands().front().command, "c10");
}

// Positions count from 0 and include the elements that yield no condition. An unknown class, a
// missing class and a type that is no condition use up 0, 1 and 2, so the first usable element
// becomes _3. An empty id counts as missing and gives _4. "Other" is ignored although its class is
// valid.
TEST_F(ConditionListTest, SkippedElementsKeepTheirPlaceInTheNumbering)
{
    load(R"(<Actions>
      <Condition class="no_such_kind" cmd="a"/>
      <Condition cmd="b"/>
      <Condition class="test_not_condition" cmd="c"/>
      <Condition class="test_switch" cmd="d"/>
      <Condition class="test_switch" id="" cmd="e"/>
      <Condition class="test_switch" id="named" cmd="f"/>
      <Other class="test_switch" cmd="g"/>
    </Actions>)");
    EXPECT_THAT(ids(), ElementsAre("_3", "_4", "named"));
    EXPECT_EQ(list.find("_3")->getCommands().front().command, "d");
}

TEST_F(ConditionListTest, RepeatedIdKeepsTheFirstCondition)
{
    load(R"(<Actions>
      <Condition class="test_switch" id="a" cmd="first"/>
      <Condition class="test_switch" id="a" cmd="second"/>
      <Condition class="test_switch" id="_3" cmd="explicit"/>
      <Condition class="test_switch" cmd="generated"/>
    </Actions>)");
    // The fourth element's generated id _3 is taken by the third.
    EXPECT_THAT(ids(), ElementsAre("_3", "a"));
    // The count of ids alone would not show which duplicate was dropped. The command text tells
    // that the earlier element won in both clashes, whether the later id was written out or
    // generated.
    EXPECT_EQ(list.find("a")->getCommands().front().command, "first");
    EXPECT_EQ(list.find("_3")->getCommands().front().command, "explicit");
}

TEST_F(ConditionListTest, CommandsCarryTheirBindings)
{
    load(R"(<Actions>
      <Condition class="test_switch" id="intro" cmd="show_teaser" param="t1" handler="flow" tag="x">
        <Param value="p2"/><Param value="p3"/>
        <Action cmd="unlock" param="quest_1" id="u"/>
        <Action param="no command"/>
        <Action cmd="finish" handler="menu" tag="end"><Param value="v"/></Action>
      </Condition>
      <Condition class="test_switch" id="silent"/>
    </Actions>)");
    // A reference into the condition, valid only until the list is cleared or loaded again.
    const std::vector<CommandBinding>& commands = list.find("intro")->getCommands();
    // Three commands, not four: the Action without a cmd is dropped and leaves no gap in the
    // indexes.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].command, "show_teaser");
    // The param attribute comes first, followed by the Param children in document order.
    EXPECT_THAT(commands[0].params, ElementsAre("t1", "p2", "p3"));
    EXPECT_EQ(commands[0].handler, "flow");
    EXPECT_EQ(commands[0].tag, "x");
    // The Condition's own command carries the condition's id.
    EXPECT_EQ(commands[0].id, "intro");
    EXPECT_EQ(commands[1].command, "unlock");
    EXPECT_THAT(commands[1].params, ElementsAre("quest_1"));
    EXPECT_EQ(commands[1].id, "u");
    EXPECT_EQ(commands[2].command, "finish");
    EXPECT_THAT(commands[2].params, ElementsAre("v"));
    EXPECT_EQ(commands[2].handler, "menu");
    EXPECT_EQ(commands[2].tag, "end");
    for (const CommandBinding& command : commands)
        EXPECT_FALSE(command.completed);

    // A condition without commands is done from the start and never served.
    EXPECT_TRUE(list.find("silent")->isDone());
    // The check would now succeed, yet the condition is not served. The count of 0 further shows
    // that being done is looked at before check() is called.
    SwitchCondition::passing() = {"silent"};
    EXPECT_EQ(list.findReady(), nullptr);
    EXPECT_EQ(switchOf("silent").checks, 0);
}

TEST_F(ConditionListTest, FindReadyServesConditionsAsTheirCommandsComplete)
{
    load(R"(<Actions>
      <Condition class="test_switch" id="1" cmd="a"><Action cmd="b"/></Condition>
      <Condition class="test_switch" id="2" cmd="c"/>
      <Condition class="test_switch" id="3" cmd="d"/>
    </Actions>)");
    // No id passes yet, so pending commands alone do not make a condition ready.
    EXPECT_EQ(list.findReady(), nullptr);

    SwitchCondition::passing() = {"1", "3"};
    ILogicCondition* ready = list.findReady();
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->getId(), "1");
    // A pending first command keeps the condition ready; the later ones wait.
    ready->getCommands()[0].completed = true;
    // One of the two commands is complete, so the condition is still not done and the same object
    // is served again.
    EXPECT_EQ(list.findReady(), ready);
    ready->getCommands()[1].completed = true;
    EXPECT_TRUE(ready->isDone());

    // Earlier calls to findReady() have already raised the counter, so the test compares it with
    // this value and not with a fixed number.
    const int checksBefore = switchOf("1").checks;
    ready = list.findReady();
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->getId(), "3");
    // A done condition is no longer tested; one whose check fails is passed over.
    EXPECT_EQ(switchOf("1").checks, checksBefore);
    // Reaching "3" means going past "2", whose commands are pending but whose check fails.
    EXPECT_GT(switchOf("2").checks, 0);
}

TEST_F(ConditionListTest, ResetClearsInitialConditionsOrAll)
{
    load(R"(<Actions>
      <Condition class="initial" id="start" cmd="open_element" param="Fire"/>
      <Condition class="test_switch" id="later" cmd="a"/>
    </Actions>)");
    list.markAllDone();
    EXPECT_TRUE(list.find("start")->isDone());
    EXPECT_TRUE(list.find("later")->isDone());

    // With true only the initial kind is reopened; "later" keeps its completed command.
    list.reset(true);
    EXPECT_FALSE(list.find("start")->isDone());
    EXPECT_TRUE(list.find("later")->isDone());

    list.markAllDone();
    // With false every condition is reopened, whatever its kind.
    list.resetState(false);
    EXPECT_FALSE(list.find("start")->isDone());
    EXPECT_FALSE(list.find("later")->isDone());

    // An initial condition always holds.
    ILogicCondition* ready = list.findReady();
    ASSERT_NE(ready, nullptr);
    // "later" sorts before "start" and is pending again, but its id is not in the passing set, so
    // the search moves on to the initial condition.
    EXPECT_EQ(ready->getId(), "start");
}

// The elements are given as b, a, c and saved as a, b, c. A command without an id is written
// without the attribute, while the Condition's own command repeats the condition's id. A condition
// without commands still gets an element, here an empty one.
TEST_F(ConditionListTest, SaveStateWritesIdsKindStateAndCommandsInOrder)
{
    load(R"(<Actions>
      <Condition class="test_switch" id="b" cmd="x"><Action cmd="y" id="second"/></Condition>
      <Condition class="initial" id="a"><Action cmd="z"/></Condition>
      <Condition class="initial" id="c"/>
    </Actions>)");
    switchOf("b").steps = 7;
    list.find("b")->getCommands()[1].completed = true;
    EXPECT_EQ(savedText(), "<Actions>"
                           "<Condition id=\"a\"><Command completed=\"0\" /></Condition>"
                           "<Condition id=\"b\" steps=\"7\"><Command id=\"b\" completed=\"0\" />"
                           "<Command id=\"second\" completed=\"1\" /></Condition>"
                           "<Condition id=\"c\" />"
                           "</Actions>");
}

// One list of saved commands and its effect on three flags. Entries with ids are matched by id,
// and a list without ids by position. The starting flags matter because whatever the save does not
// mention has to keep its value.
struct RestoreCase {
    const char* name;
    const char* saved;          // Command children of the saved condition "c"
    std::vector<bool> before;   // flags before the restore
    std::vector<bool> expected; // flags after it
};

// The condition "c" has the commands with ids c, two and three (in that order).
const RestoreCase kRestoreCases[] = {
    {"ByPosition",
     R"(<Command completed="1"/><Command completed="0"/><Command completed="1"/>)",
     {false, true, false},
     {true, false, true}},
    {"ByPositionStopsWhenTheSaveRunsOut", R"(<Command completed="1"/>)", {false, true, true}, {true, true, true}},
    {"ByPositionSkipsEntriesWithoutFlag",
     R"(<Command/><Command completed="1"/>)",
     {false, false, false},
     {false, true, false}},
    {"ExtraSavedCommandsAreIgnored",
     R"(<Command completed="1"/><Command completed="1"/><Command completed="1"/><Command completed="1"/>)",
     {false, false, false},
     {true, true, true}},
    {"ById",
     R"(<Command id="three" completed="1"/><Command id="c" completed="1"/>)",
     {false, false, false},
     {true, false, true}},
    {"UnknownIdChangesNothing",
     R"(<Command id="gone" completed="1"/><Command id="two" completed="0"/>)",
     {true, true, true},
     {true, false, true}},
    {"ByIdSkipsEntriesWithoutIdOrFlag",
     R"(<Command id="c"/><Command completed="1"/><Command id="two" completed="1"/>)",
     {false, false, false},
     {false, true, false}},
    {"TwoCountsAsCompleted",
     R"(<Command completed="2"/><Command completed="yes"/><Command completed=""/>)",
     {false, true, true},
     {true, false, false}},
};

// An entry without a flag still uses up its position: in "<Command/>, completed 1" the 1 lands on
// the second command. A flag that is present but not a number is read as false and overwrites a
// true one, whereas an absent flag changes nothing.
TEST_F(ConditionListTest, LoadStateRestoresFlagsByIdOrPosition)
{
    for (const RestoreCase& test : kRestoreCases) {
        SCOPED_TRACE(test.name);
        load(R"(<Actions><Condition class="test_switch" id="c" cmd="a">
                  <Action cmd="b" id="two"/><Action cmd="d" id="three"/></Condition></Actions>)");
        // Taken after load(), because every case replaces the conditions and with them this
        // vector.
        std::vector<CommandBinding>& commands = list.find("c")->getCommands();
        for (std::size_t i = 0; i < commands.size(); ++i)
            commands[i].completed = test.before[i];
        loadState(std::string("<Actions><Condition id=\"c\">") + test.saved + "</Condition></Actions>");
        std::vector<bool> flags;
        for (const CommandBinding& command : commands)
            flags.push_back(command.completed);
        EXPECT_EQ(flags, test.expected);
    }
}

TEST_F(ConditionListTest, SavedStateRoundTripsAndIgnoresUnknownConditions)
{
    const char* actions = R"(<Actions>
      <Condition class="test_switch" id="a" cmd="x"><Action cmd="y"/></Condition>
      <Condition class="initial" id="i" cmd="open"/>
    </Actions>)";
    load(actions);
    switchOf("a").steps = 3;
    list.find("a")->getCommands()[0].completed = true;
    list.find("i")->getCommands()[0].completed = true;
    const std::string saved = savedText();

    // Loading the definition again gives fresh conditions with steps 0 and no completed commands,
    // so the values found below can only come from the saved text.
    load(actions);
    // The opening tag is cut off the saved text and two foreign conditions are put in front, one
    // with an unknown id and one without any. The real entries after them must still be applied.
    loadState("<Actions><Condition id=\"gone\"><Command completed=\"1\"/></Condition>"
              "<Condition><Command completed=\"1\"/></Condition>" +
              saved.substr(std::string("<Actions>").size()));
    EXPECT_EQ(switchOf("a").steps, 3);
    EXPECT_TRUE(list.find("a")->getCommands()[0].completed);
    EXPECT_FALSE(list.find("a")->getCommands()[1].completed);
    EXPECT_TRUE(list.find("i")->isDone());
    // Saving again gives the same text, so the foreign entries left nothing behind in the list.
    EXPECT_EQ(savedText(), saved);

    // Loading a game resets its initial conditions after the save is read.
    list.reset(true);
    EXPECT_FALSE(list.find("i")->isDone());
    EXPECT_TRUE(list.find("a")->getCommands()[0].completed);
}

TEST_F(ConditionListTest, RegistrationInstallsTheListForEpisodes)
{
    // SetUp() has already run the registration, so the creator is in place here.
    std::unique_ptr<IConditionList> made = createConditionList();
    EXPECT_NE(dynamic_cast<ConditionList*>(made.get()), nullptr);
    setConditionListCreator({});
    made = createConditionList();
    // The cast gives null both for a null result and for a list of another type, so the test only
    // demands that the real list is no longer made.
    EXPECT_EQ(dynamic_cast<ConditionList*>(made.get()), nullptr);
}

TEST_F(ConditionListTest, ClearAndNullElements)
{
    load(R"(<Actions><Condition class="initial" id="a" cmd="x"/></Actions>)");
    // A null element is no request to empty the list: its single condition survives all three
    // calls.
    list.load(nullptr);
    list.loadState(nullptr);
    list.saveState(nullptr);
    EXPECT_EQ(list.size(), 1u);
    list.clear();
    EXPECT_THAT(list.getConditions(), IsEmpty());
    EXPECT_EQ(list.findReady(), nullptr);

    // Built directly and not through the factory, to see the state of a condition that never read
    // an element.
    Conditions::Initial condition;
    condition.load(nullptr);
    EXPECT_TRUE(condition.getId().empty());
    EXPECT_TRUE(condition.getCommands().empty());
    EXPECT_EQ(condition.findCommand(""), nullptr);
    EXPECT_TRUE(condition.getProgressText().empty());
}

} // namespace
