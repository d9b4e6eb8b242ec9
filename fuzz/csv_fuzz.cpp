// Feeds arbitrary bytes to the CSV parser and checks that every answer stays in range.
#include "core/localization/CSVParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    // The first byte picks the separator and quote, so other pairs get exercised too.
    const char separator = (data[0] & 1) ? ';' : ',';
    const char quote = (data[0] & 2) ? '\'' : '"';
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    CSVParser parser(separator, quote);
    parser.parseText(text);
    std::size_t fieldBytes = 0;
    unsigned widest = 0;
    for (unsigned row = 0; row <= parser.rowCount(); ++row) {
        const unsigned columns = parser.columnCount(row);
        widest = columns > widest ? columns : widest;
        for (unsigned column = 0; column <= columns; ++column) {
            fieldBytes += parser.cell(column, row).size();
        }
        if (!parser.cell(columns, row).empty()) {
            std::abort();
        }
    }
    // Fields hold input bytes (doubled quotes collapse), never more.
    if (fieldBytes > text.size() || parser.widestRow() != widest || parser.rowCount() > text.size() + 1) {
        std::abort();
    }
    // A second parse on the same parser starts clean.
    parser.parseText(text);
    if (parser.widestRow() != widest) {
        std::abort();
    }
    return 0;
}
