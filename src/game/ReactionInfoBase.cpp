/*
 * Keeps the names sorted as each one is inserted, so lookup and removal can use binary search and
 * the joined text is the same whatever order the names came in.
 */
#include "game/ReactionInfoBase.h"

#include <algorithm>

void ReactionInfoBase::add(const std::string& name)
{
    // After equal names, so copies keep their insertion order among themselves.
    m_names.insert(std::upper_bound(m_names.begin(), m_names.end(), name), name);
}

std::size_t ReactionInfoBase::remove(const std::string& name)
{
    // An absent name gives an empty range: nothing is erased and 0 is returned.
    const auto range = std::equal_range(m_names.begin(), m_names.end(), name);
    const auto removed = static_cast<std::size_t>(range.second - range.first);
    m_names.erase(range.first, range.second);
    return removed;
}

bool ReactionInfoBase::contains(const std::string& name) const
{
    return std::binary_search(m_names.begin(), m_names.end(), name);
}

std::string ReactionInfoBase::toString() const
{
    std::string text;
    bool first = true;
    for (const std::string& name : m_names) {
        if (!first)
            text += ',';
        text += name;
        first = false;
    }
    return text;
}
