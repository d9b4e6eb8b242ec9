/*
 * Checks the helpers that read typed values from TinyXML attributes and element texts, the ones
 * that append elements and texts, and parseXml at the end of a buffer. The readers share one rule:
 * a missing element, name or value, or a text that does not fit the type, gives the caller's
 * default. Point readers differ in that they also change the point passed in, coordinate by
 * coordinate. Tests of single values build an element directly, while the others parse a small
 * document through XmlFixture or print the one they wrote.
 */
#include "core/text/XmlReaders.h"

#include "core/text/XmlParse.h"
#include "core/time/Random.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

// One parsed element; the document owns it.
class XmlFixture {
public:
    // A parse error is not reported here. The root may be null, so a test asserts on it before
    // use.
    explicit XmlFixture(const char* xml)
    {
        m_doc.Parse(xml);
        m_root = m_doc.RootElement();
    }
    // The pointer is valid only while the fixture lives, as the document frees its elements.
    const TiXmlElement* root() const { return m_root; }

private:
    TiXmlDocument m_doc;
    const TiXmlElement* m_root = nullptr;
};

} // namespace

TEST(XmlAttributes, DefaultsForMissingElementNameOrAttribute)
{
    XmlFixture xml(R"(<W s="text" i="12" f="2.5" b="1" h="ff" p="3 4" q_x="5" q_y="6"/>)");
    const TiXmlElement* e = xml.root();
    ASSERT_NE(e, nullptr);

    // Runs four combinations: no element or a real one, each with an empty and an unknown name.
    // The defaults are unusual values, so a plain zero would not pass.
    for (const TiXmlElement* element : {static_cast<const TiXmlElement*>(nullptr), e}) {
        for (const char* name : {"", "absent"}) {
            EXPECT_EQ(getAttrString(element, name, "def"), "def");
            EXPECT_EQ(getAttrInt(element, name, -3), -3);
            EXPECT_EQ(getAttrHex(element, name, 0xABu), 0xABu);
            EXPECT_TRUE(getAttrBool(element, name, true));
            EXPECT_FALSE(getAttrBool(element, name, false));
            EXPECT_EQ(getAttrFloat(element, name, 1.25f), 1.25f);
            EXPECT_EQ(getAttrFloatOrRandom(element, name, 1.5f), 1.5f);
            // The point is default and output at once, so it must come through unchanged here.
            ofPoint point(7, 8, 9);
            EXPECT_EQ(getAttrPoint(element, name, point), ofPoint(7, 8, 9));
            EXPECT_EQ(getAttrPointXY(element, name, point), ofPoint(7, 8, 9));
        }
    }

    EXPECT_EQ(getAttrString(e, "s", "def"), "text");
    EXPECT_EQ(getAttrInt(e, "i", 0), 12);
    EXPECT_FLOAT_EQ(getAttrFloat(e, "f", 0), 2.5f);
    EXPECT_TRUE(getAttrBool(e, "b", false));
    EXPECT_EQ(getAttrHex(e, "h", 0), 0xFFu);
}

TEST(XmlAttributes, TypedReadingOfPresentValues)
{
    struct Case {
        const char* value;
        int asInt;
        float asFloat;
        bool asBool;         // default true
        std::uint32_t asHex; // default 0x77
    };
    // Numbers are read strictly: a text that is not wholly one number, or is empty, gives
    // the default (99, true) where the leading number ("12xyz" as 12) was taken before.
    const Case cases[] = {
        {"12xyz", 99, 99.0f, true, 0x77},
        {"0", 0, 0.0f, false, 0},
        {"1", 1, 1.0f, true, 1},
        {" -4.5", 99, -4.5f, true, 0x77},
        {"ff00ff", 99, 99.0f, true, 0xFF00FF},
        {"fz", 99, 99.0f, true, 0x77},
        {"", 99, 99.0f, true, 0x77},
        {"abc", 99, 99.0f, true, 0xABC},
        {"0x10", 99, 99.0f, true, 0x10},
        {"nan", 99, 99.0f, true, 0x77},
        {"inf", 99, 99.0f, true, 0x77},
        {"1e9", 99, 1e9f, true, 0x1E9},
    };
    // The same text can suit one type and not another. "1e9" is no integer but is a float, and its
    // characters are also hex digits, giving 0x1E9. "0x10" is taken only as hex. "nan" and "inf"
    // are refused as floats, so they cannot spread into later arithmetic.
    for (const Case& c : cases) {
        // Setting the attribute directly hands the reader the exact text, without the parser in
        // between.
        TiXmlElement e("E");
        e.SetAttribute("v", c.value);
        EXPECT_EQ(getAttrInt(&e, "v", 99), c.asInt) << c.value;
        EXPECT_FLOAT_EQ(getAttrFloat(&e, "v", 99.0f), c.asFloat) << c.value;
        EXPECT_EQ(getAttrBool(&e, "v", true), c.asBool) << c.value;
        EXPECT_EQ(getAttrHex(&e, "v", 0x77), c.asHex) << c.value;
    }
}

TEST(XmlAttributes, FloatOrRandom)
{
    Random::seed(11);
    struct Case {
        const char* value;
        float lo, hi; // lo == hi: exactly that value
    };
    // Commas and spaces both separate. "4 2" is put in order and gives the range 2 to 4, "1, 3,
    // 100" ignores the third number, and " ,, " holds no number at all and gives the default 9.
    const Case cases[] = {
        {"3.5", 3.5f, 3.5f},  {"2,4", 2.0f, 4.0f}, {"4 2", 2.0f, 4.0f},
        {" ,, ", 9.0f, 9.0f}, {"5,5", 5.0f, 5.0f}, {"1, 3, 100", 1.0f, 3.0f},
    };
    for (const Case& c : cases) {
        TiXmlElement e("E");
        e.SetAttribute("v", c.value);
        // One draw could land inside the range by luck; 200 draws make a wrong bound likely to
        // show.
        for (int i = 0; i < 200; ++i) {
            const float v = getAttrFloatOrRandom(&e, "v", 9.0f);
            if (c.lo == c.hi) {
                EXPECT_EQ(v, c.lo) << c.value;
            } else {
                EXPECT_GE(v, c.lo) << c.value;
                // The upper end is exclusive, which is why equal bounds need the exact comparison
                // above.
                EXPECT_LT(v, c.hi) << c.value;
            }
        }
    }
}

TEST(XmlAttributes, PointsUpdateTheGivenPoint)
{
    struct Case {
        const char* value;
        ofPoint expected;
    };
    // Each coordinate is read by itself, starting from (7, 8, 9). "4" sets x and leaves y at 8,
    // "nan 2" keeps x at 7 and sets y to 2, and a third number is ignored, so z stays 9.
    const Case cases[] = {
        {"4", {4, 8, 9}}, {"4,5", {4, 5, 9}}, {" 4  5 6", {4, 5, 9}},
        {",", {7, 8, 9}}, {"a b", {7, 8, 9}}, {"nan 2", {7, 2, 9}},
    };
    for (const Case& c : cases) {
        TiXmlElement e("E");
        e.SetAttribute("pos", c.value);
        ofPoint point(7, 8, 9);
        // The result and the changed argument must agree, since callers can use either.
        const ofPoint copy = getAttrPoint(&e, "pos", point);
        EXPECT_EQ(point, c.expected) << c.value;
        EXPECT_EQ(copy, c.expected) << c.value;
    }

    TiXmlElement e("E");
    // Only the "_y" half exists, so x keeps its 1; the two attributes are independent.
    e.SetAttribute("anchor_y", "2.5");
    ofPoint point(1, 2, 3);
    EXPECT_EQ(getAttrPointXY(&e, "anchor", point), ofPoint(1, 2.5f, 3));
    EXPECT_EQ(point, ofPoint(1, 2.5f, 3));
}

TEST(XmlElementText, ReadsTheFirstTextChild)
{
    // E has no child, and C starts with an element, so its later text does not count.
    XmlFixture xml("<R><A>hello</A><N>42x</N><F>0.25</F><B>0</B><E/><C><X/>late</C></R>");
    const TiXmlElement* r = xml.root();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(getElementText(r->FirstChildElement("A"), "d"), "hello");
    EXPECT_EQ(getElementText(r->FirstChildElement("E"), "d"), "d");
    EXPECT_EQ(getElementText(r->FirstChildElement("C"), "d"), "d"); // first child is not text
    EXPECT_EQ(getElementText(nullptr, "d"), "d");
    EXPECT_EQ(getElementTextInt(r->FirstChildElement("N"), 5), 5) << "42x is no number";
    EXPECT_EQ(getElementTextInt(r->FirstChildElement("E"), 5), 5);
    EXPECT_EQ(getElementTextInt(r->FirstChildElement("A"), 5), 5);
    EXPECT_FLOAT_EQ(getElementTextFloat(r->FirstChildElement("F"), 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(getElementTextFloat(nullptr, 1.0f), 1.0f);
    // The defaults here are the opposite of the expected value where a text is valid: "0" must
    // turn true into false.
    EXPECT_FALSE(getElementTextBool(r->FirstChildElement("B"), true));
    EXPECT_FALSE(getElementTextBool(r->FirstChildElement("N"), false)) << "42x is no number";
    EXPECT_TRUE(getElementTextBool(r->FirstChildElement("E"), true));
}

TEST(XmlWriters, AppendElementsAndTexts)
{
    TiXmlDocument doc;
    // Both a document and an element can be the parent. The new child is returned, so calls can be
    // nested from it.
    TiXmlElement* save = addXmlElement(&doc, "Save");
    ASSERT_NE(save, nullptr);
    TiXmlElement* count = addXmlElement(save, "Count");
    EXPECT_EQ(addXmlTextInt(count, -12), count);
    TiXmlElement* name = addXmlElement(save, "Name");
    EXPECT_EQ(addXmlText(name, "a & b"), name);
    TiXmlElement* empty = addXmlElement(save, "Empty");
    // An empty text still returns the element but adds no text node, which is why the print below
    // shows <Empty />.
    EXPECT_EQ(addXmlText(empty, ""), empty);

    // An empty name or a null parent adds nothing and returns null; the print below would show a
    // stray element.
    EXPECT_EQ(addXmlElement(save, ""), nullptr);
    EXPECT_EQ(addXmlElement(nullptr, "X"), nullptr);
    EXPECT_EQ(addXmlText(nullptr, "t"), nullptr);
    EXPECT_EQ(addXmlTextInt(nullptr, 1), nullptr);

    TiXmlPrinter printer;
    // Without indent and line breaks the whole document is one line that can be compared exactly.
    printer.SetIndent("");
    printer.SetLineBreak("");
    doc.Accept(&printer);
    EXPECT_EQ(std::string(printer.CStr()), "<Save><Count>-12</Count><Name>a &amp; b</Name><Empty /></Save>");
    EXPECT_EQ(getElementTextInt(save->FirstChildElement("Count"), 0), -12);
}

// The XML reader takes a UTF-8 lead byte at the end of a text together with the terminator
// after it and reads on past it. Text after a zero byte stands for what lies past the
// end of a buffer: it must never be parsed.
TEST(ParseXml, NeverReadsPastTheEndOfTheText)
{
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    };
    // A zero byte inside a literal would end it when converted to std::string, so it is joined in
    // as a string of length one.
    const std::string z(1, '\0');
    // The lead byte f0 announces four bytes and would swallow the zero together with "yz"; such a
    // text must fail. In the last row the document is complete before the zero byte, so the "<<<"
    // after it must not turn success into an error.
    const Case cases[] = {
        {"whole document", "<a b=\"caf\xc3\xa9\">x</a>", true},
        {"four-byte lead before the end", "<a>x\xf0" + z + "yz</a>", false},
        {"three-byte lead before the end", "<a>x\xe0" + z + "y</a>", false},
        {"lead byte in an attribute", "<a b=\"\xe0" + z + "y\"/>", false},
        {"lead byte in a quoted attribute", "<a b='\xc3" + z + "'/>", false},
        {"zero byte after a whole document", "<a/>" + z + "<<<", true},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        EXPECT_EQ(parseXml(document, c.text), c.parses) << c.name;
        EXPECT_EQ(document.Error(), !c.parses) << c.name;
    }
    // A complete two-byte character must pass through unchanged, so the guard against cut
    // characters does not harm good text.
    TiXmlDocument document;
    ASSERT_TRUE(parseXml(document, "<a b=\"caf\xc3\xa9\">x</a>"));
    EXPECT_EQ(getAttrString(document.RootElement(), "b", ""), "caf\xc3\xa9");
    EXPECT_EQ(getElementText(document.RootElement(), ""), "x");
}
