/*
 * Polls a caller's predicate between short sleeps, up to a frame-counted limit, and reports the
 * wait in frames.
 */
#include "linux/AnswerHold.h"

#include "core/text/OfUtils.h"

#include <thread>
#include <utility>

namespace host {

namespace {

// Answers from loopback servers come within a millisecond or two: the wait looks that often.
constexpr std::chrono::microseconds kLook{500};
// Integer division: 1000000 / 60 = 16666, and 16666 / 500 = 33 looks a frame.
constexpr int kLooksPerFrame =
    static_cast<int>(std::chrono::microseconds(1000000).count() / AnswerHold::kFramesPerSecond / kLook.count());

} // namespace

AnswerHold::AnswerHold(int timeoutFrames, Sleep sleep) : m_timeoutFrames(timeoutFrames), m_sleep(std::move(sleep))
{
    if (!m_sleep)
        m_sleep = [](std::chrono::microseconds time) { std::this_thread::sleep_for(time); };
}

int AnswerHold::hold(const std::function<bool()>& awaiting, int frame)
{
    if (!awaiting()) {
        m_gaveUp = false;
        return 0;
    }
    // After a time-out nothing sleeps until one call finds no request out, which clears the flag.
    if (m_gaveUp)
        return 0;
    int looks = 0;
    while (awaiting()) {
        if (looks >= m_timeoutFrames * kLooksPerFrame) {
            ofLog(OF_WARNING, "Frame %d: a request is still unanswered after %d frames of waiting; the frames go on.",
                  frame, m_timeoutFrames);
            m_gaveUp = true;
            break;
        }
        m_sleep(kLook);
        ++looks;
    }
    // Rounds up: 1 look counts as one frame, 34 looks as two.
    return (looks + kLooksPerFrame - 1) / kLooksPerFrame;
}

} // namespace host
