#pragma once

#include "core/app/ZMutex.h"

#include <string>
#include <vector>

// Social log-in answers on their way from a network's thread to the options screen. The
// screen opens the box while it is shown and takes the answers on the main thread; an answer
// that arrives while the box is closed is dropped. The network's callback holds the box
// weakly, so an answer for a screen that no longer exists goes nowhere.
class SocialAnswers {
public:
    struct Answer {
        std::string network;
        bool failed = false;
        std::string status;
    };

    void setOpen(bool open);
    bool isOpen();
    // Any thread.
    void post(Answer answer);
    // Main thread: the answers in arrival order; the box is left empty.
    std::vector<Answer> take();

private:
    ZMutex m_lock;
    bool m_open = false;
    std::vector<Answer> m_answers;
};
