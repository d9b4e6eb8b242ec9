#pragma once

#include <map>
#include <string>

// The alphabetical order that the current language declares in its "alphabet.xml": whether
// names are placed by their first letter (lexical order) and the rank of each listed key.
// Held by Localization and reloaded with every language folder.
class AlphabetSortOrder {
public:
    // Back to lexical order; the ranks stay.
    void reset() { m_lexicalOrder = true; }
    // Replaces the ranks with the "SortOrder" entries of the file; without an "Alphabet"
    // root the lexical flag keeps its value. A missing file reads as empty.
    void load(const std::string& path);

    bool lexicalOrder() const { return m_lexicalOrder; }
    const std::map<std::string, int>& ranks() const { return m_ranks; }

private:
    bool m_lexicalOrder = true;
    std::map<std::string, int> m_ranks;
};
