/*
 * Feeds short XML strings through readBackground and checks what comes back: a map from image path
 * to named layers, each with a rectangle, and colours keyed by layer name, written through the
 * optional second argument. A null pointer there means the caller wants no colours. Every text is
 * parsed into a document first.
 */
#include "render/widgets/BackgroundReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

TiXmlDocument parse(const char* text)
{
    // The parse result is not checked here, so a broken text still reaches readBackground as a
    // document.
    TiXmlDocument document;
    document.Parse(text);
    return document;
}

TEST(BackgroundReader, CellsAreWholeColumnsAndRowsOfTheSize)
{
    // Layer a has x 2 and y 1.7, cut to column 2 and row 1: 2 * 128 = 256 and 1 * 96 = 96. Layer b
    // has no y, which counts as row 0.
    const TiXmlDocument doc = parse(R"(<Background><Size width="128" height="96"/>
        <Layer name="a" x="2" y="1.7" path="sheet.png" addition="extra"/>
        <Layer name="b" x="-1.9" path="sheet.png"/>
        <Layer name="c" x="1" y="1" path="other.png"/>
        <Size width="1" height="1"/></Background>)");
    const BackgroundSheets sheets = readBackground(doc, nullptr);
    ASSERT_EQ(sheets.size(), 2u);
    const auto& sheet = sheets.at("sheet.png");
    EXPECT_EQ(sheet.at("a").rect, ofRectangle(256, 96, 128, 96));
    EXPECT_EQ(sheet.at("a").addition, "extra");
    EXPECT_EQ(sheet.at("b").rect, ofRectangle(-128, 0, 128, 96)) << "truncated toward zero";
    EXPECT_EQ(sheets.at("other.png").at("c").rect, ofRectangle(128, 96, 128, 96)) << "only the first Size counts";
}

TEST(BackgroundReader, EmptyDescriptions)
{
    const char* texts[] = {
        "<Background><Layer name=\"a\" path=\"s\"/></Background>", // no Size
        "<Backdrop><Size width=\"4\" height=\"4\"/><Layer name=\"a\" path=\"s\"/></Backdrop>", "",
        "<Background><Size width=", // broken
    };
    for (const char* text : texts) {
        BackgroundColors colors;
        EXPECT_TRUE(readBackground(parse(text), &colors).empty()) << text;
        EXPECT_TRUE(colors.empty()) << text;
    }
}

TEST(BackgroundReader, LaterLayerOfTheSameNameWins)
{
    // The second layer replaces the whole first entry, so "first" does not survive although the
    // later layer has no addition.
    const TiXmlDocument doc = parse(R"(<Background><Size width="10" height="10"/>
        <Layer name="a" x="1" path="s" addition="first"/>
        <Layer name="a" x="3" path="s"/></Background>)");
    const BackgroundSheets sheets = readBackground(doc, nullptr);
    EXPECT_EQ(sheets.at("s").at("a").rect.x, 30.0f);
    EXPECT_EQ(sheets.at("s").at("a").addition, "");
}

TEST(BackgroundReader, Colors)
{
    // "1FFFFFFFF" needs 33 bits and gets no entry; "FFZZ" is dropped whole, not read as FF.
    // Colours are shared across sheets, so "twice" ends with the value from sheet t, and the
    // unreadable third one leaves it alone.
    const TiXmlDocument doc = parse(R"(<Background><Size width="10" height="10"/>
        <Layer name="white" path="s" bgcolor="FFFFFFFF"/>
        <Layer name="prefixed" path="s" bgcolor="0x10"/>
        <Layer name="bad" path="s" bgcolor="FFZZ"/>
        <Layer name="huge" path="s" bgcolor="1FFFFFFFF"/>
        <Layer name="empty" path="s" bgcolor=""/>
        <Layer name="none" path="s"/>
        <Layer name="twice" path="s" bgcolor="FF000001"/>
        <Layer name="twice" path="t" bgcolor="FF000002"/>
        <Layer name="twice" path="u" bgcolor="nonsense"/></Background>)");
    BackgroundColors colors;
    readBackground(doc, &colors);
    const BackgroundColors expected = {
        {"white", 0xFFFFFFFFu},
        {"prefixed", 0x10u},
        {"twice", 0xFF000002u},
    };
    EXPECT_EQ(colors, expected);
}

} // namespace
