/*
 * Runs a DownloadWorker against a scripted local server and checks the order of its transfers, the
 * scheduling of its thread and what ending it leaves behind. Each test scripts the answers first,
 * builds transfers with transferOf, hands them to a worker and reads the outcome from the
 * transfer's own events, not from the worker. The test and the worker share each transfer by
 * shared pointer, so its events can still be read once the worker is gone. Partial files lie in
 * the temp subfolder of a temporary cache folder, finished ones directly in it.
 */
#include "online/DownloadWorker.h"
#include "online/DownloadTransfer.h"

#include "core/time/BackgroundPriority.h"

#include "support/GameServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::GameServer;
using Kind = DownloadTransfer::Event::Kind;

// The transfer thread against our server: transfers of files below one cache folder.
class DownloadWorkerTest : public testing::Test {
protected:
    // The URL, the partial file and the final file all derive from one name, so a test scripts the
    // server and checks the disk by that name alone. A bytesLoaded above zero describes a resumed
    // download.
    std::shared_ptr<DownloadTransfer> transferOf(const std::string& name, std::int64_t bytesLoaded = 0,
                                                 std::function<void(std::size_t)> blockWritten = {})
    {
        DownloadTransfer::Request request;
        request.url = m_server.url("/files/" + name + ".bin");
        request.temporaryRoot = (m_cache.path() / "temp").string();
        request.temporaryPath = (m_cache.path() / "temp" / (name + ".dtemp")).string();
        request.finalPath = (m_cache.path() / (name + ".bin")).string();
        request.bytesLoaded = bytesLoaded;
        // A resumed transfer expects 4000 bytes in all, the length of the body scripted for
        // cut.bin; a fresh one passes 0.
        request.bytesExpected = bytesLoaded > 0 ? 4000 : 0;
        request.blockWritten = std::move(blockWritten);
        return std::make_shared<DownloadTransfer>(std::move(request), 1 << 20);
    }

    // The transfer's events until its last (empty after five seconds without an end).
    static std::vector<DownloadTransfer::Event> eventsUntilDone(DownloadTransfer& transfer)
    {
        std::vector<DownloadTransfer::Event> all;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            // Read before the events are taken: a transfer that ends between the two calls counts
            // as not done yet, and the next pass collects the rest. In the other order, a last
            // event queued after takeEvents could be lost.
            const bool done = transfer.isDone();
            for (DownloadTransfer::Event& event : transfer.takeEvents(true))
                all.push_back(std::move(event));
            if (done)
                return all;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A timeout also drops the events gathered so far, so callers must check for an empty list
        // before they use back().
        return {};
    }

    testsupport::TempDir m_cache;
    GameServer m_server{"key"};
};

TEST_F(DownloadWorkerTest, RunsTransfersOneAfterAnotherInTheOrderHanded)
{
    GameServer::Script held{200, std::string(3000, 'a')};
    // Holding the first answer after 1000 of its 3000 bytes keeps the worker busy for as long as
    // the test wants.
    held.holdAfter = 1000;
    m_server.script("/files/first.bin", held);
    m_server.script("/files/second.bin", {200, std::string(2000, 'b')});
    DownloadWorker worker;
    auto first = transferOf("first");
    auto second = transferOf("second");
    worker.submit(first);
    worker.submit(second);
    // Without this wait a slow thread start could leave the request count below at 0.
    ASSERT_TRUE(m_server.waitForRequests(1, std::chrono::seconds(5)));
    // The second waits while the first is held.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(m_server.requests().size(), 1u);
    EXPECT_FALSE(second->isDone());
    // Must come before the loop, since the held first transfer could not end and eventsUntilDone
    // would run out its five seconds.
    m_server.release();
    for (const auto& [transfer, name, size] :
         {std::tuple{first, "first", 3000u}, std::tuple{second, "second", 2000u}}) {
        const std::vector<DownloadTransfer::Event> events = eventsUntilDone(*transfer);
        ASSERT_FALSE(events.empty()) << name;
        EXPECT_EQ(events.back().kind, Kind::Finished) << name;
        EXPECT_EQ(fs::file_size(m_cache.path() / (std::string(name) + ".bin")), size) << name;
    }
    const std::vector<GameServer::Request> requests = m_server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/files/first.bin");
    EXPECT_EQ(requests[1].target, "/files/second.bin");
}

// A transfer thread woken by the frame must not take the frame's core until it blocks.
TEST_F(DownloadWorkerTest, TransfersRunBehindTheFrames)
{
    m_server.script("/files/file.bin", {200, std::string(2000, 'a')});
    // Neither start value can come from a real reading: a policy is not negative and nice values
    // begin at -20, so a callback that never ran fails the checks. Both are atomic because the
    // transfer thread writes them and the test thread reads them.
    std::atomic<int> policy{-1};
    std::atomic<int> nice{-100};
    DownloadWorker worker;
    // On Linux, 0 and gettid() name the calling thread, so the readings must be made inside the
    // callback to describe the transfer thread and not the test's.
    auto transfer = transferOf("file", 0, [&](std::size_t) {
        policy = ::sched_getscheduler(0);
        nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    });
    worker.submit(transfer);
    const std::vector<DownloadTransfer::Event> events = eventsUntilDone(*transfer);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, Kind::Finished);
    EXPECT_EQ(policy.load(), SCHED_BATCH);
    // A higher nice value means a lower priority, so a test process that was itself started at a
    // raised value passes too.
    EXPECT_GE(nice.load(), kBackgroundNice);
    // The frame's own thread keeps its place.
    EXPECT_EQ(::sched_getscheduler(0), SCHED_OTHER);
}

TEST_F(DownloadWorkerTest, EndingDropsTheWaitingAndPausesTheRunningWithItsBytesKept)
{
    GameServer::Script held{200, std::string(3000, 'a')};
    held.holdAfter = 1000;
    m_server.script("/files/running.bin", held);
    m_server.script("/files/waiting.bin", {200, "never asked"});
    auto running = transferOf("running");
    auto waiting = transferOf("waiting");
    {
        // The closing brace ends the worker while the answer is still held; a release before it
        // could let the running transfer finish instead of being paused.
        DownloadWorker worker;
        worker.submit(running);
        worker.submit(waiting);
        ASSERT_TRUE(m_server.waitForRequests(1, std::chrono::seconds(5)));
        // The held bytes reach the transfer on loopback meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // No polling here: once the worker's destructor has returned, the running transfer must
    // already be done with its last event queued.
    ASSERT_TRUE(running->isDone());
    const std::vector<DownloadTransfer::Event> events = running->takeEvents(true);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, Kind::Paused);
    // The event and the partial file must agree on the 1000 bytes sent before the hold, or a later
    // resume would start at the wrong place.
    EXPECT_EQ(events.back().bytesLoaded, 1000);
    EXPECT_EQ(fs::file_size(m_cache.path() / "temp/running.dtemp"), 1000u);
    // Never run: no request, no event, no partial file.
    EXPECT_FALSE(waiting->isDone());
    EXPECT_TRUE(waiting->takeEvents(true).empty());
    EXPECT_TRUE(m_server.requests("/files/waiting.bin").empty());
    EXPECT_FALSE(fs::exists(m_cache.path() / "temp/waiting.dtemp"));
    m_server.release();
}

TEST_F(DownloadWorkerTest, APauseBeforeTheRunLeavesThePartialFileAsItWas)
{
    m_server.script("/files/cut.bin", {200, std::string(4000, 'c')});
    // 0 stands for a fresh start, 1000 for a resume of the bytes on disk. The fresh start is the
    // sharper case, as a run that emptied the partial file before noticing the pause would lose
    // the old bytes.
    for (const std::int64_t loaded : {0, 1000}) {
        testsupport::writeFileBytes(m_cache.path() / "temp/cut.dtemp", std::string(1000, 'k'));
        auto transfer = transferOf("cut", loaded);
        // Set before the submit, so the worker meets a transfer that is already paused.
        transfer->pause();
        DownloadWorker worker;
        worker.submit(transfer);
        const std::vector<DownloadTransfer::Event> events = eventsUntilDone(*transfer);
        ASSERT_EQ(events.size(), 1u) << loaded;
        EXPECT_EQ(events[0].kind, Kind::Paused) << loaded;
        EXPECT_EQ(events[0].bytesLoaded, loaded);
        EXPECT_EQ(testsupport::readFileBytes(m_cache.path() / "temp/cut.dtemp"), std::string(1000, 'k')) << loaded;
    }
    EXPECT_TRUE(m_server.requests().empty());
}

} // namespace
