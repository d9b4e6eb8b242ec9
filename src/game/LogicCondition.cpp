/*
 * Gives scripted conditions their shared behaviour: commands are read from XML, and being done is
 * worked out from the commands' completed flags, not stored separately. Derived kinds supply the
 * real test, since check here is always false.
 */
#include "game/LogicCondition.h"

#include "core/app/FactoryRegistry.h"

#include <tinyxml.h>

void LogicCondition::load(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    if (const char* id = element->Attribute("id"))
        m_id = id;
    loadActions(element);
}

void LogicCondition::loadActions(const TiXmlElement* element)
{
    // The element's own command is read before its "Action" children, and findCommand returns the
    // first match, so the order matters when ids repeat.
    readCommandBinding(element, m_commands);
    readCommandBindings("Action", element, m_commands);
}

void LogicCondition::saveState(TiXmlElement*) const
{
}

void LogicCondition::loadState(const TiXmlElement*)
{
}

void LogicCondition::reset()
{
    for (CommandBinding& command : m_commands)
        command.completed = false;
}

void LogicCondition::markDone()
{
    for (CommandBinding& command : m_commands)
        command.completed = true;
}

bool LogicCondition::isDone() const
{
    // Without commands the loop finds nothing open and the result is true, so reset can't make
    // such a condition pending again.
    for (const CommandBinding& command : m_commands) {
        if (!command.completed)
            return false;
    }
    return true;
}

bool LogicCondition::check()
{
    return false;
}

std::string LogicCondition::getProgressText()
{
    return {};
}

void LogicCondition::finish()
{
}

// The result points into the command vector, so adding commands later may invalidate it.
CommandBinding* LogicCondition::findCommand(const std::string& id)
{
    for (CommandBinding& command : m_commands) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

std::unique_ptr<LogicCondition> createCondition(const std::string& className)
{
    return createByName<LogicCondition>(FactoryRegistry::instance(), className);
}
