/*
 * Runs a real download manager against a scripted local server, with the test playing the main
 * loop by calling update. The queue file lives in the in-memory device's file map, while partial
 * and finished files lie in a real temporary folder, so the tests can check one against the other.
 * A transfer thread moves bytes by itself and its reports take effect in a frame, so a test either
 * pumps frames or lets reports pile up. Making a second manager over the same device and folder
 * stands for a restart; a prepared queue file must therefore be in place before the manager is
 * made.
 */
#include "online/CocoaDownloadManager.h"
#include "online/DownloadTransfer.h"

#include "support/FakeDevice.h"
#include "support/GameServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;
using testsupport::GameServer;

// The in-memory device with a Wi-Fi switch that the test flips; counts the queue file's writes.
class WifiDevice : public testsupport::FakeDevice {
public:
    // The flag is atomic, so the test may flip it while another thread asks.
    bool isReachableViaWiFi() override { return wifi.load(); }
    bool writeFileLater(const std::string& path, std::string data) override
    {
        // Matched by the end of the path, because the cache folder stands in front of the name.
        // The write is counted first and then passed on, so the stored content stays readable
        // through files().
        if (path.ends_with(CocoaDownloadManager::kQueueFileName))
            ++queueWrites;
        return FakeDevice::writeFileLater(path, std::move(data));
    }
    std::atomic<bool> wifi{true};
    // A plain int, unlike the flag above, so the count holds only while the queue file is written
    // on the thread that runs the frames.
    int queueWrites = 0;
};

// Keeps each call as a pair whose first half is the address and whose second half is the final
// path or the error message. The vectors have no lock: the tests read them between frames and rely
// on the calls arriving inside update.
class RecordingDelegate : public DownloadManagerDelegate {
public:
    void downloadFinished(const std::string& url, const std::string& path) override { finished.push_back({url, path}); }
    void downloadFailed(const std::string& url, const std::string& message) override
    {
        failed.push_back({url, message});
    }
    std::vector<std::pair<std::string, std::string>> finished;
    std::vector<std::pair<std::string, std::string>> failed;
};

// Gives a repeatable text in which misplaced bytes show. The letters step by seven, so the first
// are a, h, o, and the i / 251 term moves the pattern on by one more letter after each 251 bytes:
// index 251 gives (1757 + 1) % 26 = 16, which is q, where the plain step would give p. A resumed
// file joined at the wrong offset should then differ from the body.
std::string bodyOf(std::size_t size)
{
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return body;
}

// Returns the first header whose name matches exactly, letter case included. A missing header
// gives an empty string, which is how the tests check that a request asked for no range.
std::string headerOf(const GameServer::Request& request, const std::string& name)
{
    for (const auto& [key, value] : request.headers) {
        if (key == name)
            return value;
    }
    return {};
}

class DownloadManagerTest : public testing::Test {
protected:
    // Builds a manager on the fixture's device and cache folder, so a second call within a test
    // finds what the first manager left behind. Without a free space figure the environment keeps
    // its own default; with one, that figure is the answer for any path and does not shrink as
    // files are written.
    std::unique_ptr<CocoaDownloadManager> make(std::optional<std::uint64_t> freeSpace = std::nullopt)
    {
        CocoaDownloadManager::Environment environment;
        environment.device = &m_device;
        environment.cacheFolder = m_cache.str();
        if (freeSpace)
            environment.freeSpace = [freeSpace](const std::string&) { return freeSpace; };
        // Called as blocks reach the disk, even while no frame runs, hence the atomic counter. The
        // count belongs to the fixture and is not reset when another manager is made.
        environment.blockWritten = [this](std::size_t) { ++m_blocks; };
        return std::make_unique<CocoaDownloadManager>(std::move(environment));
    }

    // Frames until the condition holds (false after five seconds).
    static bool pump(CocoaDownloadManager& manager, const std::function<bool()>& done, double frameSeconds = 0.0)
    {
        // The condition is checked before each frame, so no further frame runs once it holds.
        // Tests that need reports to pile up depend on this: after the frame that starts a
        // transfer, nothing more is applied until they ask for it.
        return waitFor([&] {
            if (done())
                return true;
            manager.update(frameSeconds);
            return false;
        });
    }

    // Waits without frames, so that what the transfer thread reports piles up (false after
    // five seconds).
    static bool waitFor(const std::function<bool()>& done)
    {
        // The steady clock keeps the limit right even if the system time is changed during the
        // run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A 4000-byte file served with ranges that holds after its first 1500 bytes until
    // `release`; its body.
    std::string scriptHeld(const std::string& path)
    {
        // The hold at 1500 leaves a remainder that is not a whole block. With a threshold of 512,
        // two blocks (1024 bytes) are written and 476 bytes wait in memory; with 256, five blocks
        // (1280) are written and 220 wait. Only a pause or an orderly end brings the count on disk
        // to 1500.
        const std::string body = bodyOf(4000);
        GameServer::Script file{200, body};
        file.servesRanges = true;
        file.holdAfter = 1500;
        m_server.script(path, file);
        return body;
    }

    // Reads the device's map, not the disk. An empty string means that no queue file has been
    // stored.
    std::string queueFile() const
    {
        const auto found = m_device.files().find(m_cache.str() + "/" + CocoaDownloadManager::kQueueFileName);
        return found != m_device.files().end() ? found->second : std::string();
    }

    // A queue file holding one download of `path` cut at `loaded` of `expected` bytes.
    void queueCut(const std::string& path, std::int64_t loaded, std::int64_t expected)
    {
        // `path` is the bare name: "cut" stands for the address /files/cut.bin, the final file
        // d/cut.bin and the partial file d/cut.dtemp. Only the queue record is made here; the test
        // writes the partial file itself and can therefore make the two disagree. Call it before
        // make, since the manager reads the queue as it is constructed.
        m_device.setFile(m_cache.str() + "/" + CocoaDownloadManager::kQueueFileName,
                         "<DownloadQueue>\n\t<QueueElement downloadUrlPath=\"" + m_server.url("/files/") +
                             "\" downloadFileName=\"" + path +
                             "\" downloadFileExt=\"bin\" savePathRelative=\"d/\" "
                             "saveFileName=\"" +
                             path + "\" bytesLoaded=\"" + std::to_string(loaded) + "\" bytesExpected=\"" +
                             std::to_string(expected) + "\" />\n</DownloadQueue>\n");
    }

    // Partial files mirror the save path below the temporary folder, with dtemp as their
    // extension.
    fs::path temporary(const std::string& relative) const
    {
        return m_cache.path() / CocoaDownloadManager::kTemporaryFolderName / relative;
    }

    // One frame; the queue file's writes it made.
    int frameWrites(CocoaDownloadManager& manager, double frameSeconds = 0.0)
    {
        // Taking the difference keeps writes made by earlier frames or by addDownload out of the
        // result.
        const int before = m_device.queueWrites;
        manager.update(frameSeconds);
        return m_device.queueWrites - before;
    }

    // Managers receive a pointer to the device and a callback that captures the fixture, so they
    // must be gone before these members are. The tests keep them as locals, which ensures it.
    WifiDevice m_device;
    std::atomic<int> m_blocks{0};
    testsupport::TempDir m_cache;
    GameServer m_server{"key"};
};

// The address ends in png and the save path in jpg; the file must land as promo/banner.png, so the
// address decides the extension.
TEST_F(DownloadManagerTest, SavesTheFileUnderTheSavePathWithTheAddressExtension)
{
    const std::string body = bodyOf(5000);
    m_server.script("/a/b/banner.png", {200, body});
    RecordingDelegate delegate;
    auto manager = make();
    const std::string url = m_server.url("/a/b/banner.png");
    ASSERT_TRUE(manager->addDownload(url, "promo/banner.jpg", &delegate));
    // The same address and save path is refused while the first request is still queued.
    EXPECT_FALSE(manager->addDownload(url, "promo/banner.jpg", &delegate));
    const std::string finalPath = m_cache.str() + "/promo/banner.png";
    // This delegate is already registered through addDownload. The exact comparison with a single
    // pair further down shows that joining twice does not make it hear the result twice.
    EXPECT_NE(manager->addDelegate(finalPath, &delegate), 0);
    ASSERT_TRUE(pump(*manager, [&] { return !delegate.finished.empty(); }));
    EXPECT_EQ(delegate.finished, (std::vector<std::pair<std::string, std::string>>{{url, finalPath}}));
    EXPECT_EQ(testsupport::readFileBytes(finalPath), body);
    // The temporary folder stays; the folders below it that emptied go.
    EXPECT_TRUE(fs::is_directory(m_cache.path() / CocoaDownloadManager::kTemporaryFolderName));
    EXPECT_FALSE(fs::exists(temporary("promo")));
    EXPECT_FALSE(manager->hasPending());
    EXPECT_EQ(queueFile(), "<DownloadQueue />\n");
    const auto requests = m_server.requests("/a/b/banner.png");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(headerOf(requests[0], "Range"), "");
}

// The record and the partial file agree on 1000 bytes and the served size equals the stored 3000,
// so the kept part is usable: the server sends the remaining 2000 bytes and one request is enough.
TEST_F(DownloadManagerTest, ResumesACutDownloadWithARangeFromTheBytesKept)
{
    const std::string body = bodyOf(3000);
    GameServer::Script file{200, body};
    file.servesRanges = true;
    m_server.script("/files/cut.bin", file);
    queueCut("cut", 1000, 3000);
    testsupport::writeFileBytes(temporary("d/cut.dtemp"), body.substr(0, 1000));
    auto manager = make();
    ASSERT_TRUE(pump(*manager, [&] { return !manager->hasPending(); }));
    const auto requests = m_server.requests("/files/cut.bin");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(headerOf(requests[0], "Range"), "bytes=1000-");
    EXPECT_EQ(testsupport::readFileBytes(m_cache.path() / "d/cut.bin"), body);
}

TEST_F(DownloadManagerTest, LosingWifiKeepsTheBytesAndResumesWhenItIsBack)
{
    const std::string body = scriptHeld("/files/big.bin");
    auto manager = make();
    manager->setFlushThreshold(512);
    ASSERT_TRUE(manager->addDownload(m_server.url("/files/big.bin"), "d/big.bin", nullptr));
    ASSERT_TRUE(pump(*manager, [&] { return manager->queue().front().bytesLoaded >= 512; }));
    // No frame runs between reading this count and reading the queue file, so the two must agree
    // exactly, whether one or two blocks have been applied.
    const std::int64_t flushed = manager->queue().front().bytesLoaded;
    EXPECT_NE(queueFile().find("bytesLoaded=\"" + std::to_string(flushed) + "\" bytesExpected=\"4000\""),
              std::string::npos)
        << queueFile();
    // The rest of the 1500 bytes sent reaches the transfer thread on loopback meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_device.wifi = false;
    // A full second is passed for the frame that has to notice the lost Wi-Fi; the pump after it
    // adds no time and only collects what the transfer thread reports.
    manager->update(1.0);
    // What was held in memory is written too.
    ASSERT_TRUE(pump(*manager, [&] { return manager->queue().front().state == DownloadItem::kQueued; }));
    // Two blocks of 512 bytes plus the 476 that were still in memory. If the pause dropped the
    // unwritten part, this would stay at 1024.
    EXPECT_EQ(manager->queue().front().bytesLoaded, 1500);
    EXPECT_NE(queueFile().find("bytesLoaded=\"1500\" bytesExpected=\"4000\""), std::string::npos) << queueFile();
    EXPECT_EQ(fs::file_size(temporary("d/big.dtemp")), 1500u);
    // No Wi-Fi: nothing starts.
    manager->update(1.0);
    // An explicit resume must respect the missing Wi-Fi as well, so the server still counts one
    // request.
    manager->resume();
    EXPECT_EQ(m_server.requests("/files/big.bin").size(), 1u);
    // The server is let go before Wi-Fi returns, so the resumed answer can run to its end.
    m_server.release();
    m_device.wifi = true;
    ASSERT_TRUE(pump(
        *manager, [&] { return !manager->hasPending(); }, 1.0));
    const auto requests = m_server.requests("/files/big.bin");
    ASSERT_EQ(requests.size(), 2u);
    // The second request begins where the partial file ends; asking from 1024 would fetch bytes
    // already kept, and from zero would throw them away.
    EXPECT_EQ(headerOf(requests[1], "Range"), "bytes=1500-");
    EXPECT_EQ(testsupport::readFileBytes(m_cache.path() / "d/big.bin"), body);
}

// Batches reports: 4000 bytes at a threshold of 512 make seven blocks (3584 bytes) and a last one
// of 416, eight in all. Saving the queue once per report would cost eight writes or more where one
// is enough.
TEST_F(DownloadManagerTest, AFrameThatAppliesManyBlocksAndTheEndWritesTheQueueFileOnce)
{
    const std::string body = bodyOf(4000);
    m_server.script("/files/many.bin", {200, body});
    RecordingDelegate delegate;
    auto manager = make();
    manager->setFlushThreshold(512);
    ASSERT_TRUE(manager->addDownload(m_server.url("/files/many.bin"), "d/many.bin", &delegate));
    ASSERT_TRUE(pump(*manager, [&] { return manager->queue().front().state == DownloadItem::kLoading; }));
    // Seven blocks of the threshold and the rest, all for the next frame.
    ASSERT_TRUE(waitFor([&] { return m_blocks == 8 && fs::exists(m_cache.path() / "d/many.bin"); }));
    // The finished file can be visible before the report of the end has been handed over; the
    // pause lets that report join the same frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(frameWrites(*manager), 1);
    ASSERT_EQ(delegate.finished.size(), 1u);
    EXPECT_FALSE(manager->hasPending());
    EXPECT_EQ(queueFile(), "<DownloadQueue />\n");
    // A frame with nothing to apply must leave the queue file alone.
    EXPECT_EQ(frameWrites(*manager), 0);
    EXPECT_EQ(testsupport::readFileBytes(m_cache.path() / "d/many.bin"), body);
}

// At a threshold of 256 the 1500 bytes sent make five blocks, which wait unapplied when Wi-Fi
// goes. The pause then adds the 220 bytes left in memory and may be reported in the same frame as
// the blocks or in a later one, so the checks accept both.
TEST_F(DownloadManagerTest, AFrameThatAppliesManyBlocksWritesTheQueueFileOnceAndThePauseIsSavedInItsFrame)
{
    scriptHeld("/files/held.bin");
    auto manager = make();
    manager->setFlushThreshold(256);
    ASSERT_TRUE(manager->addDownload(m_server.url("/files/held.bin"), "d/held.bin", nullptr));
    ASSERT_TRUE(pump(*manager, [&] { return manager->queue().front().state == DownloadItem::kLoading; }));
    ASSERT_TRUE(waitFor([&] { return m_blocks == 5; }));
    const int before = m_device.queueWrites;
    m_device.wifi = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool severalApplied = false;
    // Frames are run by hand instead of through pump, because the writes of each one have to be
    // counted.
    while (manager->queue().front().state != DownloadItem::kQueued) {
        ASSERT_LT(std::chrono::steady_clock::now(), end);
        const std::int64_t loaded = manager->queue().front().bytesLoaded;
        const int writes = frameWrites(*manager, 1.0);
        EXPECT_LE(writes, 1);
        // A rise of 512 bytes or more means that at least two blocks were applied together, and
        // such a frame must write exactly once. The five waiting blocks give a rise of 1280.
        if (manager->queue().front().bytesLoaded - loaded >= 2 * 256) {
            severalApplied = true;
            EXPECT_EQ(writes, 1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(severalApplied);
    // The frame that applied the pause wrote the bytes kept.
    EXPECT_EQ(manager->queue().front().bytesLoaded, 1500);
    EXPECT_NE(queueFile().find("bytesLoaded=\"1500\" bytesExpected=\"4000\""), std::string::npos) << queueFile();
    // At most one write for the blocks and one for the pause.
    EXPECT_LE(m_device.queueWrites - before, 2);
    m_server.release();
}

// The inner scope destroys the manager while the server holds the answer. Its destructor must
// write the 476 bytes still in memory and save the matching count, and the delegate must hear
// neither success nor failure, since the download is only interrupted.
TEST_F(DownloadManagerTest, EndingMidDownloadKeepsTheBytesForTheNextStart)
{
    const std::string body = scriptHeld("/files/end.bin");
    RecordingDelegate delegate;
    {
        auto manager = make();
        manager->setFlushThreshold(512);
        ASSERT_TRUE(manager->addDownload(m_server.url("/files/end.bin"), "d/end.bin", &delegate));
        ASSERT_TRUE(pump(*manager, [&] { return manager->queue().front().bytesLoaded >= 512; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(queueFile().find("bytesLoaded=\"1500\" bytesExpected=\"4000\""), std::string::npos) << queueFile();
    EXPECT_EQ(fs::file_size(temporary("d/end.dtemp")), 1500u);
    EXPECT_TRUE(delegate.finished.empty());
    EXPECT_TRUE(delegate.failed.empty());
    // Released before the second manager starts, so that its request for the rest is not held as
    // well.
    m_server.release();
    auto manager = make();
    ASSERT_TRUE(pump(*manager, [&] { return !manager->hasPending(); }));
    const auto requests = m_server.requests("/files/end.bin");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(headerOf(requests[1], "Range"), "bytes=1500-");
    EXPECT_EQ(testsupport::readFileBytes(m_cache.path() / "d/end.bin"), body);
}

// Whether the transfer thread has taken it up or not, a manager that goes right after a start
// leaves the download queued as it was.
TEST_F(DownloadManagerTest, EndingRightAfterTheStartKeepsTheDownloadQueued)
{
    GameServer::Script file{200, bodyOf(2000)};
    // The server holds before the first body byte, so the saved count has to stay at zero whatever
    // the timing.
    file.holdAfter = 0;
    m_server.script("/files/soon.bin", file);
    RecordingDelegate delegate;
    // Repeated because the moment of destruction falls differently against the transfer thread
    // each time. Only the first round adds the download; later rounds find it in the queue file
    // the previous manager left, so a round that lost it would also stop the next.
    for (int round = 0; round < 20; ++round) {
        {
            auto manager = make();
            if (round == 0)
                ASSERT_TRUE(manager->addDownload(m_server.url("/files/soon.bin"), "d/soon.bin", &delegate));
            ASSERT_TRUE(pump(*manager, [&] { return manager->queue().front().state == DownloadItem::kLoading; }));
        }
        EXPECT_NE(queueFile().find("downloadFileName=\"soon\""), std::string::npos) << round << queueFile();
        EXPECT_NE(queueFile().find("bytesLoaded=\"0\""), std::string::npos) << round << queueFile();
    }
    EXPECT_TRUE(delegate.finished.empty());
    EXPECT_TRUE(delegate.failed.empty());
    m_server.release();
}

// A case in which 1000 bytes are recorded as loaded but cannot be continued from. The name becomes
// part of the test's name.
struct Restarted {
    const char* name;
    std::int64_t expected; // stored before the answer
    std::size_t kept;      // bytes in the partial file
    bool servesRanges;
};

// Joins the fixture's helpers with a test parameter, so the table below runs through one test
// body.
class DownloadManagerRestart : public DownloadManagerTest, public testing::WithParamInterface<Restarted> { };

// The first request asks from byte 1000 in each case, even when the partial file is shorter, so
// the record alone sets the range. The mismatch then makes the manager ask again without a range,
// and the final file must hold the body once, with no old bytes in front.
TEST_P(DownloadManagerRestart, StartsAgainFromZeroAndCompletes)
{
    const Restarted& c = GetParam();
    const std::string body = bodyOf(3000);
    GameServer::Script file{200, body};
    file.servesRanges = c.servesRanges;
    m_server.script("/files/r.bin", file);
    queueCut("r", 1000, c.expected);
    testsupport::writeFileBytes(temporary("d/r.dtemp"), body.substr(0, c.kept));
    auto manager = make();
    ASSERT_TRUE(pump(*manager, [&] { return !manager->hasPending(); }));
    const auto requests = m_server.requests("/files/r.bin");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(headerOf(requests[0], "Range"), "bytes=1000-");
    EXPECT_EQ(headerOf(requests[1], "Range"), "");
    EXPECT_EQ(testsupport::readFileBytes(m_cache.path() / "d/r.bin"), body);
}

// SizeChanged stores 9999 bytes where the server has 3000. PartialFileShort records 1000 bytes
// with only 700 on disk, which would leave a gap of 300. RangeAnsweredWith200 gets the whole body
// instead of the part asked for, and appending that would repeat the first 1000 bytes. GoogleTest
// needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, DownloadManagerRestart,
                         testing::Values(Restarted{"SizeChanged", 9999, 1000, true},
                                         Restarted{"PartialFileShort", 3000, 700, true},
                                         Restarted{"RangeAnsweredWith200", 3000, 1000, false}),
                         [](const testing::TestParamInfo<Restarted>& info) { return info.param.name; });

// The body of an error answer must not be saved as if it were the file. Each status has its own
// address, so the request counts do not mix.
TEST_F(DownloadManagerTest, ErrorAnswersFailWithoutAFile)
{
    for (const int status : {404, 500}) {
        const std::string path = "/files/e" + std::to_string(status) + ".png";
        m_server.script(path, {status, "error page"});
        RecordingDelegate delegate;
        auto manager = make();
        ASSERT_TRUE(manager->addDownload(m_server.url(path), "e/x.png", &delegate));
        ASSERT_TRUE(pump(*manager, [&] { return !delegate.failed.empty(); })) << status;
        EXPECT_EQ(delegate.failed.front().second, "HTTP status " + std::to_string(status));
        EXPECT_TRUE(delegate.finished.empty());
        EXPECT_FALSE(fs::exists(m_cache.path() / "e/x.png"));
        EXPECT_FALSE(fs::exists(temporary("e")));
        EXPECT_FALSE(manager->hasPending());
        // Not tried again.
        manager->resume();
        manager->update(1.0);
        // Still one request after a resume and a frame of a full second: the failed download has
        // left the queue.
        EXPECT_EQ(m_server.requests(path).size(), 1u);
    }
}

// An answer that tells no length ends where its connection closes, so a cut half-way looked
// like the whole file, was kept and never fetched again. Whole or cut, it is not kept; an
// empty file announced as such is.
TEST_F(DownloadManagerTest, AnAnswerWithoutALengthIsNeverKeptAsTheWholeFile)
{
    const std::string body = bodyOf(4000);
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut half-way" : "whole");
        // This round has its own server because the cut is made by destroying it; the fixture's
        // server has to stay for the empty file at the end.
        auto server = std::make_unique<GameServer>("key");
        GameServer::Script file{200, body};
        // These headers name no Content-Length, so the client cannot tell a complete body from a
        // shortened one. That is why the uncut round must fail too.
        file.headers = std::vector<std::string>{"Content-Type: application/octet-stream"};
        if (cut)
            file.holdAfter = 2000;
        server->script("/files/nolength.png", file);
        RecordingDelegate delegate;
        auto manager = make();
        ASSERT_TRUE(manager->addDownload(server->url("/files/nolength.png"), "n/x.png", &delegate));
        if (cut) {
            ASSERT_TRUE(pump(*manager, [&] { return !server->requests().empty(); }));
            // Half the bytes on their way first, or the cut comes before the answer begins.
            ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(10)));
            // The server goes away: the connection closes cleanly after half the bytes.
            server.reset();
        }
        ASSERT_TRUE(pump(*manager, [&] { return !delegate.failed.empty() || !delegate.finished.empty(); }));
        EXPECT_TRUE(delegate.finished.empty());
        ASSERT_FALSE(delegate.failed.empty());
        EXPECT_NE(delegate.failed.front().second.find("told no length"), std::string::npos)
            << delegate.failed.front().second;
        EXPECT_FALSE(fs::exists(m_cache.path() / "n/x.png"));
        EXPECT_FALSE(fs::exists(temporary("n")));
        EXPECT_FALSE(manager->hasPending());
    }

    // A Content-Length of zero is still a length: nothing is missing after zero bytes, so the
    // empty file counts as complete.
    GameServer::Script empty{200, ""};
    empty.headers = std::vector<std::string>{"Content-Type: image/png", "Content-Length: 0"};
    m_server.script("/files/empty.png", empty);
    RecordingDelegate delegate;
    auto manager = make();
    ASSERT_TRUE(manager->addDownload(m_server.url("/files/empty.png"), "n/empty.png", &delegate));
    ASSERT_TRUE(pump(*manager, [&] { return !delegate.finished.empty() || !delegate.failed.empty(); }));
    EXPECT_EQ(delegate.finished.size(), 1u);
    EXPECT_EQ(testsupport::readFileBytes(m_cache.path() / "n/empty.png"), "");
}

// A file announced past the cap fails before a byte is written.
TEST_F(DownloadManagerTest, AFileAnnouncedPastTheCapFailsWithoutAFile)
{
    GameServer::Script file{200, bodyOf(1000)};
    // One byte above the limit is the smallest size to be refused. The body has only 1000 bytes,
    // so the refusal can come only from the announced length.
    file.headers = std::vector<std::string>{"Content-Type: video/mp4",
                                            "Content-Length: " + std::to_string(DownloadTransfer::kMaxFileBytes + 1)};
    m_server.script("/files/huge.mp4", file);
    RecordingDelegate delegate;
    auto manager = make();
    ASSERT_TRUE(manager->addDownload(m_server.url("/files/huge.mp4"), "h/huge.mp4", &delegate));
    ASSERT_TRUE(pump(*manager, [&] { return !delegate.failed.empty() || !delegate.finished.empty(); }));
    ASSERT_EQ(delegate.failed.size(), 1u);
    EXPECT_NE(delegate.failed.front().second.find("larger than"), std::string::npos) << delegate.failed.front().second;
    EXPECT_FALSE(fs::exists(m_cache.path() / "h/huge.mp4"));
    EXPECT_FALSE(fs::exists(temporary("h")));
}

// With 2000 bytes reported free, the 3000-byte file does not fit and the 2-byte file does. The
// first failure must neither block the queue nor leave a partial file.
TEST_F(DownloadManagerTest, AFullDiskDropsTheDownloadAndSaysSo)
{
    m_server.script("/files/huge.bin", {200, bodyOf(3000)});
    m_server.script("/files/small.bin", {200, "ok"});
    RecordingDelegate delegate;
    auto manager = make(std::uint64_t{2000});
    ASSERT_TRUE(manager->addDownload(m_server.url("/files/huge.bin"), "d/huge.bin", &delegate));
    ASSERT_TRUE(manager->addDownload(m_server.url("/files/small.bin"), "d/small.bin", &delegate));
    ASSERT_TRUE(pump(*manager, [&] { return !manager->hasPending(); }));
    ASSERT_EQ(delegate.failed.size(), 1u);
    EXPECT_EQ(delegate.failed[0].second, "not enough free space for the file");
    EXPECT_FALSE(fs::exists(m_cache.path() / "d/huge.bin"));
    EXPECT_FALSE(fs::exists(temporary("d/huge.dtemp")));
    // The next one, which fits, still comes.
    ASSERT_EQ(delegate.finished.size(), 1u);
    EXPECT_EQ(testsupport::readFileBytes(m_cache.path() / "d/small.bin"), "ok");
}

// Wi-Fi is off from the start, so nothing is fetched and the made-up host is never contacted.
// Three of the five requests are accepted, and the second manager must read back the same three in
// order.
TEST_F(DownloadManagerTest, TheQueueFileSurvivesARestart)
{
    m_device.wifi = false;
    {
        auto manager = make();
        ASSERT_TRUE(manager->addDownload("http://h.example/a/b/banner.png?v=2", "promo/banner.jpg", nullptr));
        ASSERT_TRUE(manager->addDownload("http://h.example/c.webp", "c.webp", nullptr));
        // Address and save path together identify a download: repeating both is refused, while the
        // same address under another save path is a separate entry.
        EXPECT_FALSE(manager->addDownload("http://h.example/c.webp", "c.webp", nullptr));
        EXPECT_TRUE(manager->addDownload("http://h.example/c.webp", "other/c.webp", nullptr));
        // Refused because the path climbs out with "..", which could place the file outside the
        // cache folder.
        EXPECT_FALSE(manager->addDownload("http://h.example/../x.png", "../x.png", nullptr));
    }
    auto manager = make();
    const std::vector<DownloadItem> queue = manager->queue();
    ASSERT_EQ(queue.size(), 3u);
    // The query stays in the address for the request, yet the extension is taken from before the
    // question mark, so the final path ends in png.
    EXPECT_EQ(queue[0].address(), "http://h.example/a/b/banner.png?v=2");
    EXPECT_EQ(manager->finalPath(queue[0]), m_cache.str() + "/promo/banner.png");
    EXPECT_EQ(manager->finalPath(queue[2]), m_cache.str() + "/other/c.webp");
    RecordingDelegate delegate;
    // Returns the state of the download that will produce this path, or zero if there is none.
    EXPECT_EQ(manager->addDelegate(m_cache.str() + "/c.webp", &delegate), DownloadItem::kQueued);
    EXPECT_EQ(manager->addDelegate(m_cache.str() + "/none.webp", &delegate), 0);
}

TEST_F(DownloadManagerTest, ADamagedQueueFileIsLoggedAndGivesAnEmptyQueue)
{
    m_device.wifi = false;
    const std::string path = m_cache.str() + "/" + CocoaDownloadManager::kQueueFileName;
    // Three kinds of damage: XML cut off inside a tag, bytes that are not XML, and well-formed XML
    // with the wrong root element.
    for (const char* damaged : {"<DownloadQueue><QueueElement downloadUrlPath=", "\x01\x02 not xml", "<Other/>"}) {
        m_device.setFile(path, damaged);
        // Capturing starts before the manager is made, because the queue is read during
        // construction. Both streams are taken, so the check does not depend on which one the log
        // uses.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        auto manager = make();
        const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Download queue " + path), std::string::npos) << log;
        EXPECT_FALSE(manager->hasPending());
        // The damaged content has already been replaced by an empty queue, so the next start does
        // not meet it again.
        EXPECT_EQ(queueFile(), "<DownloadQueue />\n");
    }
}

// Damage in one entry must not cost the others. The entry a climbs out of the cache folder and b
// claims 9 of 4 bytes, so both go. The first c is sound with 2 of 4 bytes; the second repeats its
// address and save path and is dropped as a duplicate.
TEST_F(DownloadManagerTest, DamagedEntriesOfAQueueFileAreDropped)
{
    m_device.wifi = false;
    m_device.setFile(m_cache.str() + "/" + CocoaDownloadManager::kQueueFileName,
                     "<DownloadQueue>"
                     "<QueueElement downloadUrlPath=\"http://h/\" downloadFileName=\"a\" downloadFileExt=\"png\" "
                     "savePathRelative=\"../../\" saveFileName=\"a\" />"
                     "<QueueElement downloadUrlPath=\"http://h/\" downloadFileName=\"b\" downloadFileExt=\"png\" "
                     "savePathRelative=\"\" saveFileName=\"b\" bytesLoaded=\"9\" bytesExpected=\"4\" />"
                     "<QueueElement downloadUrlPath=\"http://h/\" downloadFileName=\"c\" downloadFileExt=\"png\" "
                     "savePathRelative=\"\" saveFileName=\"c\" bytesLoaded=\"2\" bytesExpected=\"4\" />"
                     "<QueueElement downloadUrlPath=\"http://h/\" downloadFileName=\"c\" downloadFileExt=\"png\" "
                     "savePathRelative=\"\" saveFileName=\"c\" />"
                     "</DownloadQueue>");
    auto manager = make();
    const std::vector<DownloadItem> queue = manager->queue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].address(), "http://h/c.png");
    // Two bytes show that the first c was kept; the duplicate carries no count.
    EXPECT_EQ(queue[0].bytesLoaded, 2);
}

// One delegate comes in with the download and the other joins by its final path; the first leaves
// before any frame has run.
TEST_F(DownloadManagerTest, ADelegateThatLeftHearsNothing)
{
    m_server.script("/files/l.png", {200, "bytes"});
    RecordingDelegate stays;
    RecordingDelegate leaves;
    auto manager = make();
    ASSERT_TRUE(manager->addDownload(m_server.url("/files/l.png"), "l.png", &leaves));
    EXPECT_NE(manager->addDelegate(m_cache.str() + "/l.png", &stays), 0);
    manager->removeDelegate(&leaves);
    // Waiting for the delegate that stays proves that the result was delivered, so the silence of
    // the other one means something.
    ASSERT_TRUE(pump(*manager, [&] { return !stays.finished.empty(); }));
    EXPECT_TRUE(leaves.finished.empty());
}

} // namespace
