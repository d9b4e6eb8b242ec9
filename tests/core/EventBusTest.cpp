/*
 * Checks the order and lifetime rules of event delivery through the process-wide EventBus. A
 * RecordingListener subscribes by name; a dispatch reaches its processEvent, which writes
 * "id:name" to a log and may run an action that changes subscriptions or dispatches again in the
 * middle of the delivery. The tests then compare the log with the expected calls. Further tests
 * cover the typed event parameter, ZEvent with its JSON, and events declared in XML. The last one
 * runs in a process of its own because it asserts that no bus exists yet.
 */
#include "core/events/EventBus.h"
#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "core/events/ZEvent.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records its calls into a shared log; an optional action runs inside processEvent.
class RecordingListener : public EventListener {
public:
    // The log is held by reference and shared between listeners, so it has to be declared before
    // them and outlive them. The consume flag fixes what processEvent returns; true ends the
    // delivery.
    RecordingListener(std::string id, std::vector<std::string>& log, bool consume = false)
        : m_id(std::move(id)), m_log(log), m_consume(consume)
    {
    }

    bool processEvent(Event* event) override
    {
        // Logged before the action runs, so calls caused by a nested dispatch appear after this
        // listener's own entry.
        m_log.push_back(m_id + ":" + event->name);
        lastEvent = event;
        if (action)
            action(event);
        return m_consume;
    }

    // Assigned after construction so that it can capture the listener itself, for example to
    // unsubscribe it. Left empty, it is skipped.
    std::function<void(Event*)> action;
    // Not owned, and valid only as long as the sender keeps the event; use it after a dispatch
    // only if the event is known to live on.
    Event* lastEvent = nullptr;

private:
    std::string m_id;
    std::vector<std::string>& m_log;
    bool m_consume;
};

// Each test uses names of its own: the bus lives for the whole process.
std::string uniqueName(const std::string& base)
{
    // Counts across the whole process and not per base name, so a loop that asks for "order" again
    // and again still gets a different name on each pass.
    static int counter = 0;
    return "test_" + base + "_" + std::to_string(++counter);
}

} // namespace

TEST(EventBusTest, CallsListenersInOrderUntilOneConsumes)
{
    struct Case {
        const char* label;
        bool consume[3];
        std::vector<std::string> expectedCalls;
        bool expectedConsumed;
    };
    const Case cases[] = {
        {"none consumes", {false, false, false}, {"A", "B", "C"}, false},
        {"middle consumes", {false, true, false}, {"A", "B"}, true},
        {"first consumes", {true, false, false}, {"A"}, true},
        {"last consumes", {false, false, true}, {"A", "B", "C"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = uniqueName("order");
        std::vector<std::string> log;
        RecordingListener a("A", log, c.consume[0]);
        RecordingListener b("B", log, c.consume[1]);
        RecordingListener cc("C", log, c.consume[2]);
        a.listen(name);
        b.listen(name);
        cc.listen(name);

        // The returned flag is needed besides the log: "none consumes" and "last consumes" both
        // call A, B and C, and only the flag tells them apart.
        EXPECT_EQ(dispatchNamedEvent(name, nullptr, nullptr), c.expectedConsumed);
        std::vector<std::string> expected;
        for (const std::string& id : c.expectedCalls)
            expected.push_back(id + ":" + name);
        EXPECT_EQ(log, expected);
    }
}

TEST(EventBusTest, DuplicateSubscriptionIsCalledOnceAndUnlistenEndsIt)
{
    const std::string name = uniqueName("dup");
    std::vector<std::string> log;
    RecordingListener a("A", log);
    a.listen(name);
    a.listen(name);
    dispatchNamedEvent(name, nullptr, nullptr);
    EXPECT_EQ(log.size(), 1u);

    // One unlisten must undo both listen calls. If the bus counted subscriptions, the next
    // dispatch would raise the log to 2.
    a.unlisten(name);
    dispatchNamedEvent(name, nullptr, nullptr);
    EXPECT_EQ(log.size(), 1u);
}

TEST(EventBusTest, SenderAndParamReachTheListener)
{
    const std::string name = uniqueName("fields");
    std::vector<std::string> log;
    std::string text = "payload";
    RecordingListener a("A", log);
    a.action = [&](Event* event) {
        EXPECT_EQ(event->sender, &log);
        EXPECT_EQ(event->paramKind, EventParamKind::Text);
        EXPECT_EQ(event->paramAs<std::string>(), &text);
    };
    a.listen(name);
    dispatchNamedEvent(name, &log, &text);
    // The checks on the event sit inside the action, so this count is what proves that they ran at
    // all.
    EXPECT_EQ(log.size(), 1u);
}

// A listener reads the parameter only as the kind it expects; any other kind reads as
// null, so a layout that subscribes to an event of another kind cannot read garbage.
TEST(EventBusTest, ParameterIsReadOnlyAsItsOwnKind)
{
    std::string text = "t";
    std::int32_t number = 7;
    std::vector<std::string> list{"a", "b"};
    const char* ctext = "c";

    // The type of the pointer passed as the third argument decides the kind that the event
    // records; paramAs then compares the requested type with it.
    Event textEvent("e", nullptr, &text);
    Event numberEvent("e", nullptr, &number);
    Event listEvent("e", nullptr, &list);
    Event ctextEvent("e", nullptr, ctext);
    Event noneEvent("e", nullptr);
    // A typed null pointer, since a bare nullptr would not say which kind is meant. The event
    // still reads as None and not Text, so its null value outweighs its type.
    std::string* nullText = nullptr;
    Event nullEvent("e", nullptr, nullText);

    struct Case {
        const Event* event;
        EventParamKind kind;
        bool asText, asNumber, asList, asCText;
    };
    const Case cases[] = {
        {&textEvent, EventParamKind::Text, true, false, false, false},
        {&numberEvent, EventParamKind::Number, false, true, false, false},
        {&listEvent, EventParamKind::TextList, false, false, true, false},
        {&ctextEvent, EventParamKind::CText, false, false, false, true},
        {&noneEvent, EventParamKind::None, false, false, false, false},
        {&nullEvent, EventParamKind::None, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eventParamKindName(c.kind));
        EXPECT_EQ(c.event->paramKind, c.kind);
        EXPECT_EQ(c.event->paramAs<std::string>() != nullptr, c.asText);
        EXPECT_EQ(c.event->paramAs<std::int32_t>() != nullptr, c.asNumber);
        EXPECT_EQ(c.event->paramAs<std::vector<std::string>>() != nullptr, c.asList);
        EXPECT_EQ(c.event->paramAs<const char>() != nullptr, c.asCText);
    }
    EXPECT_EQ(*numberEvent.paramAs<std::int32_t>(), 7);
    EXPECT_EQ(listEvent.paramAs<std::vector<std::string>>()->size(), 2u);
}

TEST(EventBusTest, UnknownNameAndNullEventAreNotConsumedAndCreateNoEntry)
{
    const std::string name = uniqueName("nobody");
    EXPECT_FALSE(dispatchNamedEvent(name, nullptr, nullptr));
    // A dispatch only looks the name up. If it created an entry, each name that nobody listens to
    // would stay in the bus.
    EXPECT_FALSE(EventBus::instance().hasEntry(name));
    EXPECT_FALSE(dispatchEvent(nullptr));
}

TEST(EventBusTest, NullListenerAndEmptyNameAreIgnored)
{
    std::vector<std::string> log;
    RecordingListener a("A", log);
    EventBus::instance().listen(nullptr, "x");
    a.listen("");
    EXPECT_FALSE(EventBus::instance().hasEntry(""));
    EXPECT_FALSE(dispatchNamedEvent("", nullptr, nullptr));
    EXPECT_TRUE(log.empty());
}

TEST(EventBusTest, ListenerAddedDuringDispatchWaitsForTheNextEvent)
{
    const std::string name = uniqueName("add");
    std::vector<std::string> log;
    RecordingListener a("A", log);
    RecordingListener late("Late", log);
    // Changes the subscriptions while the bus is delivering this same name; the new listener must
    // not be called in the current round.
    a.action = [&](Event*) { late.listen(name); };
    a.listen(name);

    dispatchNamedEvent(name, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A:" + name}));
    log.clear();
    // A's action subscribes the late listener a second time here. That is a duplicate and has no
    // effect, so "Late" is logged once.
    dispatchNamedEvent(name, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A:" + name, "Late:" + name}));
}

TEST(EventBusTest, ListenerRemovingItselfDuringDispatchLeavesOthersCalled)
{
    const std::string name = uniqueName("self");
    std::vector<std::string> log;
    RecordingListener a("A", log);
    RecordingListener b("B", log);
    // Removes the entry that is being delivered at that moment. B, which comes next, must not be
    // skipped because of it.
    a.action = [&](Event*) { a.unlisten(name); };
    a.listen(name);
    b.listen(name);

    dispatchNamedEvent(name, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A:" + name, "B:" + name}));
    log.clear();
    dispatchNamedEvent(name, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"B:" + name}));
}

// Regression: the dispatch iterates a copy of the list, and used to call listeners
// that an earlier listener had removed or destroyed during the same dispatch.
TEST(EventBusTest, ListenerRemovedOrDestroyedDuringDispatchIsNotCalled)
{
    enum class Change { Unlisten, Destroy, UnlistenAll, ResubscribeLater };
    struct Case {
        const char* label;
        Change change;
    };
    const Case cases[] = {
        {"unlisten", Change::Unlisten},
        {"destroy", Change::Destroy},
        {"unlisten all", Change::UnlistenAll},
        {"unlisten and listen again", Change::ResubscribeLater},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = uniqueName("removed");
        std::vector<std::string> log;
        RecordingListener a("A", log);
        auto b = std::make_unique<RecordingListener>("B", log);
        RecordingListener cc("C", log);
        // Runs once per case, as each pass dispatches once. That matters for Destroy, after which
        // b is null and could not be used again.
        a.action = [&](Event*) {
            switch (c.change) {
            case Change::Unlisten:
                b->unlisten(name);
                break;
            case Change::Destroy:
                b.reset();
                break;
            case Change::UnlistenAll:
                b->unlistenAll();
                break;
            // The new subscription does not revive the old place in the running dispatch: like a
            // listener added during delivery, B has to wait for the next event.
            case Change::ResubscribeLater:
                b->unlisten(name);
                b->listen(name);
                break;
            }
        };
        a.listen(name);
        b->listen(name);
        cc.listen(name);

        EXPECT_FALSE(dispatchNamedEvent(name, nullptr, nullptr));
        // Only B is missing. C, which subscribed after it, is still called, whichever way B went
        // away.
        EXPECT_EQ(log, (std::vector<std::string>{"A:" + name, "C:" + name}));
    }
}

TEST(EventBusTest, NestedDispatchCompletesBeforeTheOuterOneContinues)
{
    const std::string outer = uniqueName("outer");
    const std::string inner = uniqueName("inner");
    std::vector<std::string> log;
    RecordingListener a("A", log);
    RecordingListener b("B", log);
    RecordingListener c("C", log);
    // Limits the recursion: the first pass through the action sees 0 and sends the outer event
    // again, the second sees 1 and does not.
    int depth = 0;
    a.action = [&](Event* event) {
        // A also listens to the inner event. Without this check, its action would answer the inner
        // event with another inner dispatch, without end.
        if (event->name == outer) {
            dispatchNamedEvent(inner, nullptr, nullptr);
            // The same event again, once, from inside its own dispatch.
            if (depth++ == 0)
                dispatchNamedEvent(outer, nullptr, nullptr);
        }
    };
    a.listen(outer);
    a.listen(inner);
    b.listen(inner);
    c.listen(outer);

    dispatchNamedEvent(outer, nullptr, nullptr);
    const std::vector<std::string> expected = {
        "A:" + outer, "A:" + inner, "B:" + inner,               // inner dispatch
        "A:" + outer, "A:" + inner, "B:" + inner, "C:" + outer, // same event nested
        "C:" + outer,                                           // outer continues
    };
    EXPECT_EQ(log, expected);
}

TEST(EventBusTest, ZEventOwnsItsJsonParameter)
{
    struct Case {
        const char* label;
        const char* text;
        bool expectEmpty;
        int val;
    };
    const Case cases[] = {
        {"object", "{\"val\":3}", false, 3},
        {"empty text gives an empty object", "", true, 0},
        {"invalid json still dispatches", "{not json", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = uniqueName("zevent");
        std::vector<std::string> log;
        RecordingListener a("A", log);
        // A failed ASSERT inside the action leaves only the action, and an event that never
        // arrives runs no checks, so the flag is tested after the dispatch.
        bool sawZEvent = false;
        a.action = [&](Event* event) {
            auto* zevent = dynamic_cast<ZEvent*>(event);
            ASSERT_NE(zevent, nullptr);
            sawZEvent = true;
            // The parameter points into the ZEvent itself, so it lasts only as long as the event.
            // This equality is also what justifies the cast on the next line.
            ASSERT_EQ(event->param, &zevent->json());
            const Json& json = *static_cast<Json*>(event->param);
            EXPECT_EQ(json.isEmpty(), c.expectEmpty);
            // With no "val" in the object the fallback 0 is read, which is how the empty and the
            // invalid text both come to expect 0.
            EXPECT_EQ(json.get("val").asIntOr(0), c.val);
            EXPECT_EQ(event->sender, &log);
        };
        a.listen(name);
        dispatchZEvent(name, &log, c.text);
        EXPECT_TRUE(sawZEvent);
    }
}

TEST(EventBusTest, LoadsDeclaredEventsFromXml)
{
    TiXmlDocument doc;
    doc.Parse("<Button>"
              "<Event id=\"event_play_click\">{\"val\":1}</Event>"
              "<Event id=\"\">{\"val\":2}</Event>"
              "<Event>{\"val\":3}</Event>"
              "<Other id=\"x\"/>"
              "<Event id=\"bare\"/>"
              "</Button>");
    ASSERT_FALSE(doc.Error());
    int sender = 0;
    std::vector<std::unique_ptr<ZEvent>> events;
    events.push_back(std::make_unique<ZEvent>("kept", nullptr, ""));
    // Appends to the vector and keeps what it already holds, as the "kept" event in front shows.
    loadEventsFromXml(events, doc.RootElement(), &sender);

    // Of the five children only two are loaded: the element must be an Event and its id must be
    // present and not empty. With the one kept before, that makes three.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]->name, "kept");
    EXPECT_EQ(events[1]->name, "event_play_click");
    EXPECT_EQ(events[1]->sender, &sender);
    EXPECT_EQ(events[1]->json().get("val").asIntOr(0), 1);
    EXPECT_EQ(events[2]->name, "bare");
    EXPECT_TRUE(events[2]->json().isEmpty());
    // An element without text still gets an object as its root, so a listener can ask it for
    // values as usual.
    EXPECT_TRUE(events[2]->json().root().isObject());

    loadEventsFromXml(events, nullptr, &sender);
    EXPECT_EQ(events.size(), 3u);

    // A declared event is sent as it is, e.g. when a button is clicked.
    std::vector<std::string> log;
    RecordingListener a("A", log, true);
    a.listen("event_play_click");
    EXPECT_TRUE(dispatchEvent(events[1].get()));
    // The same address shows that dispatchEvent hands over the declared event itself and not a
    // copy, so it can be sent again at each click.
    EXPECT_EQ(a.lastEvent, events[1].get());
    // This name comes from the XML and not from uniqueName, so the subscription is ended here to
    // keep it from other uses of the name.
    a.unlisten("event_play_click");
}

// A listener destroyed before any event activity must not create the bus. Run in a
// fresh process, since other tests have created it in this one.
TEST(EventBusDeathTest, DestroyingAListenerDoesNotCreateTheBus)
{
    // The "threadsafe" style starts the test program anew for the statement, while the "fast"
    // style would fork this process together with a bus that already exists.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells the outcomes apart: 2 means the bus was there beforehand, 1 that the
    // listener's life created it, 0 that it did not. The inner block is needed because std::exit
    // does not run the destructors of local objects, so the listener has to be gone before the bus
    // is looked for.
    EXPECT_EXIT(
        {
            if (EventBus::exists())
                std::exit(2);
            {
                std::vector<std::string> log;
                RecordingListener a("A", log);
            }
            std::exit(EventBus::exists() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}
