// A group of saves killed between its renames: the next start (a new host device on the same
// folder) sees the files of one moment, all old or all new; damaged or hostile journals.

#include "linux/AtomicFile.h"
#include "linux/HostDevice.h"
#include "support/KillAtFileStep.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using host::HostDevice;
using testsupport::TempDir;

// A file that can't be read becomes "(none)", a text no test writes, so a missing file fails the
// comparison and shows up in its message.
std::string onDisk(const std::string& path)
{
    std::string text;
    return host::readWholeFile(path, text) ? text : std::string("(none)");
}

// Collects the temporary files and the journal. The directory's order is unspecified, so the
// result is only fit for comparing with an empty list.
std::vector<std::string> leftovers(const std::filesystem::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp.") != std::string::npos || name == host::kGroupJournalName)
            found.push_back(name);
    }
    return found;
}

class SaveGroupJournal : public ::testing::Test {
protected:
    // Each device built from this sees the same two temporary folders, which is what makes a
    // second HostDevice act as a restart.
    HostDevice::Folders folders() const
    {
        return {testsupport::resourcesDir().string(), documents.str() + "/", cache.str() + "/"};
    }
    std::string path(const std::string& name) const { return documents.str() + "/" + name; }

    TempDir documents;
    TempDir cache;
};

// The files one reaction writes together.
const std::vector<std::string> kStepFiles = {"config.txt", "game_save.xml", "opened_elements_save.xml"};

// Kills a child at step 1, then at step 2 and so on, until one run gets through the whole group;
// each killed run is followed by a restart whose files must match.
TEST_F(SaveGroupJournal, AKillAtAnyStepOfAGroupLeavesAllOldOrAllNewFilesAfterTheRestart)
{
    int killAt = 1;
    std::vector<std::string> allSteps;
    int oldSeen = 0;
    int newSeen = 0;
    for (;; ++killAt) {
        // Bounds the loop, which otherwise ends only when a child finishes. A group write that
        // grows to 39 steps or more needs a higher limit.
        ASSERT_LT(killAt, 40) << "the group write never ended";
        // The restart of the previous round may have left new files, so each round begins again
        // from the old ones.
        std::filesystem::remove_all(documents.path());
        std::filesystem::create_directories(documents.path());
        for (const std::string& name : kStepFiles)
            ASSERT_TRUE(host::writeFileAtomically(path(name), "old " + name, 0600));

        HostDevice* childDevice = nullptr;
        const auto prepareDevice = [&] { childDevice = new HostDevice(folders()); };
        const auto work = [&] {
            childDevice->beginWriteGroup();
            for (const std::string& name : kStepFiles)
                (void)childDevice->writeFileLater(path(name), "new " + name);
            childDevice->endWriteGroup();
            childDevice->flushWrites();
        };
        // The steps seen so far include the one being entered, so a size equal to killAt stops the
        // child before that step takes effect.
        const testsupport::FileStepRun run =
            testsupport::killAtFileStep(prepareDevice, work, [&](const std::vector<std::string>& steps) {
                return static_cast<int>(steps.size()) == killAt;
            });
        if (!run.traced)
            GTEST_SKIP() << "cannot trace a child here: " << std::strerror(errno);
        // The previous round was killed on its last step and so recorded the full list; a finished
        // run must repeat exactly that list.
        if (run.finished) {
            EXPECT_EQ(run.steps, allSteps) << "the group write took other steps than before";
            break;
        }
        ASSERT_TRUE(run.killed) << "killAt " << killAt;
        allSteps = run.steps;

        // The restart: a new host device on the same folder.
        const bool journalPlaced = std::find(run.steps.begin(), run.steps.end() - 1,
                                             std::string("rename ") + host::kGroupJournalName) != run.steps.end() - 1;
        // journalPlaced leaves out the last recorded step, since the child died on entering it.
        // Killed at the journal's rename, the files must be old; killed one step later, they must
        // be new.
        HostDevice restarted(folders());
        std::string text;
        for (const std::string& name : kStepFiles) {
            ASSERT_TRUE(restarted.readFile(path(name), text)) << name;
            EXPECT_EQ(text, (journalPlaced ? "new " : "old ") + name)
                << "killed on entering step " << killAt << " (" << run.steps.back() << ")";
        }
        // Temporary files from before the journal's rename must be gone too, not just those the
        // journal lists.
        EXPECT_EQ(leftovers(documents.path()), std::vector<std::string>{}) << "killAt " << killAt;
        (journalPlaced ? newSeen : oldSeen) += 1;
    }
    // The journal goes in place, each of the three files is renamed, the journal is removed.
    const auto count = [&](const std::string& step) { return std::count(allSteps.begin(), allSteps.end(), step); };
    EXPECT_EQ(count(std::string("rename ") + host::kGroupJournalName), 1);
    EXPECT_EQ(count(std::string("unlink ") + host::kGroupJournalName), 1);
    for (const std::string& name : kStepFiles)
        EXPECT_EQ(count("rename " + name), 1) << name;
    // The kill on entering the journal's own rename guarantees at least one old outcome.
    EXPECT_GE(oldSeen, 1);
    EXPECT_GE(newSeen, 4); // after the journal, after each of the three renames
    for (const std::string& name : kStepFiles)
        EXPECT_EQ(onDisk(path(name)), "new " + name);
}

// ---- journals found at start

struct FoundJournal {
    // Also becomes the test's name, so it must stay unique once its punctuation and spaces turn
    // into underscores.
    const char* what;
    // The journal's text; "{a}" and "{b}" stand for the temporary names of a.xml and b.xml,
    // "{o}" for a file beside the documents folder.
    std::string text;
    // Whether the temporary file still exists at the start. Only b's flag also changes the
    // target's first content: without its temporary file, b.xml already holds "new b".
    bool aTempLeft;
    bool bTempLeft;
    const char* aAfter;
    const char* bAfter;
    // True when the journal names a file it may not touch, which must be logged; merely damaged
    // journals must not log that.
    bool refused;
};

void PrintTo(const FoundJournal& found, std::ostream* out)
{
    *out << found.what;
}

// Takes WithParamInterface instead of TestWithParam because the fixture already derives from Test.
class SaveGroupJournalAtStart : public SaveGroupJournal, public ::testing::WithParamInterface<FoundJournal> { };

TEST_P(SaveGroupJournalAtStart, FinishesAWholeOneAndUndoesADamagedOrHostileOne)
{
    const FoundJournal& found = GetParam();
    const std::string aTemp = "a.xml.tmp.AbC123";
    const std::string bTemp = "b.xml.tmp.dEf456";
    ASSERT_TRUE(host::writeFileAtomically(path("a.xml"), "old a", 0600));
    ASSERT_TRUE(host::writeFileAtomically(path("b.xml"), found.bTempLeft ? "old b" : "new b", 0600));
    if (found.aTempLeft)
        ASSERT_TRUE(host::writeFileAtomically(path(aTemp), "new a", 0600));
    if (found.bTempLeft)
        ASSERT_TRUE(host::writeFileAtomically(path(bTemp), "new b", 0600));
    // Built from the documents folder's name, so that runs with different folders don't share this
    // file in the parent folder.
    const std::string outsideName = documents.path().filename().string() + "_outside.xml";
    const std::string outside = documents.path().parent_path() / outsideName;
    ASSERT_TRUE(host::writeFileAtomically(outside, "outside", 0600));
    // A real source for the hostile rename: if the journal were obeyed, the outside file would
    // read "hostile" instead of "outside".
    ASSERT_TRUE(host::writeFileAtomically(outside + ".tmp.AbC123", "hostile", 0600));
    std::string text = found.text;
    // Searching from the start each time ends because no value contains a key. "{o}.tmp.AbC123"
    // becomes the relative path of the hostile file written above.
    for (const auto& [key, value] :
         std::map<std::string, std::string>{{"{a}", aTemp}, {"{b}", bTemp}, {"{o}", "../" + outsideName}}) {
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key))
            text.replace(at, key.size(), value);
    }
    ASSERT_TRUE(host::writeFileAtomically(path(host::kGroupJournalName), text, 0600));

    // Capturing has to begin before the device is built, as its constructor is what handles the
    // journal and logs a refusal.
    testing::internal::CaptureStdout();
    HostDevice restarted(folders());
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(onDisk(path("a.xml")), found.aAfter);
    EXPECT_EQ(onDisk(path("b.xml")), found.bAfter);
    EXPECT_EQ(onDisk(outside), "outside");
    EXPECT_EQ(leftovers(documents.path()), std::vector<std::string>{});
    EXPECT_EQ(log.find("not a file of") != std::string::npos, found.refused) << log;
    std::filesystem::remove(outside);
    std::filesystem::remove(outside + ".tmp.AbC123");
}

// After this line come the renames, each a temporary name, a tab and its target, then "end" with
// their count: "end 2" closes two renames, while "end 3" after two marks the journal as damaged.
const std::string kHead = "save group renames 1\n";

// One bad line undoes the whole group: a.xml stays "old a" even where its own line is sound. The
// garbage text passes its length, 11, because it begins with a zero byte that would otherwise end
// the string.
INSTANTIATE_TEST_SUITE_P(
    Journals, SaveGroupJournalAtStart,
    ::testing::Values(
        FoundJournal{"whole, nothing renamed yet", kHead + "{a}\ta.xml\n{b}\tb.xml\nend 2\n", true, true, "new a",
                     "new b", false},
        FoundJournal{"whole, b renamed before the kill", kHead + "{a}\ta.xml\n{b}\tb.xml\nend 2\n", true, false,
                     "new a", "new b", false},
        FoundJournal{"cut before its end line", kHead + "{a}\ta.xml\n{b}\tb.xml\n", true, true, "old a", "old b",
                     false},
        FoundJournal{"cut inside a line", kHead + "{a}\ta.xml\n{b}\tb.x", true, true, "old a", "old b", false},
        FoundJournal{"a count that does not match", kHead + "{a}\ta.xml\n{b}\tb.xml\nend 3\n", true, true, "old a",
                     "old b", false},
        FoundJournal{"empty", "", true, true, "old a", "old b", false},
        FoundJournal{"not a journal", std::string("\x00\xff garbage\n", 11), true, true, "old a", "old b", false},
        FoundJournal{"a garbled line", kHead + "{a}\ta.xml\n\x01\xfe garbled\nend 2\n", true, true, "old a", "old b",
                     false},
        FoundJournal{"a temporary file not of its target", kHead + "{a}\tb.xml\n{b}\tb.xml\nend 2\n", true, true,
                     "old a", "old b", true},
        FoundJournal{"a name above the folder", kHead + "{a}\ta.xml\n{o}.tmp.AbC123\t{o}\nend 2\n", true, true, "old a",
                     "old b", true},
        FoundJournal{"an absolute name", kHead + "{a}\ta.xml\n/tmp/x.xml.tmp.AbC123\t/tmp/x.xml\nend 2\n", true, true,
                     "old a", "old b", true}),
    [](const ::testing::TestParamInfo<FoundJournal>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "cut inside a line"
        // becomes "cut_inside_a_line".
        std::string name;
        for (const char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
