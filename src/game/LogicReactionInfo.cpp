#include "game/LogicReactionInfo.h"

LogicReactionInfo::LogicReactionInfo(const LogicReactionInfo& other)
    : TimeHolder(), m_sources(other.m_sources), m_results(other.m_results), m_properties(other.m_properties)
{
    TimeHolder::setTime(other.getTime());
}

LogicReactionInfo& LogicReactionInfo::operator=(const LogicReactionInfo& other)
{
    assign(other);
    return *this;
}

void LogicReactionInfo::assign(const LogicReactionInfo& other)
{
    if (this == &other)
        return;
    m_sources = other.m_sources;
    m_results = other.m_results;
    m_properties = other.m_properties;
    setTime(other.getTime());
}

std::string LogicReactionInfo::toString() const
{
    return m_sources.toString() + " = " + m_results.toString();
}
