#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A sorted multiset of element names: the same name may occur more than once (a pair of
// one element with itself holds it twice). Names compare byte by byte, a prefix first.
class ReactionInfoBase {
public:
    using const_iterator = std::vector<std::string>::const_iterator;

    ReactionInfoBase() = default;
    ReactionInfoBase(const ReactionInfoBase&) = default;
    ReactionInfoBase(ReactionInfoBase&&) noexcept = default;
    ReactionInfoBase& operator=(const ReactionInfoBase&) = default;
    ReactionInfoBase& operator=(ReactionInfoBase&&) noexcept = default;
    virtual ~ReactionInfoBase() = default;

    // Inserts a copy of the name; copies accumulate.
    void add(const std::string& name);
    // Removes every copy of the name; returns how many went.
    std::size_t remove(const std::string& name);
    bool contains(const std::string& name) const;
    void clear() { m_names.clear(); }
    // Counts copies too.
    std::size_t size() const { return m_names.size(); }
    bool isEmpty() const { return m_names.empty(); }

    // Ascending walk, copies included. The names cannot be changed in place: that
    // would break the order.
    const_iterator begin() const { return m_names.cbegin(); }
    const_iterator end() const { return m_names.cend(); }
    const_iterator cbegin() const { return m_names.cbegin(); }
    const_iterator cend() const { return m_names.cend(); }
    const std::vector<std::string>& names() const { return m_names; }

    // The names in ascending order joined by ","; empty for an empty set.
    std::string toString() const;
    // Same names with the same number of copies.
    bool equals(const ReactionInfoBase& other) const { return m_names == other.m_names; }
    static bool equals(const ReactionInfoBase& a, const ReactionInfoBase& b) { return a.equals(b); }
    // Lexicographic over the ascending names; a proper prefix sorts first.
    bool less(const ReactionInfoBase& other) const { return m_names < other.m_names; }

private:
    std::vector<std::string> m_names; // ascending
};
