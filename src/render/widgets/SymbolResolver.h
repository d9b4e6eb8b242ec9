#pragma once

#include <string>

// Answers the "$kind.key" symbols of condition expressions.
class SymbolResolver {
public:
    virtual ~SymbolResolver() = default;
    virtual std::string resolve(const std::string& symbol) = 0;
};
