#pragma once

#include <cstdint>
#include <map>
#include <string>

// Counts of new elements per group: the reaction screens add one for the group of each
// new result, the group screens remove a group's count when they show it.
class NewElementMng {
public:
    virtual ~NewElementMng() = default;

    // The group's count; 0 when it has none.
    virtual std::uint32_t getCount(const std::string& group) const;
    void addCount(const std::string& group, std::uint32_t count);
    // True when the group had an entry.
    bool removeCount(const std::string& group);
    void clearCounts() { m_counts.clear(); }

private:
    std::map<std::string, std::uint32_t> m_counts;
};
