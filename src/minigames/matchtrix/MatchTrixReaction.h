#pragma once

#include <string>

// A pair reaction of the falling game: two sources and up to three results (an absent
// result is empty).
struct MatchTrixReaction {
    std::string source1;
    std::string source2;
    std::string result1;
    std::string result2;
    std::string result3;
};
