#pragma once

#include "core/time/Random.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// How one forked child ended.
struct KillOutcome {
    bool forked = false;
    // The child said it was ready before the kill.
    bool started = false;
    // The child died of the SIGKILL (not of an exit or another signal).
    bool killed = false;
    // From the fork to the child's ready byte.
    std::chrono::microseconds untilReady{0};
};

// Forks a child that runs `child` with the write end of a pipe; the child writes one byte there
// once it is ready and never returns. The parent waits for that byte, sleeps the microseconds
// that `delay` gives for the wait it saw, kills the child with SIGKILL and reaps it. A child
// that never got ready is killed at once.
inline KillOutcome forkAndKill(const std::function<void(int readyFd)>& child,
                               const std::function<long long(std::chrono::microseconds untilReady)>& delay)
{
    KillOutcome outcome;
    int ready[2];
    if (::pipe(ready) != 0)
        return outcome;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return outcome;
    }
    if (pid == 0) {
        ::close(ready[0]);
        child(ready[1]);
        ::_exit(4); // the child must not return into the test
    }
    outcome.forked = true;
    ::close(ready[1]);
    const auto start = std::chrono::steady_clock::now();
    char byte = 0;
    outcome.started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    outcome.untilReady =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    if (outcome.started) {
        const long long sleep = delay(outcome.untilReady);
        if (sleep > 0)
            ::usleep(static_cast<useconds_t>(sleep));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    outcome.killed = ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return outcome;
}

// A delay for forkAndKill when the child repeats work that takes about as long as the wait for
// its ready byte: anywhere within the next one or two repeats, at most `capMicros`, drawn from
// the seeded random source.
inline std::function<long long(std::chrono::microseconds untilReady)> withinTwiceTheWait(long long capMicros)
{
    return [capMicros](std::chrono::microseconds untilReady) {
        return static_cast<long long>(
            Random::below(static_cast<std::uint32_t>(std::min<long long>(untilReady.count() * 2, capMicros)) + 1));
    };
}

} // namespace testsupport
