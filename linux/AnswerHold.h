#pragma once

#include <chrono>
#include <functional>

namespace host {

// Keeps a headless run's frames in step with the servers it talks to: before a frame's update,
// while a request it sent is still unanswered, the frame waits and the game's clock stands
// still, so a replay sees each answer at the same frame on a loaded machine as on a quiet one.
// The wait is counted in frame periods of real time; past the time-out the frames go on without
// the answer (logged) until no request is out, as a server that never answers must not stop
// the run.
class AnswerHold {
public:
    static constexpr int kFramesPerSecond = 60;
    // A little longer than a request's own time-out, so that a server that does not answer
    // ends in that request's failure, delivered at the held frame.
    static constexpr int kDefaultTimeoutFrames = 45 * kFramesPerSecond;

    using Sleep = std::function<void(std::chrono::microseconds)>;

    explicit AnswerHold(int timeoutFrames = kDefaultTimeoutFrames, Sleep sleep = {});

    // Waits while `awaiting` says an answer is out. Returns the frame periods waited.
    int hold(const std::function<bool()>& awaiting, int frame);

private:
    int m_timeoutFrames;
    Sleep m_sleep;
    // Past a time-out: no more waiting until no request is out.
    bool m_gaveUp = false;
};

} // namespace host
