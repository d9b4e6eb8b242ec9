// The save writer thread: writes in order, a newer write superseding a queued one for the
// same file, pending data visible to readers, flushes; and the host device's use of it.

#include "linux/SaveWriter.h"
#include "core/time/Clock.h"
#include "linux/AtomicFile.h"
#include "linux/HostDevice.h"
#include "support/TestPaths.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

using host::HostDevice;
using host::SaveWriter;
using testsupport::TempDir;

// Records each write with the thread that did it; holds the writer inside a write until
// the test opens the gate.
class RecordingDisk {
public:
    SaveWriter::WriteFunction function()
    {
        return [this](const std::string& path, const std::string& data) {
            char name[32] = {};
            ::pthread_getname_np(::pthread_self(), name, sizeof name);
            std::unique_lock lock(m_lock);
            m_writes.emplace_back(path, data);
            m_threadNames.emplace_back(name);
            m_offMain = m_offMain && std::this_thread::get_id() != m_main;
            m_entered.notify_all();
            m_gateChanged.wait(lock, [this] { return m_open; });
            return path.find("fails") == std::string::npos;
        };
    }
    void close()
    {
        std::lock_guard lock(m_lock);
        m_open = false;
    }
    void open()
    {
        {
            std::lock_guard lock(m_lock);
            m_open = true;
        }
        m_gateChanged.notify_all();
    }
    // Waits until the writer is inside its `count`th write.
    void waitForWrites(std::size_t count)
    {
        std::unique_lock lock(m_lock);
        m_entered.wait(lock, [&] { return m_writes.size() >= count; });
    }
    std::vector<std::pair<std::string, std::string>> writes()
    {
        std::lock_guard lock(m_lock);
        return m_writes;
    }
    std::vector<std::string> threadNames()
    {
        std::lock_guard lock(m_lock);
        return m_threadNames;
    }
    bool offMain()
    {
        std::lock_guard lock(m_lock);
        return m_offMain;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_entered;
    std::condition_variable m_gateChanged;
    bool m_open = true;
    std::vector<std::pair<std::string, std::string>> m_writes;
    std::vector<std::string> m_threadNames;
    const std::thread::id m_main = std::this_thread::get_id();
    bool m_offMain = true;
};

using Writes = std::vector<std::pair<std::string, std::string>>;

TEST(SaveWriterTest, WritesInOrderOffTheMainThreadAndTheLatestSupersedesAQueuedOne)
{
    RecordingDisk disk;
    SaveWriter writer(disk.function());
    disk.close();
    writer.write("a.xml", "a1");
    disk.waitForWrites(1); // a1 is being written; the rest queue behind it
    writer.write("b.xml", "b1");
    writer.write("a.xml", "a2");
    writer.write("c.xml", "c1");
    writer.write("a.xml", "a3");

    // Readers get the latest data asked for, whatever is on its way.
    std::string pending;
    ASSERT_TRUE(writer.pending("a.xml", pending));
    EXPECT_EQ(pending, "a3");
    ASSERT_TRUE(writer.pending("b.xml", pending));
    EXPECT_EQ(pending, "b1");
    EXPECT_FALSE(writer.pending("d.xml", pending));

    disk.open();
    writer.flush();
    // a2 was still queued when a3 came: it is never written; a3 goes after c1.
    EXPECT_EQ(disk.writes(), (Writes{{"a.xml", "a1"}, {"b.xml", "b1"}, {"c.xml", "c1"}, {"a.xml", "a3"}}));
    EXPECT_EQ(writer.writesDone(), 4u);
    EXPECT_FALSE(writer.pending("a.xml", pending));
    EXPECT_TRUE(disk.offMain());
    for (const std::string& name : disk.threadNames())
        EXPECT_EQ(name, SaveWriter::kThreadName);
}

TEST(SaveWriterTest, AWriteAskedWhileTheSameFileIsBeingWrittenFollowsIt)
{
    RecordingDisk disk;
    SaveWriter writer(disk.function());
    disk.close();
    writer.write("a.xml", "a1");
    disk.waitForWrites(1);
    writer.write("a.xml", "a2");
    std::string pending;
    ASSERT_TRUE(writer.pending("a.xml", pending));
    EXPECT_EQ(pending, "a2");
    disk.open();
    writer.flush();
    EXPECT_EQ(disk.writes(), (Writes{{"a.xml", "a1"}, {"a.xml", "a2"}}));
}

TEST(SaveWriterTest, FlushWaitsForTheWriteInProgressAndTheQueue)
{
    RecordingDisk disk;
    SaveWriter writer(disk.function());
    disk.close();
    writer.write("a.xml", "a1");
    writer.write("b.xml", "b1");
    disk.waitForWrites(1);
    std::atomic<bool> flushed = false;
    std::thread waiter([&] {
        writer.flush();
        flushed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(flushed) << "flush returned while a write was held";
    disk.open();
    waiter.join();
    EXPECT_TRUE(flushed);
    EXPECT_EQ(disk.writes().size(), 2u);
}

TEST(SaveWriterTest, AFailedWriteIsLoggedKeptPendingAndTheNextOnesGoOn)
{
    RecordingDisk disk;
    SaveWriter writer(disk.function(), std::chrono::hours(1));
    testing::internal::CaptureStdout();
    writer.write("fails.xml", "x");
    writer.write("b.xml", "b1");
    writer.flush();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Save file fails.xml could not be written"), std::string::npos) << log;
    EXPECT_EQ(disk.writes(), (Writes{{"fails.xml", "x"}, {"b.xml", "b1"}}));
    // Readers keep seeing what was asked for, not the older file on disk.
    std::string pending;
    EXPECT_TRUE(writer.pending("fails.xml", pending));
    EXPECT_EQ(pending, "x");
    EXPECT_FALSE(writer.pending("b.xml", pending));
    EXPECT_EQ(writer.failedWrites(), 1u);
}

// A disk that refuses writes until the test lets it: failed data is tried again, a newer
// write replaces the one waiting, and going away tries once more.
class FlakyDisk {
public:
    SaveWriter::WriteFunction function()
    {
        return [this](const std::string& path, const std::string& data) {
            std::lock_guard lock(m_lock);
            ++m_attempts;
            if (m_full)
                return false;
            m_files[path] = data;
            return true;
        };
    }
    void setFull(bool full)
    {
        std::lock_guard lock(m_lock);
        m_full = full;
    }
    std::string file(const std::string& path)
    {
        std::lock_guard lock(m_lock);
        const auto found = m_files.find(path);
        return found != m_files.end() ? found->second : "(none)";
    }
    int attempts()
    {
        std::lock_guard lock(m_lock);
        return m_attempts;
    }

private:
    std::mutex m_lock;
    bool m_full = true;
    int m_attempts = 0;
    std::map<std::string, std::string> m_files;
};

// Waits, bounded, for the writer to have no failed write left.
bool waitForNoFailures(const SaveWriter& writer)
{
    for (int i = 0; i < 1000 && writer.failedWrites() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return writer.failedWrites() == 0;
}

TEST(SaveWriterTest, AFailedWriteIsTriedAgainUntilTheDiskTakesIt)
{
    FlakyDisk disk;
    SaveWriter writer(disk.function(), std::chrono::milliseconds(5));
    testing::internal::CaptureStdout();
    writer.write("a.xml", "a1");
    writer.flush();
    // Still failing: tried again and again, logged once.
    while (disk.attempts() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string pending;
    EXPECT_TRUE(writer.pending("a.xml", pending));
    EXPECT_EQ(pending, "a1");
    disk.setFull(false);
    ASSERT_TRUE(waitForNoFailures(writer));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(disk.file("a.xml"), "a1");
    EXPECT_FALSE(writer.pending("a.xml", pending));
    std::size_t errors = 0;
    for (std::size_t at = log.find("could not be written"); at != std::string::npos;
         at = log.find("could not be written", at + 1))
        ++errors;
    EXPECT_EQ(errors, 1u) << log;
}

TEST(SaveWriterTest, ANewerWriteReplacesTheOneWaitingToBeTriedAgain)
{
    FlakyDisk disk;
    SaveWriter writer(disk.function(), std::chrono::hours(1));
    writer.write("a.xml", "a1");
    writer.flush();
    ASSERT_EQ(writer.failedWrites(), 1u);
    disk.setFull(false);
    writer.write("a.xml", "a2");
    writer.flush();
    EXPECT_EQ(writer.failedWrites(), 0u);
    EXPECT_EQ(disk.file("a.xml"), "a2");
    std::string pending;
    EXPECT_FALSE(writer.pending("a.xml", pending));
}

TEST(SaveWriterTest, GoingAwayTriesTheFailedWritesOnceMore)
{
    FlakyDisk disk;
    {
        SaveWriter writer(disk.function(), std::chrono::hours(1));
        writer.write("a.xml", "a1");
        writer.flush();
        ASSERT_EQ(writer.failedWrites(), 1u);
        disk.setFull(false);
    }
    EXPECT_EQ(disk.file("a.xml"), "a1");
}

TEST(SaveWriterTest, GoingAwayWritesWhatIsQueued)
{
    RecordingDisk disk;
    {
        SaveWriter writer(disk.function());
        disk.close();
        writer.write("a.xml", "a1");
        disk.waitForWrites(1);
        writer.write("b.xml", "b1");
        writer.write("c.xml", "c1");
        disk.open();
    }
    EXPECT_EQ(disk.writes(), (Writes{{"a.xml", "a1"}, {"b.xml", "b1"}, {"c.xml", "c1"}}));
}

// Writes and reads race the writer thread freely: each file ends with its latest data,
// and a reader never sees older data than the last it saw.
TEST(SaveWriterTest, ManyWritesEndWithTheLatestOfEachFile)
{
    std::mutex diskLock;
    std::map<std::string, std::string> disk;
    SaveWriter writer([&](const std::string& path, const std::string& data) {
        std::lock_guard lock(diskLock);
        disk[path] = data;
        return true;
    });
    const int kFiles = 4;
    const int kRounds = 2000;
    for (int i = 0; i < kRounds; ++i) {
        const std::string path = "f" + std::to_string(i % kFiles);
        writer.write(path, std::to_string(i));
        std::string seen;
        if (writer.pending(path, seen)) {
            EXPECT_EQ(seen, std::to_string(i));
        }
    }
    writer.flush();
    std::lock_guard lock(diskLock);
    for (int f = 0; f < kFiles; ++f)
        EXPECT_EQ(disk["f" + std::to_string(f)], std::to_string(kRounds - kFiles + f));
}

// ---- through the host device

class HostDeviceWritesLater : public ::testing::Test {
protected:
    HostDeviceWritesLater() : device({testsupport::resourcesDir().string(), documents.str(), cache.str()}) { }
    std::string onDisk(const std::string& path)
    {
        std::string text;
        return host::readWholeFile(path, text) ? text : std::string("(none)");
    }
    // Many large saves over a few files keep the writer busy for a while.
    void queueSaves(const std::string& last)
    {
        const std::string filler(256 * 1024, 'x');
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(device.writeFileLater(path("other" + std::to_string(i % 3) + ".xml"), filler));
        ASSERT_TRUE(device.writeFileLater(path("game.xml"), last));
    }
    std::string path(const std::string& name) const { return documents.str() + "/" + name; }

    TempDir documents;
    TempDir cache;
    HostDevice device;
};

TEST_F(HostDeviceWritesLater, ReadsSeeTheLatestDataAndFlushPutsItOnDisk)
{
    queueSaves("<Save>1</Save>");
    ASSERT_TRUE(device.writeFileLater(path("game.xml"), "<Save>2</Save>"));
    std::string text;
    ASSERT_TRUE(device.readFile(path("game.xml"), text));
    EXPECT_EQ(text, "<Save>2</Save>");
    EXPECT_TRUE(device.fileExists(path("game.xml")));
    device.flushWrites();
    EXPECT_EQ(onDisk(path("game.xml")), "<Save>2</Save>");
}

TEST_F(HostDeviceWritesLater, AFailedWriteIsReadBackAndLandsOnceTheFolderIsThere)
{
    // The folder is missing: the write fails, yet reads see it until the retry puts it down.
    const std::string file = documents.str() + "/later/game.xml";
    testing::internal::CaptureStdout();
    ASSERT_TRUE(device.writeFileLater(file, "<Save>kept</Save>"));
    device.flushWrites();
    std::string text;
    ASSERT_TRUE(device.readFile(file, text));
    EXPECT_EQ(text, "<Save>kept</Save>");
    EXPECT_TRUE(device.fileExists(file));
    EXPECT_EQ(onDisk(file), "(none)");
    ASSERT_TRUE(std::filesystem::create_directory(documents.str() + "/later"));
    for (int i = 0; i < 500 && onDisk(file) == "(none)"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(onDisk(file), "<Save>kept</Save>") << log;
}

TEST_F(HostDeviceWritesLater, AWriteNowIsNotOverwrittenByAnOlderQueuedOne)
{
    queueSaves("<Save>queued</Save>");
    ASSERT_TRUE(device.writeFile(path("game.xml"), "<Save>now</Save>"));
    device.flushWrites();
    EXPECT_EQ(onDisk(path("game.xml")), "<Save>now</Save>");
}

TEST_F(HostDeviceWritesLater, RemovingAQueuedFileLeavesNothing)
{
    queueSaves("<Save>1</Save>");
    EXPECT_TRUE(device.removeFile(path("game.xml")));
    device.flushWrites();
    EXPECT_FALSE(device.fileExists(path("game.xml")));
    EXPECT_EQ(onDisk(path("game.xml")), "(none)");
}

// A queued write of either file lands before the move, never over its result.
TEST_F(HostDeviceWritesLater, RenameMovesTheFileOverTheTargetAfterQueuedWrites)
{
    const std::string from = path("store.xml");
    const std::string to = path("store.xml.broken");
    testsupport::writeFileBytes(to, "old copy");
    queueSaves("<Save>1</Save>");
    ASSERT_TRUE(device.writeFileLater(from, "queued"));
    EXPECT_TRUE(device.renameFile(from, to));
    device.flushWrites();
    EXPECT_EQ(onDisk(from), "(none)");
    EXPECT_EQ(onDisk(to), "queued");

    ASSERT_TRUE(device.writeFileLater(to, "queued again"));
    testsupport::writeFileBytes(from, "on disk");
    EXPECT_TRUE(device.renameFile(from, to));
    device.flushWrites();
    EXPECT_EQ(onDisk(to), "on disk");

    EXPECT_FALSE(device.renameFile(from, to)); // nothing there any more
    EXPECT_EQ(onDisk(to), "on disk");
    EXPECT_FALSE(device.renameFile(to, path("no/such/folder/file")));
    EXPECT_FALSE(device.renameFile("", to));
}

struct LeavingCase {
    const char* what;
    SDL_Event event;
};

SDL_Event windowEvent(Uint8 kind)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return event;
}

SDL_Event plainEvent(Uint32 type)
{
    SDL_Event event{};
    event.type = type;
    return event;
}

TEST_F(HostDeviceWritesLater, LeavingTheGameFlushesTheWrites)
{
    const LeavingCase cases[] = {
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
        {"quit", plainEvent(SDL_QUIT)},
        {"background", plainEvent(SDL_APP_WILLENTERBACKGROUND)},
        {"terminating", plainEvent(SDL_APP_TERMINATING)},
    };
    for (const LeavingCase& leaving : cases) {
        const std::string save = std::string("<Save>") + leaving.what + "</Save>";
        queueSaves(save);
        SDL_Event event = leaving.event;
        SDL_PushEvent(&event); // the device watches the events as they come in
        EXPECT_EQ(onDisk(path("game.xml")), save) << leaving.what;
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Regression: the first write added SDL's event watch while holding the writer lock, and SDL
// calls the watch with its own lock held, the watch then taking the writer lock: the two
// locks in both orders, which ThreadSanitizer reports. SDL's events are set up here, as in
// the windowed game, so that its lock exists.
TEST(HostDeviceEventWatch, IsAddedOutsideTheWriterLock)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        TempDir documents;
        TempDir cache;
        HostDevice device({testsupport::resourcesDir().string(), documents.str(), cache.str()});
        const std::string file = documents.str() + "/game.xml";
        ASSERT_TRUE(device.writeFileLater(file, "<Save>first</Save>"));
        SDL_Event event = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        SDL_PushEvent(&event);
        std::string text;
        ASSERT_TRUE(host::readWholeFile(file, text));
        EXPECT_EQ(text, "<Save>first</Save>");
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(HostDeviceWritesLater, ExitFlushesTheWrites)
{
    int exitCode = -1;
    std::string atExit;
    device.setExitHandler([&](int code) {
        exitCode = code;
        atExit = onDisk(path("game.xml"));
    });
    queueSaves("<Save>last</Save>");
    device.exitApplication(3);
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(atExit, "<Save>last</Save>");
}

// ---- groups and the fate of a write

std::string onDiskText(const std::string& path)
{
    std::string text;
    return host::readWholeFile(path, text) ? text : std::string("(none)");
}

// Records group writes as one entry each; fails while full.
class GroupDisk {
public:
    SaveWriter::WriteFunction single()
    {
        return [this](const std::string& path, const std::string& data) {
            return group()({{path, std::make_shared<const std::string>(data)}});
        };
    }
    SaveWriter::GroupWriteFunction group()
    {
        return [this](const std::vector<SaveWriter::File>& files) {
            std::lock_guard lock(m_lock);
            Writes batch;
            for (const SaveWriter::File& file : files)
                batch.emplace_back(file.path, *file.data);
            std::sort(batch.begin(), batch.end());
            m_batches.push_back(batch);
            if (m_full)
                return false;
            for (const auto& [path, data] : batch)
                m_files[path] = data;
            return true;
        };
    }
    void setFull(bool full)
    {
        std::lock_guard lock(m_lock);
        m_full = full;
    }
    std::vector<Writes> batches()
    {
        std::lock_guard lock(m_lock);
        return m_batches;
    }
    std::string file(const std::string& path)
    {
        std::lock_guard lock(m_lock);
        const auto found = m_files.find(path);
        return found != m_files.end() ? found->second : "(none)";
    }

private:
    std::mutex m_lock;
    bool m_full = false;
    std::vector<Writes> m_batches;
    std::map<std::string, std::string> m_files;
};

TEST(SaveWriterGroups, WritesHeldTogetherLandInOneWrite)
{
    GroupDisk disk;
    SaveWriter writer(disk.single(), std::chrono::hours(1), disk.group());
    writer.hold();
    writer.write("game.xml", "g1");
    writer.hold(); // nested: the outer release lets the group go
    writer.write("opened.xml", "o1");
    writer.release();
    writer.write("config.txt", "c1");
    std::string pending;
    ASSERT_TRUE(writer.pending("opened.xml", pending));
    EXPECT_EQ(pending, "o1");
    EXPECT_EQ(writer.fate("game.xml"), SaveWriter::Fate::Waiting);
    writer.release();
    writer.flush();
    EXPECT_EQ(disk.batches(), (std::vector<Writes>{{{"config.txt", "c1"}, {"game.xml", "g1"}, {"opened.xml", "o1"}}}));
    EXPECT_EQ(writer.fate("game.xml"), SaveWriter::Fate::Landed);
}

// Regression: with the disk full, the smaller of two saves of one step could land while the
// larger failed, so the files disagreed after a restart.
TEST(SaveWriterGroups, AFailedGroupLandsWholeWithTheNewerDataOfItsFiles)
{
    GroupDisk disk;
    SaveWriter writer(disk.single(), std::chrono::hours(1), disk.group());
    std::vector<std::pair<std::string, bool>> told;
    writer.setFateListener([&](const std::string& path, bool landed) { told.emplace_back(path, landed); });
    disk.setFull(true);
    writer.hold();
    writer.write("game.xml", "g1");
    writer.write("opened.xml", "o1");
    writer.release();
    writer.flush();
    EXPECT_EQ(disk.file("game.xml"), "(none)");
    EXPECT_EQ(disk.file("opened.xml"), "(none)");
    EXPECT_EQ(writer.fate("game.xml"), SaveWriter::Fate::Failed);
    EXPECT_EQ(writer.fate("opened.xml"), SaveWriter::Fate::Failed);
    EXPECT_EQ(writer.failedWrites(), 1u);

    // A newer write of one file takes the failed group with it: the other file never lands alone.
    disk.setFull(false);
    writer.write("game.xml", "g2");
    writer.flush();
    EXPECT_EQ(disk.batches().back(), (Writes{{"game.xml", "g2"}, {"opened.xml", "o1"}}));
    EXPECT_EQ(disk.file("game.xml"), "g2");
    EXPECT_EQ(disk.file("opened.xml"), "o1");
    EXPECT_EQ(writer.fate("opened.xml"), SaveWriter::Fate::Landed);
    EXPECT_EQ(writer.failedWrites(), 0u);
    using Told = std::vector<std::pair<std::string, bool>>;
    // The files the failed group brought along come first, as they were asked first.
    EXPECT_EQ(told, (Told{{"game.xml", false}, {"opened.xml", false}, {"opened.xml", true}, {"game.xml", true}}));
}

TEST(SaveWriterGroups, AFailureIsToldOnceAndTheLandingWhenTheRetryTakes)
{
    FlakyDisk disk;
    SaveWriter writer(disk.function(), std::chrono::milliseconds(5));
    std::mutex lock;
    std::vector<bool> told;
    writer.setFateListener([&](const std::string&, bool landed) {
        std::lock_guard guard(lock);
        told.push_back(landed);
    });
    writer.write("a.xml", "a1");
    writer.flush();
    EXPECT_EQ(writer.fate("a.xml"), SaveWriter::Fate::Failed);
    while (disk.attempts() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    disk.setFull(false);
    ASSERT_TRUE(waitForNoFailures(writer));
    EXPECT_EQ(writer.fate("a.xml"), SaveWriter::Fate::Landed);
    std::lock_guard guard(lock);
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

// A caller that never lets its group go does not keep the saves from the disk for long.
TEST(SaveWriterGroups, AGroupHeldTooLongIsWrittenAsItStands)
{
    GroupDisk disk;
    SaveWriter writer(disk.single(), std::chrono::hours(1), disk.group(), std::chrono::milliseconds(20));
    writer.hold();
    writer.write("game.xml", "g1");
    writer.write("opened.xml", "o1");
    for (int i = 0; i < 500 && writer.fate("game.xml") != SaveWriter::Fate::Landed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(disk.batches(), (std::vector<Writes>{{{"game.xml", "g1"}, {"opened.xml", "o1"}}}));
    // Still held: the next writes form a group of their own.
    writer.write("game.xml", "g2");
    writer.release();
    writer.flush();
    EXPECT_EQ(disk.file("game.xml"), "g2");
}

// Regression: the hold was timed in real time while a headless run's clock is its frames, so
// on a busy machine a group that the game lets go after two seconds of its clock was written
// early, with a warning in the log, and the run logged what a quick one did not. Real time
// passes here while the game's clock stands, then the clock moves; the cases differ in who
// lets the group go once it is due.
TEST(SaveWriterGroups, AHeldGroupIsTimedOnTheGamesClockNotInRealTime)
{
    constexpr std::chrono::milliseconds kHold{30};
    const struct {
        const char* name;
        std::int64_t advance; // the game's clock moves on this far after the real wait
        bool callerReleases;  // the caller lets go right after
        bool overdue;
    } cases[] = {
        {"let go in time by the caller", kHold.count() - 1, true, false},
        {"due: let go by the writer", kHold.count(), false, true},
        {"due: the caller is first or second, it is told once", kHold.count() + 500, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        GroupDisk disk;
        testing::internal::CaptureStdout();
        {
            SaveWriter writer(disk.single(), std::chrono::hours(1), disk.group(), kHold);
            writer.hold();
            writer.write("game.xml", "g1");
            writer.write("opened.xml", "o1");
            // Many holds' worth of real time: a slow frame, or a busy machine.
            std::this_thread::sleep_for(kHold * 10);
            EXPECT_TRUE(disk.batches().empty());
            EXPECT_EQ(writer.fate("game.xml"), SaveWriter::Fate::Waiting);

            clock.advance(c.advance);
            if (c.callerReleases)
                writer.release();
            for (int i = 0; i < 1000 && writer.fate("game.xml") != SaveWriter::Fate::Landed; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(disk.batches(), (std::vector<Writes>{{{"game.xml", "g1"}, {"opened.xml", "o1"}}}));
            if (!c.callerReleases)
                writer.release();
        }
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find("A group of saves was held") != std::string::npos, c.overdue) << log;
        EXPECT_EQ(log.find("A group of saves was held"), log.rfind("A group of saves was held")) << log;
    }
}

// A real full file system: a small tmpfs (mounting needs root; skipped otherwise).
class FullTmpfs : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_mount = m_root.path() / "docs";
        std::filesystem::create_directory(m_mount);
        if (::mount("tmpfs", m_mount.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        m_mounted = true;
    }
    void TearDown() override
    {
        if (m_mounted)
            ::umount2(m_mount.c_str(), MNT_DETACH);
    }
    std::string path(const std::string& name) const { return (m_mount / name).string(); }
    // Fills the file system up to about `room` bytes free.
    void fill(std::size_t room)
    {
        struct statvfs info { };
        ASSERT_EQ(::statvfs(m_mount.c_str(), &info), 0);
        const std::size_t free = info.f_bavail * info.f_frsize;
        ASSERT_GT(free, room);
        ASSERT_TRUE(host::writeFileAtomically(path("filler"), std::string(free - room, 'f')));
    }

    TempDir m_root;
    TempDir m_cache;
    std::filesystem::path m_mount;
    bool m_mounted = false;
};

TEST_F(FullTmpfs, TheFilesOfOneStepLandTogetherOrNotAtAllAndTheFateIsTold)
{
    HostDevice device({testsupport::resourcesDir().string(), m_mount.string() + "/", m_cache.str() + "/"});
    std::vector<std::pair<std::string, bool>> told;
    device.setWriteFateCallback([&](const std::string& path, bool landed) { told.emplace_back(path, landed); });
    ASSERT_TRUE(device.writeFile(path("game.xml"), "<Save>old</Save>"));
    ASSERT_TRUE(device.writeFile(path("opened.xml"), "<Elements>old</Elements>"));
    fill(8 * 1024);

    // The small file would fit; the large one does not: neither replaces its old file.
    device.beginWriteGroup();
    ASSERT_TRUE(device.writeFileLater(path("game.xml"), "<Save>new</Save>"));
    ASSERT_TRUE(device.writeFileLater(path("opened.xml"), std::string(32 * 1024, 'e')));
    device.endWriteGroup();
    device.flushWrites();
    EXPECT_EQ(onDiskText(path("game.xml")), "<Save>old</Save>");
    EXPECT_EQ(onDiskText(path("opened.xml")), "<Elements>old</Elements>");
    EXPECT_EQ(device.writeFate(path("game.xml")), Device::WriteFate::Failed);
    EXPECT_EQ(device.writeFate(path("opened.xml")), Device::WriteFate::Failed);
    for (const auto& entry : std::filesystem::directory_iterator(m_mount))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
    device.processEvents();
    using Told = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(told, (Told{{path("game.xml"), false}, {path("opened.xml"), false}}));

    // Room again: the writer's retry puts both down.
    ASSERT_TRUE(std::filesystem::remove(path("filler")));
    for (int i = 0; i < 500 && device.writeFate(path("opened.xml")) != Device::WriteFate::Landed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(onDiskText(path("game.xml")), "<Save>new</Save>");
    EXPECT_TRUE(onDiskText(path("opened.xml")) == std::string(32 * 1024, 'e')) << "opened.xml did not land";
    device.processEvents();
    EXPECT_EQ(told, (Told{{path("game.xml"), false},
                          {path("opened.xml"), false},
                          {path("game.xml"), true},
                          {path("opened.xml"), true}}));
}

} // namespace
