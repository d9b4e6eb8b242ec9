#pragma once

#include <map>
#include <string>

class CommandHandler;
struct CommandBinding;

// Handlers by name (compared byte for byte). The registry does not own them: a
// handler must unregister before it is destroyed.
class CommandHandlerRegistry {
public:
    // The process-wide registry, created on first use and never destroyed.
    static CommandHandlerRegistry& instance();

    CommandHandlerRegistry() = default;
    CommandHandlerRegistry(const CommandHandlerRegistry&) = delete;
    CommandHandlerRegistry& operator=(const CommandHandlerRegistry&) = delete;

    // Replaces whatever the name held.
    void registerHandler(const std::string& name, CommandHandler* handler);
    // With a null handler removes the name; otherwise only when that very handler
    // is stored under it, so a widget leaving keeps a name another one took over.
    void unregisterHandler(const std::string& name, CommandHandler* handler);
    CommandHandler* handler(const std::string& name) const;

    // The handler's answer to the binding's command, or false when nobody is
    // registered under the binding's handler name.
    bool dispatch(const CommandBinding& binding) const;

private:
    std::map<std::string, CommandHandler*> m_handlers;
};
