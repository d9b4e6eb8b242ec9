#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// Names to dense ids (0, 1, 2, … in the order they were added) by open addressing. A look-up
// reads one or two entries of a flat table and the name of the id found, however many names
// there are; adding allocates nothing until the table grows. The names live with the caller:
// find asks nameOf(id) for them.
class NameIndex {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    void clear()
    {
        m_table.clear();
        m_size = 0;
    }
    // Room for `count` names without growing.
    void reserve(std::size_t count)
    {
        if (count * 2 > m_table.size())
            rehash(count);
    }
    std::size_t size() const { return m_size; }

    // The id of the name, or kNone.
    template <class NameOf> std::uint32_t find(std::string_view name, const NameOf& nameOf) const
    {
        if (m_table.empty())
            return kNone;
        const std::uint64_t hash = hashOf(name);
        const std::size_t mask = m_table.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Entry& entry = m_table[at];
            if (entry.id == 0)
                return kNone;
            if (entry.hash == hash && nameOf(entry.id - 1) == name)
                return entry.id - 1;
        }
    }

    // Gives the next id to a name; the caller knows it is not in the index yet.
    std::uint32_t add(std::string_view name)
    {
        reserve(m_size + 1);
        const auto id = static_cast<std::uint32_t>(m_size++);
        place(hashOf(name), id);
        return id;
    }

private:
    struct Entry {
        std::uint64_t hash = 0;
        std::uint32_t id = 0; // id + 1; 0 is a free entry
    };

    static std::uint64_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

    void place(std::uint64_t hash, std::uint32_t id)
    {
        const std::size_t mask = m_table.size() - 1;
        std::size_t at = hash & mask;
        while (m_table[at].id != 0)
            at = (at + 1) & mask;
        m_table[at] = {hash, id + 1};
    }

    // At most half full, so that a missing name ends its probe soon.
    void rehash(std::size_t count)
    {
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        std::vector<Entry> old(capacity);
        old.swap(m_table);
        for (const Entry& entry : old) {
            if (entry.id != 0)
                place(entry.hash, entry.id - 1);
        }
    }

    std::vector<Entry> m_table;
    std::size_t m_size = 0;
};
