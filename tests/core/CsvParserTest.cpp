/*
 * Feeds short CSV texts to CSVParser and compares the rows it builds with expected ones. A table
 * of named cases goes through parseText, each on a parser of its own, and rowsOf copies the result
 * into nested vectors so that one comparison covers the number of rows, the length of each row and
 * the fields. Separate tests ask for cells outside the parsed rows, parse several times with one
 * parser, and read files through an installed FakeDevice.
 */
#include "core/localization/CSVParser.h"

#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// cell takes the column before the row, the reverse of the index order in Rows. A row without
// fields is still added, which keeps one empty row, {{}}, distinct from no rows, {}.
Rows rowsOf(const CSVParser& parser)
{
    Rows rows;
    for (unsigned row = 0; row < parser.rowCount(); ++row) {
        rows.emplace_back();
        for (unsigned column = 0; column < parser.columnCount(row); ++column) {
            rows.back().push_back(parser.cell(column, row));
        }
    }
    return rows;
}

struct CsvCase {
    const char* name;
    std::string text;
    Rows rows;
};

// The NUL case gives the length 3 because a std::string built from the bare literal would end at
// the zero byte and hold only "a".
const CsvCase kCases[] = {
    {"empty text", "", {}},
    {"two fields without final line feed", "a,b", {{"a", "b"}}},
    {"final line feed leaves an empty last row", "a,b\n", {{"a", "b"}, {}}},
    {"lone line feed", "\n", {{}}},
    {"blanks before fields dropped, after kept", "  a,\t b \n", {{"a", "b "}, {}}},
    {"quoted separator kept", "\"x,y\",z", {{"x,y", "z"}}},
    {"doubled quote gives one quote", "\"say \"\"hi\"\"\",z", {{"say \"hi\"", "z"}}},
    {"quoted empty field", "\"\",a", {{"", "a"}}},
    {"four quotes give one quote", "\"\"\"\"", {{"\""}}},
    {"carriage return dropped", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
    {"carriage return inside quotes dropped", "\"a\r\nb\"", {{"a\nb"}}},
    {"trailing separator adds no field", "a,b,\nc", {{"a", "b"}, {"c"}}},
    {"empty field between separators", "a,,b", {{"a", "", "b"}}},
    {"leading separator gives empty field", ",a", {{"", "a"}}},
    {"only separators", ",,", {{"", ""}}},
    {"quoted field spans lines", "\"multi\nline\",x\ny", {{"multi\nline", "x"}, {"y"}}},
    {"quote inside unquoted field starts quoting", "ab\"c,d\"e,f", {{"abc,de", "f"}}},
    {"unterminated quote swallows the rest", "a,\"bc\nd,e", {{"a", "bc\nd,e"}}},
    {"blank lines make empty rows", "a\n\nb", {{"a"}, {}, {"b"}}},
    {"NUL byte ends a field", std::string("a\0b", 3), {{"a", "b"}}},
    {"UTF-8 bytes pass through", "Wasser,\"Größe, weit\"", {{"Wasser", "Größe, weit"}}},
};

TEST(CsvParserTest, ParsesTableOfTexts)
{
    for (const CsvCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CSVParser parser(',', '"');
        parser.parseText(c.text);
        EXPECT_EQ(rowsOf(parser), c.rows);
    }
}

TEST(CsvParserTest, OtherSeparatorAndQuote)
{
    CSVParser parser(';', '\'');
    parser.parseText("a;'b;c';'it''s'\n");
    EXPECT_EQ(rowsOf(parser), (Rows{{"a", "b;c", "it's"}, {}}));
}

TEST(CsvParserTest, OutOfRangeRequestsGiveEmptyAndZero)
{
    CSVParser parser(',', '"');
    EXPECT_EQ(parser.rowCount(), 0u);
    EXPECT_EQ(parser.columnCount(0), 0u);
    EXPECT_EQ(parser.widestRow(), 0u);
    EXPECT_EQ(parser.cell(0, 0), "");

    parser.parseText("a,b\nc");
    EXPECT_EQ(parser.cell(1, 0), "b");
    EXPECT_EQ(parser.cell(1, 1), "");
    EXPECT_EQ(parser.cell(0, 2), "");
    EXPECT_EQ(parser.cell(7, 0), "");
    EXPECT_EQ(parser.columnCount(2), 0u);
}

TEST(CsvParserTest, WidestRowFollowsEachParse)
{
    CSVParser parser(',', '"');
    parser.parseText("a\nb,c,d\ne,f");
    // Asking for the width between the parses matters: a value kept from this text would show up
    // as 3 in the checks that follow.
    EXPECT_EQ(parser.widestRow(), 3u);
    // A second parse discards the rows and the cached width.
    parser.parseText("x,y");
    EXPECT_EQ(parser.rowCount(), 1u);
    EXPECT_EQ(parser.widestRow(), 2u);
    parser.parseText("");
    EXPECT_EQ(parser.widestRow(), 0u);
}

TEST(CsvParserTest, ParseAfterUnterminatedQuoteStartsClean)
{
    CSVParser parser(',', '"');
    parser.parseText("\"open");
    parser.parseText("a,b");
    EXPECT_EQ(rowsOf(parser), (Rows{{"a", "b"}}));
}

TEST(CsvParserTest, ParseFileReadsThroughDevice)
{
    auto& device = testsupport::FakeDevice::install();
    device.setFile("/res/table.csv", "k,v\n");
    CSVParser parser(',', '"');
    parser.parseFile("/res/table.csv");
    EXPECT_EQ(rowsOf(parser), (Rows{{"k", "v"}, {}}));

    // The parser still holds two rows here, so the count of 0 shows that a file that cannot be
    // found clears them.
    parser.parseFile("/res/missing.csv");
    EXPECT_EQ(parser.rowCount(), 0u);
    // Clears the global device so that later tests do not meet this one; the reference above must
    // not be used afterwards.
    Device::setInstance(nullptr);
}

} // namespace
