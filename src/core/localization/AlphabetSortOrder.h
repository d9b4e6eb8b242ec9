#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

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
    void setLexicalOrder(bool lexical) { m_lexicalOrder = lexical; }
    const std::map<std::string, int>& ranks() const { return m_ranks; }
    void setRanks(std::map<std::string, int> ranks) { m_ranks = std::move(ranks); }

    // The key a text is ranked by: its first UTF-8 character in lexical order, else the
    // whole text; ASCII letters lower-cased.
    std::string sortKey(std::string_view text) const;
    // Strict order of two translated, letter-mapped texts: ranked keys by rank (equal ranks
    // are equivalent), ranked before unranked, unranked by the bytes of the whole texts.
    bool less(std::string_view a, std::string_view b) const;
    // The same order for texts whose keys' ranks were looked up already (none: no rank).
    static bool lessRanked(std::optional<int> rankA, std::string_view a, std::optional<int> rankB, std::string_view b);

private:
    bool m_lexicalOrder = true;
    std::map<std::string, int> m_ranks;
};

// Element a is listed before element b: their display texts (the names themselves without a
// translation), letter-mapped by the current Localization, compared with the order.
bool compareByAlphabet(const AlphabetSortOrder& order, const std::string& a, const std::string& b);
// The same with the current language's order; byte order of the names without a Localization.
bool compareByAlphabet(const std::string& a, const std::string& b);
