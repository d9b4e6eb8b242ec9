#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// How a traced child ended. Its file steps are each rename or unlink it entered, as
// "rename NAME" (the name it moves to) or "unlink NAME", file names without their folders.
struct FileStepRun {
    bool traced = false;   // false: ptrace is not allowed here, nothing ran
    bool killed = false;   // killed with SIGKILL on entering the last of `steps`
    bool finished = false; // exited by itself with status 0
    std::vector<std::string> steps;
};

namespace filestep {

inline std::string childText(pid_t tid, unsigned long long address)
{
    const std::string mem = "/proc/" + std::to_string(tid) + "/mem";
    const int fd = ::open(mem.c_str(), O_RDONLY | O_CLOEXEC);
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

// The step a syscall entry is, or "" when it moves or removes nothing (x86-64 registers).
inline std::string stepOf(pid_t tid, const user_regs_struct& regs)
{
    switch (regs.orig_rax) {
    case SYS_rename:
        return "rename " + childText(tid, regs.rsi);
    case SYS_renameat:
    case SYS_renameat2:
        return "rename " + childText(tid, regs.r10);
    case SYS_unlink:
        return "unlink " + childText(tid, regs.rdi);
    case SYS_unlinkat:
        return "unlink " + childText(tid, regs.rsi);
    default:
        return "";
    }
}

} // namespace filestep

// Forks a child that runs `prepare` untraced, then `work` traced with all its threads (and
// what it execs); on entering each file step `killHere` is asked, with the steps so far, the
// new one last, while the child stands still: true kills it there with SIGKILL. `work` must
// not return while it is traced (end it with _exit or an exec).
inline FileStepRun killAtFileStep(const std::function<void()>& prepare, const std::function<void()>& work,
                                  const std::function<bool(const std::vector<std::string>& steps)>& killHere)
{
    FileStepRun result;
    int ready[2];
    int go[2];
    if (::pipe(ready) != 0)
        return result;
    if (::pipe(go) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return result;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        // LeakSanitizer cannot stop the threads of a traced process: a traced run checks no leaks.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        const std::string options =
            sanitizer != nullptr && *sanitizer != '\0' ? std::string(sanitizer) + ":detect_leaks=0" : "detect_leaks=0";
        ::setenv("ASAN_OPTIONS", options.c_str(), 1);
        prepare();
        char byte = 1;
        if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1)
            ::_exit(3);
        ::close(ready[1]);
        ::close(go[0]);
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
        // Every thread the child has now; those it starts later are traced as they start.
        const long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
            const pid_t tid = std::stoi(entry.path().filename().string());
            int status = 0;
            attached = attached && ::ptrace(PTRACE_SEIZE, tid, nullptr, options) == 0 &&
                       ::ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) == 0 &&
                       ::waitpid(tid, &status, __WALL) == tid && ::ptrace(PTRACE_SYSCALL, tid, nullptr, nullptr) == 0;
        }
        attached = attached && !error;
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
            if (!result.killed && ::ptrace(PTRACE_GETREGS, tid, nullptr, &regs) == 0 &&
                static_cast<long long>(regs.rax) == -ENOSYS) {
                const std::string step = filestep::stepOf(tid, regs);
                if (!step.empty()) {
                    result.steps.push_back(step);
                    if (killHere(result.steps)) {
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

} // namespace testsupport
