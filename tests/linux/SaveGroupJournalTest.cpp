// A group of saves killed between its renames: the next start (a new host device on the same
// folder) sees the files of one moment, all old or all new; damaged or hostile journals.

#include "linux/AtomicFile.h"
#include "linux/HostDevice.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using host::HostDevice;
using testsupport::TempDir;

// ---- killing a child at a chosen file step, traced from the test

// The child's file steps: each rename or unlink it enters, with the name it moves to or removes.
struct TraceResult {
    bool traced = false;
    bool killed = false;   // killed on entering step `killAt`
    bool finished = false; // exited by itself (status 0) before reaching it
    std::vector<std::string> steps;
};

std::string readChildText(pid_t pid, unsigned long long address)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/mem", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "?";
    std::string text(4096, '\0');
    const ssize_t got = ::pread(fd, text.data(), text.size(), static_cast<off_t>(address));
    ::close(fd);
    if (got <= 0)
        return "?";
    text.resize(std::strlen(text.c_str()));
    return std::filesystem::path(text).filename().string();
}

// The step a syscall entry is, or "" when it moves or removes nothing.
std::string fileStep(pid_t tid, const user_regs_struct& regs)
{
    switch (regs.orig_rax) {
    case SYS_rename:
        return "rename " + readChildText(tid, regs.rsi);
    case SYS_renameat:
    case SYS_renameat2:
        return "rename " + readChildText(tid, regs.r10);
    case SYS_unlink:
        return "unlink " + readChildText(tid, regs.rdi);
    case SYS_unlinkat:
        return "unlink " + readChildText(tid, regs.rsi);
    default:
        return "";
    }
}

// Forks a child that runs `prepare` untraced, then, traced with all its threads, `work`; it is
// killed with SIGKILL on entering its `killAt`th (from 1) file step. Without ptrace nothing
// is traced.
TraceResult killAtFileStep(const std::function<void()>& prepare, const std::function<void()>& work, int killAt)
{
    TraceResult result;
    int ready[2];
    int go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0)
        return result;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        prepare();
        char byte = 1;
        if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1)
            ::_exit(3);
        work();
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char byte = 0;
    const bool started = pid > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    bool attached = started;
    if (started) {
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        for (const auto& entry : std::filesystem::directory_iterator(tasks)) {
            const pid_t tid = std::stoi(entry.path().filename().string());
            const long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL;
            int status = 0;
            attached = attached && ::ptrace(PTRACE_SEIZE, tid, nullptr, options) == 0 &&
                       ::ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) == 0 &&
                       ::waitpid(tid, &status, __WALL) == tid && ::ptrace(PTRACE_SYSCALL, tid, nullptr, nullptr) == 0;
        }
    }
    if (!attached) {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, __WALL);
        }
        ::close(go[1]);
        return result;
    }
    result.traced = true;
    byte = 1;
    if (::write(go[1], &byte, 1) != 1)
        ::kill(pid, SIGKILL);
    ::close(go[1]);
    while (true) {
        int status = 0;
        const pid_t tid = ::waitpid(-1, &status, __WALL);
        if (tid < 0)
            break;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (tid == pid) {
                result.finished = !result.killed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
                break;
            }
            continue;
        }
        int pass = 0;
        if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
            user_regs_struct regs{};
            // At a syscall's entry its result register still holds -ENOSYS.
            if (::ptrace(PTRACE_GETREGS, tid, nullptr, &regs) == 0 && static_cast<long long>(regs.rax) == -ENOSYS) {
                const std::string step = fileStep(tid, regs);
                if (!step.empty()) {
                    result.steps.push_back(step);
                    if (static_cast<int>(result.steps.size()) == killAt) {
                        result.killed = true;
                        ::kill(pid, SIGKILL);
                    }
                }
            }
        } else if ((status >> 16) == 0)
            pass = WSTOPSIG(status); // a signal for the child, not a ptrace event
        ::ptrace(PTRACE_SYSCALL, tid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass)));
    }
    return result;
}

std::string onDisk(const std::string& path)
{
    std::string text;
    return host::readWholeFile(path, text) ? text : std::string("(none)");
}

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

TEST_F(SaveGroupJournal, AKillAtAnyStepOfAGroupLeavesAllOldOrAllNewFilesAfterTheRestart)
{
    int killAt = 1;
    std::vector<std::string> allSteps;
    int oldSeen = 0;
    int newSeen = 0;
    for (;; ++killAt) {
        ASSERT_LT(killAt, 40) << "the group write never ended";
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
        const TraceResult run = killAtFileStep(prepareDevice, work, killAt);
        if (!run.traced)
            GTEST_SKIP() << "cannot trace a child here: " << std::strerror(errno);
        if (run.finished) {
            EXPECT_EQ(run.steps, allSteps) << "the group write took other steps than before";
            break;
        }
        ASSERT_TRUE(run.killed) << "killAt " << killAt;
        allSteps = run.steps;

        // The restart: a new host device on the same folder.
        const bool journalPlaced = std::find(run.steps.begin(), run.steps.end() - 1,
                                             std::string("rename ") + host::kGroupJournalName) != run.steps.end() - 1;
        HostDevice restarted(folders());
        std::string text;
        for (const std::string& name : kStepFiles) {
            ASSERT_TRUE(restarted.readFile(path(name), text)) << name;
            EXPECT_EQ(text, (journalPlaced ? "new " : "old ") + name)
                << "killed on entering step " << killAt << " (" << run.steps.back() << ")";
        }
        EXPECT_EQ(leftovers(documents.path()), std::vector<std::string>{}) << "killAt " << killAt;
        (journalPlaced ? newSeen : oldSeen) += 1;
    }
    // The journal goes in place, each of the three files is renamed, the journal is removed.
    const auto count = [&](const std::string& step) { return std::count(allSteps.begin(), allSteps.end(), step); };
    EXPECT_EQ(count(std::string("rename ") + host::kGroupJournalName), 1);
    EXPECT_EQ(count(std::string("unlink ") + host::kGroupJournalName), 1);
    for (const std::string& name : kStepFiles)
        EXPECT_EQ(count("rename " + name), 1) << name;
    EXPECT_GE(oldSeen, 1);
    EXPECT_GE(newSeen, 4); // after the journal, after each of the three renames
    for (const std::string& name : kStepFiles)
        EXPECT_EQ(onDisk(path(name)), "new " + name);
}

// ---- journals found at start

struct FoundJournal {
    const char* what;
    // The journal's text; "{a}" and "{b}" stand for the temporary names of a.xml and b.xml,
    // "{o}" for a file beside the documents folder.
    std::string text;
    bool aTempLeft;
    bool bTempLeft;
    const char* aAfter;
    const char* bAfter;
    bool refused;
};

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
    const std::string outsideName = documents.path().filename().string() + "_outside.xml";
    const std::string outside = documents.path().parent_path() / outsideName;
    ASSERT_TRUE(host::writeFileAtomically(outside, "outside", 0600));
    ASSERT_TRUE(host::writeFileAtomically(outside + ".tmp.AbC123", "hostile", 0600));
    std::string text = found.text;
    for (const auto& [key, value] :
         std::map<std::string, std::string>{{"{a}", aTemp}, {"{b}", bTemp}, {"{o}", "../" + outsideName}}) {
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key))
            text.replace(at, key.size(), value);
    }
    ASSERT_TRUE(host::writeFileAtomically(path(host::kGroupJournalName), text, 0600));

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

const std::string kHead = "save group renames 1\n";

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
        FoundJournal{"a temporary file not of its target", kHead + "{a}\tb.xml\n{b}\tb.xml\nend 2\n", true, true,
                     "old a", "old b", true},
        FoundJournal{"a name above the folder", kHead + "{a}\ta.xml\n{o}.tmp.AbC123\t{o}\nend 2\n", true, true, "old a",
                     "old b", true},
        FoundJournal{"an absolute name", kHead + "{a}\ta.xml\n/tmp/x.xml.tmp.AbC123\t/tmp/x.xml\nend 2\n", true, true,
                     "old a", "old b", true}),
    [](const ::testing::TestParamInfo<FoundJournal>& info) {
        std::string name;
        for (const char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
