#pragma once

#include <array>
#include <string>

// A pair reaction of the falling game: two sources and up to three results (an absent
// result is empty).
struct MatchTrixReaction {
    std::string source1;
    std::string source2;
    std::string result1;
    std::string result2;
    std::string result3;

    // From LogicReactionInfo::copyResults.
    static MatchTrixReaction fromRecord(const std::array<std::string, 5>& record)
    {
        return {record[0], record[1], record[2], record[3], record[4]};
    }
    std::array<const std::string*, 3> results() const { return {&result1, &result2, &result3}; }
};
