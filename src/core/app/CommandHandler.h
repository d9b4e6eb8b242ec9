#pragma once

#include <string>
#include <vector>

// Receiver of string commands, reached by name through the CommandHandlerRegistry.
class CommandHandler {
public:
    virtual ~CommandHandler() = default;

    // True when the command was recognised and handled.
    virtual bool processCommand(const std::string& command, const std::vector<std::string>& params) { return false; }
};
