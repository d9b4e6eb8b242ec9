/*
 * Follows a command from XML to the handler that runs it. readBindings parses a literal and
 * collects the bindings of one element name; the registry tests pass bindings, parsed or built by
 * hand, to dispatch, which looks up the handler name and gives back that handler's own answer.
 * RecordingHandler stands at the end of this path and keeps what reached it, so that a false from
 * an empty name can be told from a false given by a handler. One test works on the shared registry
 * and has to take its handler out again before it ends.
 */
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandler.h"
#include "core/app/CommandHandlerRegistry.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

// Gives the answer fixed at construction. Commands pile up in calls, while lastParams holds the
// params of the latest call alone.
class RecordingHandler : public CommandHandler {
public:
    explicit RecordingHandler(bool answer = true) : m_answer(answer) { }

    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        calls.push_back(command);
        lastParams = params;
        return m_answer;
    }

    std::vector<std::string> calls;
    std::vector<std::string> lastParams;

private:
    bool m_answer;
};

// The document dies on return, so a binding must not point into it. Bad XML is reported together
// with its text but does not stop the caller, since the fatal ASSERT macros need a function that
// returns void.
std::vector<CommandBinding> readBindings(const char* xml, const char* elementName)
{
    TiXmlDocument doc;
    doc.Parse(xml);
    EXPECT_FALSE(doc.Error()) << xml;
    std::vector<CommandBinding> bindings;
    readCommandBindings(elementName, doc.RootElement(), bindings);
    return bindings;
}

} // namespace

// Params are the param attribute followed by one entry for each Param child that has a value: "a"
// with the children b, none and c gives {a, b, c}. A missing value is skipped, but an empty one is
// kept, hence {"  ", ""} in the fourth case. In the same way a missing cmd drops the whole
// element, handler and params included, while cmd="" still makes a binding.
TEST(CommandBindingTest, ReadsOneBindingPerElement)
{
    struct Case {
        const char* label;
        const char* xml;
        bool expectBinding;
        std::string command;
        std::vector<std::string> params;
        std::string handler;
        std::string tag;
        std::string id;
    };
    const Case cases[] = {
        {"param attribute first, then Param children with value",
         "<W><Click cmd=\"x\" param=\"a\"><Param value=\"b\"/><Param/><Param value=\"c\"/></Click></W>",
         true,
         "x",
         {"a", "b", "c"},
         "",
         "",
         ""},
        {"no cmd gives nothing",
         "<W><Click param=\"a\" handler=\"h\"><Param value=\"b\"/></Click></W>",
         false,
         "",
         {},
         "",
         "",
         ""},
        {"every attribute",
         "<W><Click cmd=\"show\" handler=\"cur_layout\" tag=\"t1\" id=\"step2\"/></W>",
         true,
         "show",
         {},
         "cur_layout",
         "t1",
         "step2"},
        {"values are taken as written",
         "<W><Click cmd=\" Show \" param=\"  \" handler=\"Cur_Layout\"><Param value=\"\"/></Click></W>",
         true,
         " Show ",
         {"  ", ""},
         "Cur_Layout",
         "",
         ""},
        {"an empty command is still a command", "<W><Click cmd=\"\"/></W>", true, "", {}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<CommandBinding> bindings = readBindings(c.xml, "Click");
        if (!c.expectBinding) {
            EXPECT_TRUE(bindings.empty());
            continue;
        }
        // Fatal, because bindings[0] needs an element. It leaves the whole test, so later cases do
        // not run after a failure here.
        ASSERT_EQ(bindings.size(), 1u);
        const CommandBinding& b = bindings[0];
        EXPECT_EQ(b.command, c.command);
        EXPECT_EQ(b.params, c.params);
        EXPECT_EQ(b.handler, c.handler);
        EXPECT_EQ(b.tag, c.tag);
        EXPECT_EQ(b.id, c.id);
        EXPECT_FALSE(b.completed);
    }
}

TEST(CommandBindingTest, ReadsOnlyChildrenOfTheExactNameInDocumentOrder)
{
    std::vector<CommandBinding> bindings =
        readBindings("<W><Click cmd=\"one\"/><click cmd=\"lower\"/><Action cmd=\"other\"/><Click cmd=\"two\"/></W>",
                     "Click");
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].command, "one");
    EXPECT_EQ(bindings[1].command, "two");

    // Appends to what the list holds; a null parent adds nothing.
    readCommandBindings("Click", nullptr, bindings);
    // With nothing appended the vector cannot reallocate, so this pointer still leads to "one"
    // after the null call.
    CommandBinding* first = &bindings[0];
    readCommandBinding(nullptr, bindings);
    EXPECT_EQ(bindings.size(), 2u);
    EXPECT_EQ(first->command, "one");
}

TEST(CommandBindingTest, ConstructorsLeaveIdEmpty)
{
    const CommandBinding plain("cmd", {"p"}, "h");
    EXPECT_EQ(plain.tag, "");
    EXPECT_EQ(plain.id, "");
    const CommandBinding tagged("cmd", {"p"}, "h", "t");
    EXPECT_EQ(tagged.tag, "t");
    EXPECT_EQ(tagged.id, "");
    EXPECT_FALSE(tagged.completed);
}

// The second Click has no handler attribute, so its handler name is empty. The registry treats ""
// as a name like others: close finds nobody until application is registered under it.
TEST(CommandHandlerRegistryTest, BindingFromXmlReachesItsHandler)
{
    std::vector<CommandBinding> bindings = readBindings(
        "<Button><Click cmd=\"buy\" param=\"mana\" handler=\"msg_box_buy_inapp\"><Param value=\"10\"/></Click>"
        "<Click cmd=\"close\"/></Button>",
        "Click");
    ASSERT_EQ(bindings.size(), 2u);

    CommandHandlerRegistry registry;
    RecordingHandler shop(true);
    RecordingHandler application(false);
    registry.registerHandler("msg_box_buy_inapp", &shop);

    EXPECT_TRUE(registry.dispatch(bindings[0]));
    EXPECT_EQ(shop.calls, (std::vector<std::string>{"buy"}));
    EXPECT_EQ(shop.lastParams, (std::vector<std::string>{"mana", "10"}));

    // Nothing under the empty name yet (the application registers during start-up).
    EXPECT_FALSE(registry.dispatch(bindings[1]));
    registry.registerHandler("", &application);
    EXPECT_FALSE(registry.dispatch(bindings[1])); // the handler's own answer
    EXPECT_EQ(application.calls, (std::vector<std::string>{"close"}));
}

// A name has one handler at a time, and the latest registration wins. Unregistering with a pointer
// removes the entry if that handler still holds the name; with null it removes whichever handler
// is there.
TEST(CommandHandlerRegistryTest, RegisterAndUnregisterRules)
{
    CommandHandlerRegistry registry;
    RecordingHandler first;
    RecordingHandler second;
    const CommandBinding binding("go", {}, "cur_layout");

    registry.registerHandler("cur_layout", &first);
    registry.registerHandler("cur_layout", &second);
    EXPECT_TRUE(registry.dispatch(binding));
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls.size(), 1u);

    // A handler leaving a name that another took over leaves it alone.
    registry.unregisterHandler("cur_layout", &first);
    EXPECT_EQ(registry.handler("cur_layout"), &second);
    registry.unregisterHandler("unknown", nullptr);
    EXPECT_EQ(registry.handler("cur_layout"), &second);

    registry.unregisterHandler("cur_layout", nullptr);
    EXPECT_EQ(registry.handler("cur_layout"), nullptr);
    EXPECT_FALSE(registry.dispatch(binding));

    // A null handler may be stored: dispatch to it is not handled.
    registry.registerHandler("cur_layout", nullptr);
    EXPECT_FALSE(registry.dispatch(binding));

    registry.registerHandler("cur_layout", &first);
    registry.unregisterHandler("cur_layout", &first);
    EXPECT_FALSE(registry.dispatch(binding));
}

TEST(CommandHandlerRegistryTest, HandlerNamesMatchExactly)
{
    CommandHandlerRegistry registry;
    RecordingHandler layout;
    registry.registerHandler("cur_layout", &layout);
    EXPECT_FALSE(registry.dispatch(CommandBinding("go", {}, "CUR_LAYOUT")));
    EXPECT_FALSE(registry.dispatch(CommandBinding("go", {}, "cur_layout ")));
    EXPECT_TRUE(layout.calls.empty());
}

TEST(CommandHandlerRegistryTest, BaseHandlerKnowsNoCommand)
{
    CommandHandler plain;
    EXPECT_FALSE(plain.processCommand("anything", {"a"}));
    auto& registry = CommandHandlerRegistry::instance();
    EXPECT_EQ(&registry, &CommandHandlerRegistry::instance());
    registry.registerHandler("test_plain_handler", &plain);
    EXPECT_FALSE(registry.dispatch(CommandBinding("anything", {}, "test_plain_handler")));
    // The shared registry outlives plain, which is a local, so an entry left behind would point to
    // a dead object in later tests.
    registry.unregisterHandler("test_plain_handler", &plain);
    EXPECT_EQ(registry.handler("test_plain_handler"), nullptr);
}
