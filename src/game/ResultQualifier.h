#pragma once

#include <string>

// A test that decides whether one result of a reaction is on offer: op is "-+", "--",
// "-?" or "-!" (anything else has no effect), operand the element the test looks at,
// element the result it guards. All three are empty in a record that means "none".
struct ResultQualifier {
    std::string op;
    std::string operand;
    std::string element;

    bool isEmpty() const { return op.empty() && operand.empty() && element.empty(); }
    bool operator==(const ResultQualifier&) const = default;
};
