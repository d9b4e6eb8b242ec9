#pragma once

#include "core/app/CommandBinding.h"

#include <string>
#include <vector>

// What the game model asks of one scripted condition of an episode: its id, its
// commands with their completed flags, whether all of them ran, and its test.
class ILogicCondition {
public:
    virtual ~ILogicCondition() = default;

    virtual const std::string& getId() const = 0;
    virtual std::vector<CommandBinding>& getCommands() = 0;
    // Every command completed (true for a condition without commands).
    virtual bool isDone() const = 0;
    virtual bool check() = 0;
};
