#pragma once

#include <string>
#include <utility>
#include <vector>

// The networks of the ad mediation chosen for a country, with their priorities.
struct MediationSelection {
    // Names and priority texts, each joined by single blanks.
    std::string networks;
    std::string priorities;
    std::vector<std::string> networkList;
    std::vector<float> priorityList;
};

// listText: JSON object network -> array of country codes (an empty or non-array value, or
// an empty country, selects the network); priorityText: JSON object network -> number.
// Text that is no JSON object selects nothing and is logged with its key.
MediationSelection selectMediation(const std::string& listText, const std::string& priorityText,
                                   const std::string& country);

// The [minimum, maximum] pairs of a JSON array of pairs of whole numbers; entries with
// fewer than two members are skipped, and text that is no array gives none (logged).
std::vector<std::pair<long, long>> parseElementWindows(const std::string& text);
