/*
 * Keeps running totals in a map; an absent group reads as zero, and only adding creates an entry.
 */
#include "game/NewElementMng.h"

std::uint32_t NewElementMng::getCount(const std::string& group) const
{
    auto it = m_counts.find(group);
    return it != m_counts.end() ? it->second : 0;
}

void NewElementMng::addCount(const std::string& group, std::uint32_t count)
{
    m_counts[group] += count;
}

bool NewElementMng::removeCount(const std::string& group)
{
    return m_counts.erase(group) != 0;
}
