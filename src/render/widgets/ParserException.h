#pragma once

#include <exception>

// Raised by ConditionExpression for a "(" without its ")" (and for nesting beyond its
// bound). Carries no message of its own.
class ParserException : public std::exception {
public:
    const char* what() const noexcept override { return "ParserException"; }
};
