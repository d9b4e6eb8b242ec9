#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct CSVParserContext;

// Comma-separated tables: a two-state character machine (between fields, inside a field).
// Blanks before a field are dropped, blanks after it kept; quoted fields may hold the
// separator, line feeds and doubled quotes. A parser is meant to live for one read.
class CSVParser {
public:
    CSVParser(char separator, char quote);
    ~CSVParser();
    CSVParser(const CSVParser&) = delete;
    CSVParser& operator=(const CSVParser&) = delete;

    // Reads the whole resource file through the device; a missing file parses as empty.
    void parseFile(const std::string& path);
    // Parses the text; earlier results are discarded.
    void parseText(std::string_view text);

    unsigned rowCount() const;
    // Field count of the row; 0 for a row out of range.
    unsigned columnCount(unsigned row) const;
    // The largest field count of all rows (0 for no rows).
    unsigned widestRow();
    // Column first, then row; the empty text when either is out of range.
    std::string cell(unsigned column, unsigned row) const;

private:
    char m_separator;
    char m_quote;
    // Made at the first parse and reused by later ones.
    std::unique_ptr<CSVParserContext> m_context;
};
