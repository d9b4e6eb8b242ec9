#pragma once

#include <map>

// Activity counters of the falling game per counting window: for each kind the count of
// the running window and of the one before. Key 0 counts the drops of the falling element.
struct MatchTrixActivity {
    struct Counts {
        float current = 0.0f;
        float previous = 0.0f;
    };

    MatchTrixActivity() { counts[0] = Counts{}; }

    // At the end of a window: every current count becomes the previous one and starts at 0.
    void rollOver();

    std::map<int, Counts> counts;
    float windowTime = 0.0f;
    float windowLength = 5.0f;
};
