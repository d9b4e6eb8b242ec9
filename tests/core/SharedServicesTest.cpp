/*
 * Covers small services shared across the core: the reload registry, the scoped mutex lock, the
 * message queues and the log writer. Reload objects enter and leave the registry through their own
 * construction and destruction, and reloadAll walks it in order. The queue tests also watch the
 * event system, where an overwritten message is reported as a statistics event. The log tests read
 * back what reaches standard output.
 */
#include "core/app/IReload.h"
#include "core/app/ZMutex.h"
#include "core/app/ZMutexLocker.h"
#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "core/events/LogMessage.h"
#include "core/events/MessageQueue.h"
#include "core/events/SimpleMessageQueue.h"
#include "core/time/Clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Logs its id on each reload and then runs the optional action, so a test can change the registry
// in the middle of a walk. A copy shares the same log, which must outlive both.
class RecordingReload : public IReload {
public:
    RecordingReload(std::string id, std::vector<std::string>& log) : m_id(std::move(id)), m_log(log) { }
    void reload() override
    {
        m_log.push_back(m_id);
        if (action)
            action();
    }
    std::function<void()> action;

private:
    std::string m_id;
    std::vector<std::string>& m_log;
};

class StatListener : public EventListener {
public:
    StatListener() { listen(kEventCommonSendStatCstring); }
    bool processEvent(Event* event) override
    {
        // The sender pointer carries a C string here, not an object; both texts are copied, so the
        // records stay valid after the event is gone.
        records.emplace_back(static_cast<const char*>(event->sender), event->paramAs<const char>());
        return false;
    }
    std::vector<std::pair<std::string, std::string>> records;
};

} // namespace

TEST(ReloadTest, ReloadsRegisteredObjectsInOrder)
{
    std::vector<std::string> log;
    reloadAll();
    EXPECT_TRUE(log.empty());

    RecordingReload a("a", log);
    auto b = std::make_unique<RecordingReload>("b", log);
    RecordingReload c("c", log);
    // A copy is registered in its own right, at the end, which gives the second "a" after "c".
    RecordingReload copyOfA(a);
    reloadAll();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a"}));

    log.clear();
    // Destroying the middle object takes it out of the walk and leaves the order of the others
    // unchanged.
    b.reset();
    reloadAll();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "a"}));
}

TEST(ReloadTest, ObjectDestroyedDuringTheWalkIsSkipped)
{
    std::vector<std::string> log;
    RecordingReload a("a", log);
    auto b = std::make_unique<RecordingReload>("b", log);
    std::unique_ptr<RecordingReload> late;
    // a is first in the walk and logs before acting, so b disappears before its turn and late
    // joins while the walk is under way. Neither is reloaded in this pass.
    a.action = [&] {
        b.reset();
        late = std::make_unique<RecordingReload>("late", log);
    };
    reloadAll();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    log.clear();
    // With the action still set, the second walk would replace late with a newcomer and log "a"
    // alone again.
    a.action = nullptr;
    reloadAll();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

TEST(ZMutexTest, LockerHoldsTheMutexForItsScope)
{
    ZMutex mutex;
    // Asks from a second thread, so the answer does not depend on whether the mutex lets its
    // holder lock again. A successful try is undone at once, and join comes before locked is read.
    auto tryFromOtherThread = [&mutex] {
        bool locked = false;
        std::thread other([&] {
            locked = mutex.tryLock();
            if (locked)
                mutex.unlock();
        });
        other.join();
        return locked;
    };
    {
        ZMutexLocker locker(mutex);
        EXPECT_FALSE(tryFromOtherThread());
    }
    EXPECT_TRUE(tryFromOtherThread());
    // The assertion stops the test before it could unlock a mutex it does not hold.
    ASSERT_TRUE(mutex.tryLock());
    mutex.unlock();
}

TEST(MessageQueueTest, SimpleQueueIsFirstInFirstOut)
{
    SimpleMessageQueue queue;
    // An empty queue gives an empty string, the same answer as a queued empty message.
    EXPECT_EQ(queue.popMessage(), "");
    queue.pushMessage("one");
    queue.pushMessage("two");
    EXPECT_EQ(queue.popMessage(), "one");
    queue.pushMessage("three");
    queue.clearMessages();
    EXPECT_EQ(queue.popMessage(), "");
}

TEST(MessageQueueTest, ReactionResultHoldsOneMessageAndReportsTheOverwrite)
{
    struct Case {
        const char* name;
        std::vector<std::string> expectedMessages;
        std::size_t expectedStats;
    };
    // Just the exact, case-sensitive name REACTION_RESULT is limited to one message: "second"
    // replaces "first" and one record is sent. A different case or one extra letter gives an
    // ordinary queue.
    const Case cases[] = {
        {"REACTION_RESULT", {"second"}, 1},
        {"reaction_result", {"first", "second"}, 0},
        {"REACTION_RESULTS", {"first", "second"}, 0},
        {"OTHER", {"first", "second"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The listener has to exist before the messages are added, or the report would be missed;
        // a new one per case keeps the counts apart.
        StatListener stats;
        MessageQueue queues;
        queues.addMessage(c.name, "first");
        queues.addMessage(c.name, "second");
        std::vector<std::string> taken;
        while (queues.hasMessages(c.name))
            taken.push_back(queues.takeMessage(c.name));
        EXPECT_EQ(taken, c.expectedMessages);
        // Stops here on a wrong count, so records[0] below is known to exist.
        ASSERT_EQ(stats.records.size(), c.expectedStats);
        if (c.expectedStats == 1) {
            EXPECT_EQ(stats.records[0].first, "STAT_ERROR");
            EXPECT_EQ(stats.records[0].second, "addMessage(REACTION_RESULT)");
        }
    }
}

TEST(MessageQueueTest, TakeAndClearOnlyTouchExistingQueues)
{
    MessageQueue queues;
    EXPECT_EQ(queues.takeMessage("none"), "");
    EXPECT_FALSE(queues.hasQueue("none"));
    queues.clearMessages("none");
    EXPECT_FALSE(queues.hasQueue("none"));

    queues.addMessage("q", "a");
    EXPECT_TRUE(queues.hasMessages("q"));
    // Taking the last message removes the queue as well.
    EXPECT_EQ(queues.takeMessage("q"), "a");
    EXPECT_FALSE(queues.hasMessages("q"));
    EXPECT_FALSE(queues.hasQueue("q"));

    queues.addMessage("q", "b");
    // Clearing differs from taking: the queue stays, empty, until the next take returns "" and
    // removes it.
    queues.clearMessages("q");
    EXPECT_FALSE(queues.hasMessages("q"));
    EXPECT_TRUE(queues.hasQueue("q"));
    EXPECT_EQ(queues.takeMessage("q"), "");
    EXPECT_FALSE(queues.hasQueue("q"));
}

TEST(LogMessageTest, MethodNameFromSignature)
{
    struct Case {
        const char* signature;
        const char* expected;
    };
    // The return type, specifiers and parameters go, while namespace and class stay. Blanks and
    // colons inside the parameter list, as in Foo::bar, do not disturb the result, and text
    // without parentheses still gains "()".
    const Case cases[] = {
        {"virtual bool AdvertisementManager::processEvent(Event *)", "AdvertisementManager::processEvent()"},
        {"void ns::Widget::draw()", "ns::Widget::draw()"},
        {"main(int)", "main()"},
        {"static void Foo::bar(int, std::vector<int>)", "Foo::bar()"},
        {"plain", "plain()"},
        {"", "()"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(methodNameFromSignature(c.signature), c.expected) << c.signature;
}

TEST(LogMessageTest, WritesPrefixTimeMethodAndMessage)
{
    // The clock counts milliseconds, so its last three digits appear as .518. The pattern leaves
    // hours, minutes and seconds open, so the local time zone does not matter.
    ManualClock clock(1'700'000'000'518);
    testing::internal::CaptureStdout();
    logMessage(3, "AdvertisementManager::processEvent()", "DIALOG %s %d", "Show chest", 7);
    logMessage(1, "Dropped::below()", "not written");
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    // The pattern must match the whole output, so a line from the level 1 call would fail it too.
    EXPECT_THAT(out, testing::MatchesRegex("OF_ERROR: [0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\.518: "
                                           "AdvertisementManager::processEvent\\(\\): DIALOG Show chest 7\n"));
}

TEST(LogMessageTest, LongMessagesAreCut)
{
    const std::string longText(6000, 'x');
    testing::internal::CaptureStdout();
    logMessage(3, "A::b()", "%s", longText.c_str());
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string expectedTail = ": A::b(): " + std::string(4095, 'x') + "\n";
    // Without this check a short output would make the subtraction below wrap around and substr
    // throw.
    ASSERT_GE(out.size(), expectedTail.size());
    EXPECT_EQ(out.substr(out.size() - expectedTail.size()), expectedTail);
    EXPECT_EQ(out.find(std::string(4096, 'x')), std::string::npos);
}
