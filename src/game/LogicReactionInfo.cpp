/*
 * Copies a reaction record together with its time stamp, and renders its sources and results as
 * text or as a fixed five-slot array.
 */
#include "game/LogicReactionInfo.h"

LogicReactionInfo::LogicReactionInfo(const LogicReactionInfo& other)
    : TimeHolder(), m_sources(other.m_sources), m_results(other.m_results), m_properties(other.m_properties)
{
    // The base was started afresh with TimeHolder(), so without this call the copy would lose the
    // time stamp.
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

bool LogicReactionInfo::isPairReaction() const
{
    return m_sources.size() == 2 && !m_results.isEmpty();
}

std::array<std::string, 5> LogicReactionInfo::copyResults() const
{
    std::array<std::string, 5> record;
    // Sources take slots 0 and 1, results slots 2 to 4; further names are dropped. Fire and Water
    // giving Steam fill "Fire", "Water", "Steam", "", "".
    for (std::size_t i = 0; i < 2 && i < m_sources.size(); ++i)
        record[i] = m_sources.names()[i];
    for (std::size_t i = 0; i < 3 && i < m_results.size(); ++i)
        record[2 + i] = m_results.names()[i];
    return record;
}
