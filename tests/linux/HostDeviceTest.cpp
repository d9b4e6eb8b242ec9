/*
 * Checks the Linux device against real temporary folders: atomic file writes, the hold on
 * documents writes during a start, the stored identifier, folder permissions, and answers drawn
 * from the bundle, the locale and the time zone. The fixture gives a test its own documents and
 * cache folders, and devices built one after another in the same test share them, which is how a
 * second run of the game is played out. Results are read in two ways: through the device, whose
 * reads include writes still held in memory, and through plain file reads, which show what is on
 * disk. Tests whose code looks up the global device install one and put nullptr back afterwards,
 * so that the next test starts without it.
 */
#include "linux/HostDevice.h"

#include "core/config/Config.h"
#include "core/device/XmlSaveFile.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "core/text/OfUtils.h"
#include "core/time/Clock.h"
#include "linux/AtomicFile.h"
#include "support/DeviceQueries.h"
#include "support/FakeDeviceServices.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using host::HostDevice;
using testsupport::readFileBytes;
using testsupport::TempDir;
using testsupport::writeFileBytes;

// Collects the names of the statistics sent while it is alive. The sender field of these events
// carries the statistic's name as C text, not a pointer to an object, hence the cast.
class StatRecorder : public EventListener {
public:
    StatRecorder() { listen(kEventCommonSendStatCstring); }
    bool processEvent(Event* event) override
    {
        names.push_back(static_cast<const char*>(event->sender));
        return false;
    }
    std::vector<std::string> names;
};

class HostDeviceTest : public ::testing::Test {
protected:
    // The order is resources, documents, cache. Resources default to the real ones of the tests;
    // BundleTest passes a folder of its own instead.
    HostDevice::Folders folders(const std::string& resources = testsupport::resourcesDir().string())
    {
        return {resources, m_documents.str(), m_cache.str()};
    }
    // Ends in "/" because the tests glue file names straight onto it, and because a listing needs
    // the slash to recognise folders.
    std::string documents() const { return m_documents.str() + "/"; }

    // googletest builds a new fixture object for each test, so no files pass from one test to the
    // next. Within a test the folders outlive the devices, which are locals of the test body.
    TempDir m_documents;
    TempDir m_cache;
};

TEST_F(HostDeviceTest, ReadBackGivesTheExactBytes)
{
    HostDevice device(folders());
    // The length must be given: built from the literal alone, the string would end at the first
    // zero byte and hold just "a". The 7 bytes are a, 0, b, 0, 0xff, carriage return and line
    // feed.
    const std::string withZeros("a\0b\0\xff\r\n", 7);
    const struct {
        const char* name;
        std::string content;
    } cases[] = {{"zeros.bin", withZeros}, {"empty.txt", ""}, {"text.xml", "<a/>\n"}};
    for (const auto& c : cases) {
        const std::string path = documents() + c.name;
        ASSERT_TRUE(device.writeFile(path, c.content)) << c.name;
        // Filled beforehand so that a read which appends, or leaves the text alone for an empty
        // file, fails the comparison.
        std::string read = "stale";
        ASSERT_TRUE(device.readFile(path, read)) << c.name;
        EXPECT_EQ(read, c.content) << c.name;
        EXPECT_EQ(read.size(), c.content.size()) << c.name;
    }
}

TEST_F(HostDeviceTest, UnreadablePathsGiveFalseAndAnEmptyText)
{
    HostDevice device(folders());
    fs::create_directories(documents() + "folder");
    // Four ways to be unreadable: no such file, a folder instead of a file, an empty path, and a
    // parent folder that does not exist.
    for (const std::string& path :
         {documents() + "missing.txt", documents() + "folder", std::string(), documents() + "no/such/folder/file"}) {
        // A caller that ignores the result must not go on with the text of an earlier read, so
        // failure has to clear it.
        std::string out = "previous content";
        EXPECT_FALSE(device.readFile(path, out)) << path;
        EXPECT_TRUE(out.empty()) << path;
    }
}

TEST_F(HostDeviceTest, FailedWriteKeepsTheOldContentAndLeavesNoTemporaryFile)
{
    HostDevice device(folders());
    // A folder where the file should go: the rename must fail.
    fs::create_directories(documents() + "save.xml/inner");
    EXPECT_FALSE(device.writeFile(documents() + "save.xml", "new"));
    EXPECT_TRUE(fs::is_directory(documents() + "save.xml/inner"));
    // Fails at an earlier step than the case above: with no parent folder, there is nowhere to
    // create even the temporary file.
    EXPECT_FALSE(device.writeFile(documents() + "missing/folder/save.xml", "new"));
    // Temporary files are made beside their target with ".tmp." in the name, so one left behind by
    // the failed rename would show up in this folder.
    for (const auto& entry : fs::directory_iterator(documents()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
}

TEST_F(HostDeviceTest, WriteReplacesTheWholeFile)
{
    HostDevice device(folders());
    const std::string path = documents() + "save.json";
    // The long content goes first: a write over the old bytes without truncation would leave 995
    // of the 1000 x after "short".
    ASSERT_TRUE(device.writeFile(path, std::string(1000, 'x')));
    ASSERT_TRUE(device.writeFile(path, "short"));
    EXPECT_EQ(readFileBytes(path), "short");
}

// A writer killed half way through a large file must leave the old file as it was.
TEST_F(HostDeviceTest, KilledWriterLeavesTheOldContentIntact)
{
    const std::string path = documents() + "game.xml";
    const std::string old = "<game version=\"1\">old content</game>\n";
    writeFileBytes(path, old);
    // 256u << 20 is 268435456 bytes, 256 MiB. The size keeps the child busy long enough for the
    // parent to catch it with the temporary file partly filled.
    const std::string large(256u << 20, 'N');

    bool killedMidway = false;
    // The kill can come too late, after the rename, or the child can finish unseen. Such an
    // attempt proves nothing, so the old content is put back and the race is run again, up to five
    // times.
    for (int attempt = 0; attempt < 5 && !killedMidway; ++attempt) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child does the write and nothing else. It leaves through _exit so that the exit
            // handlers and buffered output it copied from the test process do not run a second
            // time.
            const bool ok = host::writeFileAtomically(path, large);
            ::_exit(ok ? 0 : 1);
        }
        // Wait until the temporary file is being filled, then kill the writer.
        bool exited = false;
        while (!killedMidway && !exited) {
            for (const auto& entry : fs::directory_iterator(documents())) {
                // The temporary file can be renamed away between the listing and the size query.
                // The overload with an error code keeps that from throwing, but it then returns
                // the largest possible value, which is above 0, so the error must be tested as
                // well.
                std::error_code error;
                if (entry.path().filename().string().find("game.xml.tmp.") != std::string::npos &&
                    fs::file_size(entry.path(), error) > 0 && !error) {
                    ::kill(child, SIGKILL);
                    // Set as soon as the signal is sent, and provisional until the file has been
                    // looked at: the rename may have been quicker.
                    killedMidway = true;
                    break;
                }
            }
            int status = 0;
            // WNOHANG makes this a poll, so the loop goes back to watching the folder. If the
            // child has ended by itself it is reaped here, which is why the branch for that case
            // below does not wait again.
            if (!killedMidway && ::waitpid(child, &status, WNOHANG) == child)
                exited = true;
        }
        if (killedMidway) {
            int status = 0;
            // SIGKILL takes effect some time after kill returns. Once the child is reaped it can
            // change nothing more, so the file read next is in its final state.
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // Killed before the rename: nothing changed. (Killed after it: the file is whole.)
            const std::string now = readFileBytes(path);
            EXPECT_TRUE(now == old || now == large) << "torn file of " << now.size() << " bytes";
            // Old content proves that the kill came before the rename. Leaving the loop here keeps
            // killedMidway true for the check after it and leaves the torn temporary file for the
            // device built below to clear.
            if (now == old)
                break;
            // The rename won: the new file is whole, which is correct but not the case wanted.
            // Clearing the flag lets the loop try again.
            killedMidway = false;
            writeFileBytes(path, old);
        } else {
            writeFileBytes(path, old);
        }
    }
    ASSERT_TRUE(killedMidway) << "the writer was never caught before its rename";
    // The next start reads the old content and clears the torn temporary file.
    HostDevice device(folders());
    // The device was built after the kill, so this stands for the next run of the game, working on
    // what the dead writer left.
    std::string read;
    ASSERT_TRUE(device.readFile(path, read));
    EXPECT_EQ(read, old);
    for (const auto& entry : fs::directory_iterator(documents()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
}

TEST_F(HostDeviceTest, ConfigurationWritesKeepABackupOfThePreviousContent)
{
    HostDevice device(folders());
    StatRecorder stats;
    const std::string config = documents() + "config.txt";
    const std::string backup = documents() + "config_bk.txt";

    ASSERT_TRUE(device.writeFile(config, "a 1\n"));
    EXPECT_FALSE(fs::exists(backup)); // first write: nothing to keep
    // The backup is one generation deep: writing "a 2" moves "a 1" to config_bk.txt, and writing
    // "a 3" then replaces it with "a 2".
    ASSERT_TRUE(device.writeFile(config, "a 2\n"));
    EXPECT_EQ(readFileBytes(backup), "a 1\n");
    ASSERT_TRUE(device.writeFile(config, "a 3\n"));
    EXPECT_EQ(readFileBytes(backup), "a 2\n");
    // Statistics are for failures; three writes that went well send none.
    EXPECT_TRUE(stats.names.empty());

    // A longer name that holds "/config.txt" takes the same path.
    const std::string older = documents() + "config.txt.old";
    // There is no config.txt.old yet, so this write has nothing to keep. The next one puts "x"
    // into the same config_bk.txt, over the "a 2" kept for config.txt.
    ASSERT_TRUE(device.writeFile(older, "x\n"));
    ASSERT_TRUE(device.writeFile(older, "y\n"));
    EXPECT_EQ(readFileBytes(backup), "x\n");
}

// Listens to the statistics of configuration writes and, as a statistics sender would,
// reads the configuration store from another thread while the event is handled.
class ConfigStatListener : public EventListener {
public:
    explicit ConfigStatListener(Config& config) : m_config(config) { listen(kEventCommonSendStatCstring); }
    bool processEvent(Event* event) override
    {
        const char* text = event->paramAs<char>();
        stats.emplace_back(static_cast<const char*>(event->sender), text ? text : "<none>");
        // std::launch::async is needed to get a real second thread. With a deferred launch the
        // read would wait for get(), and wait_for would report deferred instead of a timeout, so a
        // held lock would go unnoticed.
        auto read = std::async(std::launch::async, [this] { return m_config.getString("k"); });
        if (read.wait_for(std::chrono::seconds(2)) == std::future_status::timeout)
            ++blockedReads;
        // Collected after the save: waiting here would hang while the store stays locked.
        pending.push_back(std::move(read));
        return false;
    }

    std::vector<std::pair<std::string, std::string>> stats;
    // Counts reads that had no answer within two seconds. A read of one string from memory takes
    // far less, so a timeout means that the store was locked during the event.
    int blockedReads = 0;
    // Kept as a member because the destructor of a future from std::async waits for its task:
    // letting it go at the end of the handler would block just as get() would.
    std::vector<std::future<std::string>> pending;

private:
    // The store must outlive this listener and its pending reads. The test declares the store
    // first, so it is destroyed last.
    Config& m_config;
};

// Fault guarded: Config::save held the store's lock while the device wrote the file and
// sent these statistics synchronously, so a listener that read Config hung for ever (seen
// with a per-user path in a missing folder). The file is written by the save writer now; its
// statistics go out from the main thread's event pump.
TEST_F(HostDeviceTest, ConfigurationWriteFailuresAreReportedWithoutHoldingTheStore)
{
    const std::string config = documents() + "config.txt";
    const std::string missing = documents() + "no/such/folder/config.txt";
    // One save and what it should lead to: prepare sets the disk up beforehand, onDisk tells
    // whether the file exists afterwards, and expected lists the statistics in the order they are
    // sent.
    struct Case {
        const char* name;
        std::string path;
        std::function<void()> prepare;
        bool onDisk;
        std::vector<std::pair<std::string, std::string>> expected; // name, text prefix
    };
    // The cases share one documents folder and depend on their order. The first finds no
    // config.txt and so makes no backup; the last puts a folder where the backup belongs, which
    // would get in the way of a case after it.
    const Case cases[] = {
        {"first write", config, [] {}, true, {}},
        {"per-user path in a missing folder",
         missing,
         [] {},
         false,
         {{"ios_stat_config_fail_2", "cannot open: No such file or directory"}, {"ios_stat_config_fail_3", "0_vs_4"}}},
        {"backup cannot be made",
         config,
         [this, config] {
             // A backup is tried when there is an old file to keep, so one is written first. The
             // folder at the backup's name is not empty, so a rename onto it must fail; the new
             // configuration is still expected on disk.
             writeFileBytes(config, "k old\n");
             fs::create_directories(documents() + "config_bk.txt/inner");
         },
         true,
         {{"ios_stat_config_fail_1", "cannot replace the file: "}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is not handed a device, so the one under test has to be the global one.
        Device::setInstance(std::make_unique<HostDevice>(folders()));
        c.prepare();
        Config store;
        store.setUserFileName(c.path);
        store.setString("k", "v");
        ConfigStatListener listener(store);
        EXPECT_TRUE(store.save()); // taken by the writer, whatever the disk says later
        // The order matters: the flush waits until the writer has tried the file, and the event
        // pump on the next line then delivers the statistics that the attempt left. Pumping first
        // could find nothing to send.
        Device::instance()->flushWrites();
        static_cast<HostDevice*>(Device::instance())->processEvents();
        EXPECT_EQ(fs::exists(c.path), c.onDisk);
        // The save is over, so waiting is harmless now. The reads must give the value that was
        // set, even where the file could not be written.
        for (auto& read : listener.pending)
            EXPECT_EQ(read.get(), "v");
        EXPECT_EQ(listener.blockedReads, 0);
        // An assertion and not an expectation, because the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ(listener.stats.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(listener.stats[i].first, c.expected[i].first);
            EXPECT_TRUE(listener.stats[i].second.starts_with(c.expected[i].second)) << listener.stats[i].second;
        }
        Device::setInstance(nullptr);
    }
}

TEST_F(HostDeviceTest, RemoveFileAndDirectory)
{
    HostDevice device(folders());
    const std::string file = documents() + "a.txt";
    writeFileBytes(file, "1");
    fs::create_directories(documents() + "dir/sub");
    writeFileBytes(documents() + "dir/sub/b.txt", "2");

    EXPECT_TRUE(device.fileExists(file));
    EXPECT_TRUE(device.removeFile(file));
    EXPECT_FALSE(device.fileExists(file));
    EXPECT_FALSE(device.removeFile(file));                // nothing there any more
    EXPECT_FALSE(device.removeFile(documents() + "dir")); // a folder is no file
    // The folder still holds sub/b.txt, so this shows that the whole tree goes, where a plain
    // rmdir would refuse a folder with content.
    EXPECT_TRUE(device.removeDirectory(documents() + "dir"));
    EXPECT_FALSE(device.fileExists(documents() + "dir"));
    EXPECT_FALSE(device.removeDirectory(documents() + "dir"));
}

TEST_F(HostDeviceTest, ListingAppendsEntriesWithFolderFlags)
{
    HostDevice device(folders());
    writeFileBytes(documents() + "one.xml", "1");
    fs::create_directories(documents() + "sub");

    // The initialiser order is folder, name, folder flag. This entry must still come first after
    // the listing, which shows that entries are added behind what the caller already has.
    std::vector<Device::DirectoryEntry> entries{{"earlier", "kept", 0}};
    ASSERT_TRUE(device.listDirectory(documents(), entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "kept");
    // The order in which a file system lists its entries is not fixed. Sorting starts at the
    // second element so that the kept entry stays in front.
    std::sort(entries.begin() + 1, entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
    EXPECT_EQ(entries[1].name, "one.xml");
    EXPECT_EQ(entries[1].isFolder, 0);
    EXPECT_EQ(entries[1].folder, documents());
    EXPECT_EQ(entries[2].name, "sub");
    EXPECT_EQ(entries[2].isFolder, 1);

    // Without the trailing "/" the names still come, but the glued path is no folder.
    std::vector<Device::DirectoryEntry> glued;
    // Here an entry's path is the folder and name run together: "sub" in a folder "/x/docs" is
    // looked up as "/x/docssub", which does not exist, so its flag is 0.
    ASSERT_TRUE(device.listDirectory(m_documents.str(), glued));
    ASSERT_EQ(glued.size(), 2u);
    for (const auto& entry : glued)
        EXPECT_EQ(entry.isFolder, 0) << entry.name;

    std::vector<Device::DirectoryEntry> none;
    EXPECT_FALSE(device.listDirectory(documents() + "missing/", none));
    EXPECT_TRUE(none.empty());
}

// A start stopped by a damaged game file rewrote the settings and saves it had asked to write
// before the damage showed. The start's documents steps wait in memory, seen by reads: kept,
// they land as asked; dropped, the files stay as they were and later steps are dropped too;
// a run that ends with no verdict writes them. Copies kept aside, moves of files with nothing
// held and the cache are done at once.
TEST_F(HostDeviceTest, StartupWritesWaitForTheStartsVerdict)
{
    enum class Verdict { Keep, Drop, Exit };
    struct Case {
        const char* name;
        Verdict verdict;
    };
    const Case cases[] = {{"kept", Verdict::Keep}, {"dropped", Verdict::Drop}, {"no verdict", Verdict::Exit}};
    const std::map<std::string, std::string> old = {{"a.xml", "old a"},
                                                    {"b.txt", "old b"},
                                                    {"c.xml", "old c"},
                                                    {"e.xml", "old e"}};
    // The disk after the held steps have landed: a.xml has the later of its two texts, c.xml is
    // gone, g.xml is new. e.xml has become f.xml, and b.txt.broken holds the old b.txt.
    const std::map<std::string, std::string> kept = {{"a.xml", "new a2"},
                                                     {"b.txt", "new b"},
                                                     {"g.xml", "g"},
                                                     {"f.xml", "old e"},
                                                     {"b.txt.broken", "old b"}};
    // The disk while writes are held, and also after they are dropped. It differs from the
    // starting files by the two steps done at once: the move of e.xml to f.xml and the copy
    // b.txt.broken.
    const std::map<std::string, std::string> dropped = {{"a.xml", "old a"},
                                                        {"b.txt", "old b"},
                                                        {"c.xml", "old c"},
                                                        {"f.xml", "old e"},
                                                        {"b.txt.broken", "old b"}};
    // Reads the folder without going through the device, whose own reads and listings would answer
    // from the held writes.
    auto onDisk = [this] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(m_documents.path()))
            files[entry.path().filename().string()] = readFileBytes(entry.path());
        return files;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_documents.path());
        fs::create_directories(m_documents.path());
        for (const auto& [name, bytes] : old)
            writeFileBytes(documents() + name, bytes);
        // The cache folder lasts across the cases, so the file of the previous case is removed;
        // otherwise the check that it was written at once could pass on the old one.
        const std::string cached = m_cache.str() + "/x.dat";
        fs::remove(cached);
        {
            HostDevice device(folders());
            // Has to come before the first write, since the hold is what keeps the steps below in
            // memory.
            device.holdStartupWrites();
            EXPECT_TRUE(device.writeFileLater(documents() + "a.xml", "new a1"));
            // A second write to a held file replaces the first: reads, and later the disk, show
            // "new a2".
            EXPECT_TRUE(device.writeFileLater(documents() + "a.xml", "new a2"));
            EXPECT_TRUE(device.writeFile(documents() + "b.txt.broken", "old b"));
            EXPECT_TRUE(device.writeFile(documents() + "b.txt", "new b"));
            EXPECT_TRUE(device.removeFile(documents() + "c.xml"));
            // Nothing is held for e.xml, so the move goes straight to disk.
            EXPECT_TRUE(device.renameFile(documents() + "e.xml", documents() + "f.xml"));
            device.beginWriteGroup();
            // A write made inside a group is held like the others; ending the group does not let
            // it out.
            EXPECT_TRUE(device.writeFileLater(documents() + "g.xml", "g"));
            device.endWriteGroup();
            EXPECT_TRUE(device.writeFileLater(cached, "cache"));
            // Does not end the hold. It makes sure that the cache file, which is not held, is on
            // disk before the checks below.
            device.flushWrites();

            std::string text;
            EXPECT_TRUE(device.readFile(documents() + "a.xml", text));
            EXPECT_EQ(text, "new a2");
            EXPECT_FALSE(device.fileExists(documents() + "c.xml"));
            EXPECT_FALSE(device.readFile(documents() + "c.xml", text));
            EXPECT_EQ(device.writeFate(documents() + "g.xml"), Device::WriteFate::Waiting);
            std::vector<Device::DirectoryEntry> entries;
            ASSERT_TRUE(device.listDirectory(documents(), entries));
            std::set<std::string> listed;
            for (const auto& entry : entries)
                listed.insert(entry.name);
            // The listing joins disk and held steps: c.xml is left out though its file is still
            // there, and g.xml is shown though it has no file yet.
            EXPECT_EQ(listed, (std::set<std::string>{"a.xml", "b.txt", "b.txt.broken", "f.xml", "g.xml"}));
            EXPECT_EQ(onDisk(), dropped) << "nothing held lands before the verdict";
            EXPECT_EQ(readFileBytes(cached), "cache");

            if (c.verdict == Verdict::Keep) {
                device.settleStartupWrites(true);
                // The verdict releases the held steps to the writer; the flush waits for them, so
                // the fate and the files can be checked without a race.
                device.flushWrites();
                EXPECT_EQ(device.writeFate(documents() + "g.xml"), Device::WriteFate::Landed);
                EXPECT_EQ(onDisk(), kept);
                // A damage told after the start went on stops nothing that the game writes later.
                device.settleStartupWrites(false);
                EXPECT_TRUE(device.writeFile(documents() + "h.xml", "h"));
                device.flushWrites();
                EXPECT_EQ(readFileBytes(m_documents.path() / "h.xml"), "h");
                fs::remove(m_documents.path() / "h.xml");
            } else if (c.verdict == Verdict::Drop) {
                // The level is set to notice for the message looked for below and put back to
                // warning once the output has been captured.
                ofSetLogLevel(OF_NOTICE);
                testing::internal::CaptureStdout();
                device.settleStartupWrites(false);
                device.settleStartupWrites(true); // too late: the start stopped
                EXPECT_TRUE(device.writeFileLater(documents() + "a.xml", "new a3"));
                EXPECT_TRUE(device.writeFile(documents() + "c.xml", "new c"));
                // Copies kept aside are still written after a drop, because they preserve damaged
                // data and replace nothing.
                EXPECT_TRUE(device.writeFile(documents() + "c.xml.broken", "old c"));
                device.flushWrites();
                const std::string log = testing::internal::GetCapturedStdout();
                ofSetLogLevel(OF_WARNING);
                // The count covers what was still held when the verdict came. The copy
                // b.txt.broken, the move of e.xml and the cache file had already been done and are
                // not part of it.
                EXPECT_NE(log.find("Damaged files: this run writes nothing more in " + documents() +
                                   "; the 4 writes its start held are dropped."),
                          std::string::npos)
                    << log;
                EXPECT_TRUE(device.readFile(documents() + "a.xml", text));
                EXPECT_EQ(text, "new a3") << "the run reads what it asked";
                EXPECT_EQ(device.writeFate(documents() + "a.xml"), Device::WriteFate::Failed)
                    << "nothing counts a dropped write as down";
                std::map<std::string, std::string> withCopy = dropped;
                withCopy["c.xml.broken"] = "old c";
                EXPECT_EQ(onDisk(), withCopy);
            }
        }
        // Checked after the inner block has closed: destroying the device is what writes the held
        // steps when no verdict was given.
        if (c.verdict == Verdict::Exit)
            EXPECT_EQ(onDisk(), kept);
    }
}

// Regression: when a damaged start dropped its held writes, the line of a copy kept aside
// still said "this run's state is written in its place". It now says what the hold does with
// the file: written once the first screen shows, written now, or nothing written this run.
TEST_F(HostDeviceTest, TheLineOfACopyKeptAsideFollowsTheStartsVerdict)
{
    enum class Verdict { None, Keep, Drop };
    struct Case {
        const char* name;
        Verdict verdict;
        const char* says;
        bool writtenInPlace;
    };
    // The three wordings answer to the three states a device can be in when it finds a damaged
    // file: still holding, hold released, writes dropped. writtenInPlace tells whether the new
    // save replaces the damaged file in the end.
    const Case cases[] = {
        {"held", Verdict::None, "written in its place once the start shows its first screen", true},
        {"kept", Verdict::Keep, "; this run's state is written in its place.", true},
        {"dropped", Verdict::Drop, "a damaged game file stopped this start, so this run writes nothing in its place.",
         false},
    };
    const std::string path = documents() + "thing_save.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        // The copy of the previous case has the same bytes, so left in place it would satisfy the
        // check for a new one.
        fs::remove(path + ".broken");
        // The text breaks off inside a tag, so it cannot be parsed as a whole document and the
        // load counts as damaged.
        writeFileBytes(path, "<Thing><A");
        {
            Device::setInstance(std::make_unique<HostDevice>(folders()));
            auto* device = static_cast<HostDevice*>(Device::instance());
            device->holdStartupWrites();
            // The verdict is given before the file is loaded, since the message is worded by the
            // state at the time the copy is made.
            if (c.verdict != Verdict::None)
                device->settleStartupWrites(c.verdict == Verdict::Keep);
            XmlSaveFile file("Thing save", "nothing is kept", 4);
            testing::internal::CaptureStdout();
            file.load(path, [&](const std::string& text) {
                TiXmlDocument document;
                return file.parse(text, path, document);
            });
            // Saving over a file that did not load whole must first set the damaged bytes aside,
            // at path + ".broken".
            file.save(path, TiXmlElement("Thing"));
            device->flushWrites();
            const std::string said = testing::internal::GetCapturedStdout();
            EXPECT_NE(said.find("Thing save " + path + ", which did not load whole, was kept as " + path + ".broken; "),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
            // Checked while the device is alive, so the copy must be on disk at once even when the
            // new save is only held.
            EXPECT_EQ(readFileBytes(path + ".broken"), "<Thing><A");
            Device::setInstance(nullptr); // a start ended with no verdict writes what it held
        }
        // In the dropped case the damaged text stays where it was. In the held case the new text
        // got there when the device was destroyed at the end of the block.
        EXPECT_EQ(readFileBytes(path), c.writtenInPlace ? "<Thing />\n" : "<Thing><A");
        // writesInPlace is static, so its answer could outlive a device. Without a return to
        // Written, the dropped case would colour the messages of later tests.
        EXPECT_EQ(BrokenFile::writesInPlace(), BrokenFile::InPlace::Written) << "a new device starts afresh";
    }
}

TEST_F(HostDeviceTest, ResourceFilesResolveRelativePathsInTheResourceFolder)
{
    HostDevice device(folders());
    std::string text;
    EXPECT_TRUE(device.resourceFileExists("data/bundle_settings.json"));
    EXPECT_TRUE(device.readResourceFile("data/bundle_settings.json", text));
    EXPECT_NE(text.find("ZDGameID"), std::string::npos);
    // An absolute path works too. resourcesFolder() is joined to the name without a separator, so
    // it has to end in "/".
    EXPECT_TRUE(device.readResourceFile(device.resourcesFolder() + "data/bundle_settings.json", text));
    EXPECT_FALSE(device.readResourceFile("data/none.json", text));
}

TEST_F(HostDeviceTest, UdidPersistsAcrossTwoDeviceInstances)
{
    std::string first;
    {
        HostDevice device(folders());
        // The inner block destroys this device before the next is built, so the second can have
        // the same identifier only by reading it from the documents folder.
        first = device.getUDID();
        EXPECT_EQ(device.getUDID(), first);
    }
    // 32 hexadecimal digits and 4 hyphens make 36 characters. Groups of 8 and 4 with a hyphen
    // after each fill indexes 0 to 13, so index 14 is the first digit of the third group, the
    // version.
    ASSERT_EQ(first.size(), 36u);
    EXPECT_EQ(first[14], '4'); // a random (version 4) identifier
    HostDevice again(folders());
    EXPECT_EQ(again.getUDID(), first);

    // The cache folder stays the same and the documents folder changes, which shows that the
    // identifier belongs to the documents.
    TempDir otherDocuments;
    HostDevice other({testsupport::resourcesDir().string(), otherDocuments.str(), m_cache.str()});
    EXPECT_NE(other.getUDID(), first);
}

TEST_F(HostDeviceTest, InstallMakesTheGlobalDeviceWithItsIdentifier)
{
    HostDevice& device = HostDevice::install(folders());
    EXPECT_EQ(Device::instance(), &device);
    // The file is the 36 characters of the identifier and a line feed, nothing else.
    EXPECT_EQ(readFileBytes(documents() + HostDevice::kUdidFileName), device.getUDID() + "\n");
    // Gives the device up; the reference above must not be used after this.
    Device::setInstance(nullptr);
}

TEST_F(HostDeviceTest, DamagedUdidFileIsReplacedByANewIdentifier)
{
    writeFileBytes(documents() + HostDevice::kUdidFileName, "not an identifier");
    HostDevice device(folders());
    const std::string udid = device.getUDID();
    EXPECT_EQ(udid.size(), 36u);
    // Getting the same identifier from a second device proves that the new one was stored over the
    // damaged text and not just held in memory.
    HostDevice again(folders());
    EXPECT_EQ(again.getUDID(), udid);
}

// The damaged file is kept beside the new one, never written over.
TEST_F(HostDeviceTest, DamagedUdidFileIsKeptAside)
{
    writeFileBytes(documents() + HostDevice::kUdidFileName, "not an identifier");
    HostDevice device(folders());
    EXPECT_EQ(device.getUDID().size(), 36u);
    EXPECT_EQ(readFileBytes(documents() + HostDevice::kUdidFileName + ".broken"), "not an identifier");
}

// Saves and settings are the player's alone: the folder 0700, each file 0600; a folder of
// another user's is refused.
TEST_F(HostDeviceTest, DocumentsArePrivateToTheUser)
{
    ::chmod(m_documents.str().c_str(), 0755);
    HostDevice device(folders());
    // The folder was opened to 0755 above, so building the device must have narrowed it.
    EXPECT_TRUE(device.foldersArePrivate());
    EXPECT_FALSE(device.getUDID().empty());
    ASSERT_TRUE(device.writeFile(documents() + "save.xml", "<Save/>"));
    ASSERT_TRUE(device.writeFileLater(documents() + "later.xml", "<Save/>"));
    device.flushWrites();
    struct stat info { };
    ASSERT_EQ(::stat(m_documents.str().c_str(), &info), 0);
    // The mask keeps the nine permission bits; st_mode also carries the file type, which would
    // spoil the comparison.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Covers three routes to disk: a direct write, a write through the background writer and the
    // identifier's own file.
    for (const char* name : {"save.xml", "later.xml", HostDevice::kUdidFileName}) {
        ASSERT_EQ(::stat((documents() + name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
    // Giving a folder to another user needs root. For other users the test ends here and is
    // reported as skipped, though the checks above have already run.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another user's needs root to make";
    TempDir shared;
    // The test runs as root here, so an owner other than 0 makes the folder somebody else's.
    ASSERT_EQ(::chown(shared.str().c_str(), 65534, 65534), 0);
    HostDevice refused({testsupport::resourcesDir().string(), shared.str(), m_cache.str()});
    EXPECT_FALSE(refused.foldersArePrivate());
}

TEST_F(HostDeviceTest, QueryTableAnswersOnLinux)
{
    // Global, because the links table is read through the global device.
    auto* global = new HostDevice(folders());
    Device::setInstance(global);
    HostDevice& device = *global;
    // The identifier is random, so the table takes its expected value from the device itself.
    const std::string udid = device.getUDID();
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"getUDID", udid},
        {"getVersion", "1.0.0"},
        {"getPlatform", "LINUX"},
        {"getStore", "SANDBOX"},
        {"getGameID", "VimbleYorn"},
        {"getShortGameID", "vo"},
        {"getDeviceType", "PC"},
        {"getDeviceResolution", "1024x768"},
        {"getGameType", "F2P"},
        {"getAppearanceVersionType", "F2P"},
        {"hasInApp", "true"},
        {"hasInAppSupport", "true"},
        {"hasNonConsumableInApps", "true"},
        {"hasLocalNotifications", "true"},
        {"canSendMail", "false"},
        {"canSendHTMLMail", "false"},
        {"hasFacebookSupport", "false"},
        {"hasSocialNetwork", "false"},
        {"hasLeaderboard", "false"},
        {"hasFullscreenSupport", "false"},
        {"remoteNotificationState", "none"},
        {"hasGiftLink", "false"},
        {"canReview", "false"},
        {"hasFullMarketLink", "false"},
        {"getMarketLink", ""},
        {"getAllZandrelGamesLink", "https://vimbleyorn.example/games"},
        {"hasFactorsEnable", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(device.query(c.name), c.expected) << c.name;

    // Names on this list answer with free text; the other queries must answer exactly "true" or
    // "false". A new query that gives text has to be added to the list or this loop fails.
    const auto& texts = testsupport::kNonBooleanDeviceQueries;
    for (const std::string& name : device.queryNames()) {
        if (std::find(texts.begin(), texts.end(), name) != texts.end())
            continue;
        const std::string answer = device.query(name);
        EXPECT_TRUE(answer == "true" || answer == "false") << name << " answered \"" << answer << "\"";
    }
    device.setScreenSize(600, 800);
    EXPECT_EQ(device.query("getDeviceResolution"), "600x800");
    Device::setInstance(nullptr);
}

TEST(HostDeviceTimeZoneTest, OffsetTextCountsHalfHours)
{
    // The offset is cut down to whole half hours: 20700 seconds are 5 h 45 min, or 11.5 half
    // hours, which gives 11 and so "5.5"; 2700 seconds give "0.5". The negative offsets here are
    // exact multiples of 1800, so they do not show how a negative remainder is rounded.
    const struct {
        long seconds;
        const char* expected;
    } cases[] = {
        {0, "0"},       {3600, "1"},     {19800, "5.5"}, {-12600, "-3.5"}, {-18000, "-5"},  {34200, "9.5"},
        {20700, "5.5"}, {-1800, "-0.5"}, {1800, "0.5"},  {50400, "14"},    {-43200, "-12"}, {2700, "0.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::HostDevice::timeZoneOffsetText(c.seconds), c.expected) << c.seconds;
}

// Saves the named environment variables and restores them when it goes out of scope, also when an
// assertion ends the test early. The environment belongs to the whole process, so a changed value
// would otherwise reach later tests.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(std::vector<std::string> names) : m_names(std::move(names))
    {
        for (const std::string& name : m_names) {
            const char* value = std::getenv(name.c_str());
            // The flag tells an unset variable from one set to an empty text; without it the
            // destructor would set variables that did not exist before.
            m_saved.emplace_back(value != nullptr, value ? value : "");
        }
    }
    // Restores by index, then calls tzset, because the C library keeps the zone it last worked out
    // from TZ.
    ~EnvironmentGuard()
    {
        for (std::size_t i = 0; i < m_names.size(); ++i) {
            if (m_saved[i].first)
                ::setenv(m_names[i].c_str(), m_saved[i].second.c_str(), 1);
            else
                ::unsetenv(m_names[i].c_str());
        }
        ::tzset();
    }

private:
    std::vector<std::string> m_names;
    // Runs parallel to m_names: entry i holds whether variable i was set, and its value.
    std::vector<std::pair<bool, std::string>> m_saved;
};

TEST_F(HostDeviceTest, TimeZoneOffsetFollowsTheLocalZone)
{
    EnvironmentGuard guard({"TZ"});
    HostDevice device(folders());
    // In a POSIX zone text the number is what must be added to local time to reach UTC, so its
    // sign is the reverse of the offset: "IST-5:30" lies 5.5 hours ahead of UTC and "EST+5" lies 5
    // hours behind.
    const struct {
        const char* zone;
        const char* expected;
    } cases[] = {{"UTC0", "0"}, {"IST-5:30", "5.5"}, {"NST+3:30", "-3.5"}, {"XST-9:30", "9.5"}, {"EST+5", "-5"}};
    for (const auto& c : cases) {
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        // The same device is asked for each zone, so the offset must be worked out anew at each
        // call and not kept from the first.
        EXPECT_EQ(device.getTimeZoneOffset(), c.expected) << c.zone;
    }
}

TEST_F(HostDeviceTest, LanguagesAndRegionComeFromTheLocale)
{
    // LC_ALL and LC_MESSAGES take precedence over LANG, so they are saved and then unset;
    // otherwise the settings of the machine running the test would decide the result.
    EnvironmentGuard guard({"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"});
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    HostDevice device(folders());

    ::setenv("LANG", "en_GB.UTF-8", 1);
    ::setenv("LANGUAGE", "fr_FR:de:en_US", 1);
    // The languages keep the order of LANGUAGE and lose their country part: "fr_FR" becomes "fr".
    // The region comes from LANG instead, so it is GB and not FR, and the country code is the same
    // in small letters.
    EXPECT_EQ(device.getPreferredLanguage(), (std::vector<std::string>{"fr", "de", "en"}));
    EXPECT_EQ(device.getRegion(), "GB");
    EXPECT_EQ(device.getCountryCode(), "gb");

    ::setenv("LANG", "C", 1); // LANGUAGE does not count under the C locale
    EXPECT_TRUE(device.getPreferredLanguage().empty());
    EXPECT_EQ(device.getRegion(), "");
}

TEST(HostDeviceIdQueryTest, PairsOfNonEmptyValuesInKeyOrder)
{
    // vendor_id is given first but openudid comes out first. The empty gcid is left out together
    // with its separator, so no stray "&" remains.
    EXPECT_EQ(host::HostDevice::buildIdQuery({{"vendor_id", "V"}, {"openudid", "O"}, {"gcid", ""}}),
              "openudid=O&vendor_id=V");
    EXPECT_EQ(host::HostDevice::buildIdQuery({{"adv_id", ""}}), "");
}

TEST_F(HostDeviceTest, DeviceIdQueryCarriesTheOwnIdentifier)
{
    HostDevice device(folders());
    EXPECT_EQ(device.getDeviceIdQuery(), "openudid=" + device.getUDID());
}

// A resources folder with a bundle of the test's own and the real links table.
class BundleTest : public HostDeviceTest {
protected:
    // Writes the bundle before building the device, so the device finds it from the start. The
    // caller owns the result and may hand it on to Device::setInstance.
    std::unique_ptr<HostDevice> makeDevice(const std::string& bundle)
    {
        fs::create_directories(m_resources.path() / "data");
        writeFileBytes(m_resources.path() / "data/bundle_settings.json", bundle);
        fs::copy_file(testsupport::resourcesDir() / "data/links.plist", m_resources.path() / "data/links.plist",
                      fs::copy_options::overwrite_existing);
        return std::make_unique<HostDevice>(folders(m_resources.str()));
    }
    // Runs even when an assertion has ended the test early, so a global device does not reach the
    // next test. It also runs before the fixture's folders are removed.
    void TearDown() override
    {
        if (Device::instance())
            Device::setInstance(nullptr);
    }
    TempDir m_resources;
};

TEST_F(BundleTest, UniversalPlatformAndDevelopmentSuffix)
{
    auto owned = makeDevice(R"({"ZDPlatform": "UNIVERSAL", "ZDGameType": "paid", "ZDGameShortID": "ab",
                                "disableWaitScreen": true})");
    HostDevice& device = *owned;
    testsupport::FakeDeviceServices services;
    device.setServices(&services);
    EXPECT_EQ(device.getPlatform(), "IPAD"); // a computer is no phone
    // The same device gives a different platform after this change, so the setting is looked up at
    // each call.
    services.config["internal_advanced_configuration"] = "1";
    EXPECT_EQ(device.getPlatform(), "IPAD_DEV");
    EXPECT_TRUE(device.isWaitScreenDisabled());
    EXPECT_TRUE(device.isAchievementSharingReady()); // absent means ready
    // The type exists as a number and as a name: "paid" in the bundle gives 4 here and "PAID" in
    // capitals below.
    EXPECT_EQ(device.getGameType(), 4);
    EXPECT_EQ(device.getGameTypeName(), "PAID");
}

TEST_F(BundleTest, BrokenBundleReadsAsAbsentSettings)
{
    // The JSON stops after a key. The getters must then answer as for missing settings: empty
    // text, false and 0.
    auto owned = makeDevice("{\"ZDGameID\": ");
    EXPECT_EQ(owned->getGameID(), "");
    EXPECT_EQ(owned->getVersion(), "");
    EXPECT_FALSE(owned->isWaitScreenDisabled());
    EXPECT_EQ(owned->getGameType(), 0);
}

TEST_F(BundleTest, MarketLinksNeedAnApplicationId)
{
    auto owned = makeDevice(R"({"ZDPlatform": "UNIVERSAL", "ZDGameAppID": "123",
                                "ZDFullGameAppID": {"iPad": "55", "iPhone": "66"}, "ZDFreeGameAppID": "77",
                                "ZDGameTypeAppearance": "blitz", "ZDGameType": "free"})");
    // The raw pointer is kept for the calls below, while the global slot takes the ownership that
    // release gives up.
    HostDevice* device = owned.release();
    Device::setInstance(device);
    EXPECT_EQ(device->getMarketLink(), "https://store.vimbleyorn.example/app/123?from=game");
    // The universal bundle lists one id per kind of device. The iPad entry, 55, is used and not
    // the iPhone's 66, in line with a computer counting as an iPad.
    EXPECT_EQ(device->getFullGameAppId(), "https://store.vimbleyorn.example/app/55?from=game");
    // A plain text where the universal bundle wants a dictionary gives no id: no link.
    EXPECT_EQ(device->getFreeGameAppId(), "");
    EXPECT_EQ(device->query("hasFullMarketLink"), "true");
    // The appearance has its own bundle key: "blitz" gives 32, while the real type "free" gives 1.
    // Neither stands in for the other when both are set.
    EXPECT_EQ(device->getAppearanceVersionType(), 32);
    EXPECT_EQ(device->getGameType(), 1);
}

} // namespace
