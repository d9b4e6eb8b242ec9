#pragma once

#include <string>
#include <vector>

// One complete credit of "credits/credits.xml": its page, title, the two elements of its
// reaction and the names (text keys) it credits.
struct CreditRecord {
    std::string xml;
    std::string title;
    std::string first;
    std::string second;
    std::vector<std::string> names;

    bool operator==(const CreditRecord&) const = default;
};

// The credits of the document text in file order. A credit whose "create_if" is false, or
// which lacks its page, title, an element or a name, is skipped; a "create_if" that does not
// parse skips its credit with a logged error naming the file and the expression. Text that is
// not a credits document gives no credit, logged; nothing throws.
std::vector<CreditRecord> readCredits(const std::string& text, const std::string& file);
