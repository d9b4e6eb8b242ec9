/*
 * Fills one map from key to quote list out of comma-separated files and draws quotes from it at
 * random. Both loaders append to that map, so several files can add to one key, and both hand the
 * text and author they store to the charset collector. The draws go through getList, which answers
 * an unknown key with a shared empty list instead of adding the key to the map.
 */
#include "core/localization/QuoteManager.h"

#include "core/localization/CSVParser.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"

namespace {

const std::vector<Quote> kEmptyList;
const Quote kEmptyQuote;

// An index in [0, count) drawn the way the frame draws floats.
std::size_t randomIndex(std::size_t count)
{
    // The cast drops the fraction: with count 3, a draw of 2.7 gives 2. The count must be at least
    // 1, since 0 - 1 would wrap; both callers test for emptiness first.
    const auto index = static_cast<std::size_t>(ofRandom(0.0f, static_cast<float>(count)));
    // Float rounding can reach the upper bound for large counts.
    return index < count ? index : count - 1;
}

} // namespace

void QuoteManager::loadQuotes(const std::string& path, CharsetRetriever& charset, bool replace)
{
    CSVParser parser(',', '"');
    parser.parseFile(path);
    const unsigned rows = parser.rowCount();
    if (replace) {
        // Clearing is a pass of its own. A key may stand in several rows, and clearing while
        // adding would leave only its last quote.
        for (unsigned row = 0; row < rows; ++row) {
            if (parser.columnCount(row) >= 2) {
                m_quotes[parser.cell(0, row)].clear();
            }
        }
    }
    for (unsigned row = 0; row < rows; ++row) {
        const unsigned columns = parser.columnCount(row);
        if (columns < 2) {
            continue;
        }
        std::string key = parser.cell(0, row);
        std::string text = expandLineBreakMarks(parser.cell(1, row));
        std::string author = columns >= 3 ? parser.cell(2, row) : std::string();
        // The charset has to read both texts before they are moved into the quote, as their
        // content is unspecified afterwards.
        charset.addUtf8CharsToSet(text);
        charset.addUtf8CharsToSet(author);
        m_quotes[key].emplace_back(key, std::move(text), std::move(author));
    }
}

void QuoteManager::loadPairMessages(const std::string& path, CharsetRetriever& charset, bool replace)
{
    CSVParser parser(',', '"');
    parser.parseFile(path);
    const unsigned rows = parser.rowCount();
    if (replace) {
        for (unsigned row = 0; row < rows; ++row) {
            if (parser.columnCount(row) >= 3) {
                m_quotes[parser.cell(0, row) + parser.cell(1, row)].clear();
                m_quotes[parser.cell(1, row) + parser.cell(0, row)].clear();
            }
        }
    }
    for (unsigned row = 0; row < rows; ++row) {
        const unsigned columns = parser.columnCount(row);
        if (columns < 3) {
            continue;
        }
        const std::string first = parser.cell(0, row);
        const std::string second = parser.cell(1, row);
        const std::string text = expandLineBreakMarks(parser.cell(2, row));
        const std::string author = columns >= 4 ? parser.cell(3, row) : std::string();
        m_quotes[first + second].emplace_back(first + second, text, author);
        m_quotes[second + first].emplace_back(second + first, text, author);
        charset.addUtf8CharsToSet(text);
        charset.addUtf8CharsToSet(author);
    }
}

const std::vector<Quote>& QuoteManager::getList(const std::string& key) const
{
    const auto it = m_quotes.find(key);
    return it != m_quotes.end() ? it->second : kEmptyList;
}

Quote QuoteManager::randomQuote(const std::string& key) const
{
    const std::vector<Quote>& list = getList(key);
    if (!list.empty()) {
        return list[randomIndex(list.size())];
    }
    if (!key.empty()) {
        // The recursion goes one level at most: the second call has the empty key, and the test
        // above stops it there.
        return randomQuote(std::string());
    }
    return kEmptyQuote;
}

Quote QuoteManager::randomQuoteForKeys(const std::vector<std::string>& keys) const
{
    if (keys.empty()) {
        return kEmptyQuote;
    }
    // The key is drawn before its quote, so an entry with one quote is as likely as an entry with
    // twenty.
    return randomQuote(keys[randomIndex(keys.size())]);
}
