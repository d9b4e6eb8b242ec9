#include "core/app/CommandHandlerRegistry.h"

#include "core/app/CommandBinding.h"
#include "core/app/CommandHandler.h"

CommandHandlerRegistry& CommandHandlerRegistry::instance()
{
    static CommandHandlerRegistry* registry = new CommandHandlerRegistry();
    return *registry;
}

void CommandHandlerRegistry::registerHandler(const std::string& name, CommandHandler* handler)
{
    m_handlers[name] = handler;
}

void CommandHandlerRegistry::unregisterHandler(const std::string& name, CommandHandler* handler)
{
    auto it = m_handlers.find(name);
    if (it == m_handlers.end())
        return;
    if (!handler || it->second == handler)
        m_handlers.erase(it);
}

CommandHandler* CommandHandlerRegistry::handler(const std::string& name) const
{
    auto it = m_handlers.find(name);
    return it == m_handlers.end() ? nullptr : it->second;
}

bool CommandHandlerRegistry::dispatch(const CommandBinding& binding) const
{
    CommandHandler* target = handler(binding.handler);
    if (!target)
        return false;
    return target->processCommand(binding.command, binding.params);
}
