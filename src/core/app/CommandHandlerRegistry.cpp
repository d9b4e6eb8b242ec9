/*
 * Maps names to command handlers and passes each binding's command to the handler stored under its
 * name. Handlers are kept as raw pointers and the map has no lock, so calls from several threads
 * need outside ordering.
 */
#include "core/app/CommandHandlerRegistry.h"

#include "core/app/CommandBinding.h"
#include "core/app/CommandHandler.h"
#include "core/text/OfUtils.h"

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
    // If B took over a name from A, A's later unregistering finds B stored and leaves it in place.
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
    // An empty handler name is looked up like any other; the Application registers itself under
    // it.
    CommandHandler* target = handler(binding.handler);
    // Commands come from taps and animations, a few a second at most: tracing costs nothing.
    std::string params;
    for (const std::string& param : binding.params)
        params += " " + param;
    ofLog(OF_VERBOSE, "command: %s%s%s", binding.command.c_str(), params.c_str(), target ? "" : " (no handler)");
    if (!target)
        return false;
    return target->processCommand(binding.command, binding.params);
}
