/*
 * Tests a string-to-string property store and its XML form. Values are kept as text and
 * interpreted on reading, with the caller's default standing in when the key is absent or the text
 * does not fit the type. Saving appends a Properties element to a parent; loading first empties
 * the store and then merges the Properties elements found. The later tests chain the two, to show
 * that what is written can be read back.
 */
#include "core/text/StringStringProperty.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Stream printing leaves out indentation and line breaks, so the result can be compared with a
// one-line literal.
std::string print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.Str();
}

// Counts the virtual operations that setProperty goes through.
class CountingProperties : public StringStringProperty {
public:
    void addProperty(const std::string& key, const std::string& value) override
    {
        ++adds;
        StringStringProperty::addProperty(key, value);
    }
    int adds = 0;
};

// The whole map, for comparing stores.
class OpenProperties : public StringStringProperty {
public:
    using StringStringProperty::properties;
};

} // namespace

TEST(StringPropertyTest, GetPropertyInsertsAnAbsentKey)
{
    // getProperty returns a reference into the store, so merely asking creates the key with an
    // empty value, and assigning through it changes the stored text.
    StringStringProperty props;
    EXPECT_FALSE(props.hasProperty("new"));
    EXPECT_EQ(props.getProperty("new"), "");
    EXPECT_TRUE(props.hasProperty("new"));
    props.getProperty("new") = "1";
    EXPECT_EQ(props.getString("new", "d"), "1");
}

TEST(StringPropertyTest, SetPropertyKeepsOneEntryPerKey)
{
    CountingProperties props;
    props.setProperty("k", "1");
    props.setProperty("k", "2");
    // Two sets give one add: setProperty goes through addProperty for a new key and replaces the
    // value in place after that. An override of addProperty therefore does not see later changes.
    EXPECT_EQ(props.adds, 1);
    EXPECT_EQ(props.getString("k", ""), "2");
    // addProperty on an existing key replaces the value too.
    props.addProperty("k", "3");
    EXPECT_EQ(props.getString("k", ""), "3");
    props.removeProperty("k");
    // Removing a key that is not there does nothing.
    props.removeProperty("absent");
    EXPECT_FALSE(props.hasProperty("k"));
    props.setProperty("a", "x");
    props.setProperty("b", "y");
    props.clearProperties();
    EXPECT_FALSE(props.hasProperty("a"));
    EXPECT_FALSE(props.hasProperty("b"));
}

TEST(StringPropertyTest, TypedReadersTakeDefaults)
{
    struct Case {
        const char* value;          // null: key absent
        int expectedInt;            // default 99
        bool expectedBool;          // default true
        float expectedFloat;        // default -1
        std::uint32_t expectedUInt; // default 0xDEADBEEF
    };
    constexpr std::uint32_t kDefaultUInt = 0xDEADBEEF;
    // The integer reader wants the whole text to be a number in range, so "12abc" and "1.5" give
    // 99. The unsigned reader takes hexadecimal with or without 0x, so "12abc" is 0x12ABC and "ff"
    // is 255; it refuses a leading blank, a sign and more than 32 bits. The float reader refuses
    // nan and inf. "0" is the one row where the boolean differs from its default, so the other
    // rows cannot tell a parsed true from a fallback.
    const Case cases[] = {
        {nullptr, 99, true, -1.0f, kDefaultUInt},
        {"12abc", 99, true, -1.0f, 0x12ABC},
        {" 7", 7, true, 7.0f, kDefaultUInt},
        {"0", 0, false, 0.0f, 0},
        {"2", 2, true, 2.0f, 2},
        {"-3", -3, true, -3.0f, kDefaultUInt},
        {"1.5", 99, true, 1.5f, kDefaultUInt},
        {"ff", 99, true, -1.0f, 255},
        {"0xff", 99, true, -1.0f, 255},
        {"FF00FF00", 99, true, -1.0f, 0xFF00FF00},
        {"xyz", 99, true, -1.0f, kDefaultUInt},
        {"", 99, true, -1.0f, kDefaultUInt},
        {"nan", 99, true, -1.0f, kDefaultUInt},
        {"inf", 99, true, -1.0f, kDefaultUInt},
        {"99999999999", 99, true, 99999999999.0f, kDefaultUInt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        StringStringProperty props;
        if (c.value)
            props.setProperty("k", c.value);
        EXPECT_EQ(props.getInt("k", 99), c.expectedInt);
        EXPECT_EQ(props.getBool("k", true), c.expectedBool);
        // Compared with a tolerance of a few units in the last place, because 99999999999 has no
        // exact float form.
        EXPECT_FLOAT_EQ(props.getFloat("k", -1.0f), c.expectedFloat);
        EXPECT_EQ(props.getUInt("k", kDefaultUInt), c.expectedUInt);
        // A stored empty text counts as present and is returned as it is, not replaced by "def".
        EXPECT_EQ(props.getString("k", "def"), c.value ? c.value : "def");
        // Readers never add the key.
        EXPECT_EQ(props.hasProperty("k"), c.value != nullptr);
    }
}

TEST(StringPropertyTest, SavesPropertiesInKeyOrderAsLastChild)
{
    StringStringProperty props;
    // Keys go in as b, a, empty and come out sorted, whatever the order of insertion.
    props.setProperty("b", "2");
    props.setProperty("a", "x");
    props.setProperty("empty", "");
    TiXmlElement owner("Widget");
    // LinkEndChild hands the new element to its parent, which deletes it.
    owner.LinkEndChild(new TiXmlElement("First"));
    ASSERT_TRUE(props.saveXml(&owner));
    EXPECT_EQ(print(owner), "<Widget><First /><Properties><Property key=\"a\">x</Property>"
                            "<Property key=\"b\">2</Property><Property key=\"empty\" /></Properties></Widget>");

    // An empty store still succeeds and writes an empty Properties element; a null parent is the
    // case that fails.
    StringStringProperty none;
    TiXmlElement bare("Save");
    ASSERT_TRUE(none.saveXml(&bare));
    EXPECT_EQ(print(bare), "<Save><Properties /></Save>");
    EXPECT_FALSE(none.saveXml(nullptr));
}

TEST(StringPropertyTest, LoadReplacesAndMergesPropertiesElements)
{
    TiXmlDocument doc;
    // The second Properties element overrides b, from 2 to 3, and adds c, while a survives from
    // the first. Entries with a missing or empty key, and elements not named Property, are
    // skipped.
    doc.Parse(
        "<Game>"
        "<Properties><Property key=\"a\">1</Property><Property key=\"b\">2</Property>"
        "<Property>no key</Property><Property key=\"\">empty key</Property><Other key=\"o\">x</Other></Properties>"
        "<Elements/>"
        "<Properties><Property key=\"b\">3</Property><Property key=\"c\"/></Properties>"
        "</Game>");
    ASSERT_FALSE(doc.Error());
    StringStringProperty props;
    props.setProperty("stale", "set in code");
    ASSERT_TRUE(props.loadXml(doc.RootElement()));
    EXPECT_FALSE(props.hasProperty("stale"));
    EXPECT_EQ(props.getString("a", ""), "1");
    EXPECT_EQ(props.getString("b", ""), "3");
    EXPECT_TRUE(props.hasProperty("c"));
    // c has no text but exists, so the default "d" is not used.
    EXPECT_EQ(props.getString("c", "d"), "");
    EXPECT_FALSE(props.hasProperty(""));
    EXPECT_FALSE(props.hasProperty("o"));

    TiXmlElement bare("Game");
    // A failed load still empties the store: a is gone although there was nothing to replace it.
    // The null case below behaves the same way.
    EXPECT_FALSE(props.loadXml(&bare));
    EXPECT_FALSE(props.hasProperty("a"));
    props.setProperty("x", "1");
    EXPECT_FALSE(props.loadXml(nullptr));
    EXPECT_FALSE(props.hasProperty("x"));
}

TEST(StringPropertyTest, SavedPropertiesLoadBackUnchanged)
{
    StringStringProperty saved;
    saved.setProperty("new", "1");
    // Quotes, an ampersand and angle brackets must survive being escaped by the printer and
    // restored by the parser.
    saved.setProperty("user_data", "{\"a\":[1,2]} & <tag> 'q'");
    saved.setProperty("color", "FF00FF00");
    saved.setProperty("blank", "");
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlElement("Save"));
    ASSERT_TRUE(saved.saveXml(doc.RootElement()));
    TiXmlPrinter printer;
    doc.Accept(&printer);

    TiXmlDocument reread;
    reread.Parse(printer.CStr());
    ASSERT_FALSE(reread.Error());
    StringStringProperty loaded;
    ASSERT_TRUE(loaded.loadXml(reread.RootElement()));
    for (const char* key : {"new", "user_data", "color", "blank"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(loaded.hasProperty(key));
        // The two defaults differ, so a key lost on both sides could not pass as equal.
        EXPECT_EQ(loaded.getString(key, "?"), saved.getString(key, "!"));
    }
    EXPECT_EQ(loaded.getUInt("color", 0), 0xFF00FF00u);
}

// A loaded store writes and reloads to itself: spaces the reader would drop or fold once
// written bare are dropped and folded on load; a value that is not UTF-8 is left out.
TEST(StringPropertyTest, LoadedPropertiesWriteAndReloadToThemselves)
{
    struct Case {
        const char* text;  // the Property element's content
        const char* value; // null: left out
    };
    // A reference such as &#32; or a CDATA section brings in spaces that the parser would
    // otherwise condense, so loading has to fold them: the three blanks in the fourth row become
    // one. A newline or tab between letters stays, since it is written as a reference. In the last
    // two rows a lead byte lacks its continuation byte, or the byte cannot occur in UTF-8.
    const Case cases[] = {
        {"plain", "plain"},
        {"&#32;lead", "lead"},
        {"trail&#32;", "trail"},
        {"a&#32;&#32; b", "a b"},
        {"<![CDATA[  x  y ]]>", "x y"},
        {"&#32;&#32;", ""},
        {"a&#10;b&#9;c", "a\nb\tc"},
        // White space alone is written as references that the reader drops whole.
        {"<![CDATA[\n]]>", ""},
        {"<![CDATA[ \t \r\n]]>", ""},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
        {"a\xc3&#32;", nullptr},
        {"\xff", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TiXmlDocument doc;
        // The encoding is stated, so the bytes are not left to the parser's detection.
        doc.Parse((std::string("<Save><Properties><Property key=\"k\">") + c.text + "</Property></Properties></Save>")
                      .c_str(),
                  nullptr, TIXML_ENCODING_UTF8);
        ASSERT_FALSE(doc.Error());
        OpenProperties loaded;
        ASSERT_TRUE(loaded.loadXml(doc.RootElement()));
        // The size tells a value that was left out, with 0 entries, from one that folded to an
        // empty string, with 1.
        EXPECT_EQ(loaded.properties().size(), c.value != nullptr ? 1u : 0u);
        if (c.value != nullptr)
            EXPECT_EQ(loaded.getString("k", "?"), c.value);

        TiXmlElement written("Save");
        ASSERT_TRUE(loaded.saveXml(&written));
        TiXmlDocument again;
        again.Parse(print(written).c_str(), nullptr, TIXML_ENCODING_UTF8);
        ASSERT_FALSE(again.Error());
        OpenProperties reloaded;
        ASSERT_TRUE(reloaded.loadXml(again.RootElement()));
        // Whole maps are compared, so an entry gained or lost on the second pass shows up as well
        // as a changed value.
        EXPECT_EQ(reloaded.properties(), loaded.properties());
    }
}
