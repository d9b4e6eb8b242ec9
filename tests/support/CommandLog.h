#pragma once

#include "core/app/CommandHandler.h"
#include "core/app/CommandHandlerRegistry.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Records the commands sent to one handler name while it lives, each as the command and its
// parameters joined by spaces.
class CommandLog : public CommandHandler {
public:
    explicit CommandLog(std::string name) : m_name(std::move(name))
    {
        CommandHandlerRegistry::instance().registerHandler(m_name, this);
    }
    ~CommandLog() override { CommandHandlerRegistry::instance().unregisterHandler(m_name, this); }
    CommandLog(const CommandLog&) = delete;
    CommandLog& operator=(const CommandLog&) = delete;

    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        std::string line = command;
        for (const std::string& param : params)
            line += " " + param;
        lines.push_back(line);
        return true;
    }
    std::vector<std::string> lines;

private:
    std::string m_name;
};

} // namespace testsupport
