#pragma once

#include "core/localization/Quote.h"

#include <map>
#include <string>
#include <vector>

class CharsetRetriever;

// The quotations of elements and the messages of element pairs of the current language,
// read from the comma-separated files of its folder. Keys are element names (the empty
// key holds the generic quotations) or, for pairs, the two names joined in either order.
class QuoteManager {
public:
    void clear() { m_quotes.clear(); }

    // Rows: key, text[, author]. With `replace`, every key the file names loses its
    // earlier quotes first.
    void loadQuotes(const std::string& path, CharsetRetriever& charset, bool replace);
    // Rows: first name, second name, text[, author]; stored under both joined orders.
    void loadPairMessages(const std::string& path, CharsetRetriever& charset, bool replace);

    // The quotes of the key in file order; an empty list when it has none.
    const std::vector<Quote>& getList(const std::string& key) const;
    // A random quote of the key, else a random generic one, else the empty quote.
    Quote randomQuote(const std::string& key) const;
    // randomQuote of a key drawn at random from the list; the empty quote for no keys.
    Quote randomQuoteForKeys(const std::vector<std::string>& keys) const;

private:
    std::map<std::string, std::vector<Quote>> m_quotes;
};
