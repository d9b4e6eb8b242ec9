/*
 * Checks how AlphabetSortOrder turns a text into a sort key and orders two texts by the ranks of
 * their keys. Two parameterised suites set the order up in memory through ranked(); the
 * SortOrderFile fixture loads it from XML files on a fake device. The last test goes through
 * compareByAlphabet, which takes translations and letter mappings from the global Localization
 * when one is set.
 */
#include "core/localization/AlphabetSortOrder.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"

#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <ostream>

namespace {

using testsupport::FakeDevice;

// Builds an order without a file. A lower rank sorts earlier, and the map's keys have to be in the
// form sortKey returns, thus in ASCII lower case.
AlphabetSortOrder ranked(bool lexical, std::map<std::string, int> ranks)
{
    AlphabetSortOrder order;
    order.setLexicalOrder(lexical);
    order.setRanks(std::move(ranks));
    return order;
}

struct KeyCase {
    // Serves as the message gtest prints for the case and, after cleaning, as part of the test's
    // name, so it must be unique within the suite.
    const char* what;
    bool lexical;
    std::string text;
    std::string key;

    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }
};

class SortKey : public testing::TestWithParam<KeyCase> { };

TEST_P(SortKey, IsTheFirstCharacterOrTheWholeTextInAsciiLowerCase)
{
    const KeyCase& c = GetParam();
    // The ranks stay empty because the key depends only on the text and the lexical flag.
    EXPECT_EQ(ranked(c.lexical, {}).sortKey(c.text), c.key);
}

// The lead byte tells the character's length: C3 starts two bytes, F0 four. E2 announces three,
// but only two are there, so the key ends with the text. In these literals a hex escape runs on
// until a character that is no hex digit; a text going on with a letter from a to f would need a
// split literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortKey,
    testing::Values(KeyCase{"ascii", true, "Fire", "f"}, KeyCase{"empty", true, "", ""},
                    KeyCase{"two bytes", true, "\xC3\x84pfel", "\xC3\x84"}, // Ä stays: not ASCII
                    KeyCase{"four bytes", true, "\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80"},
                    KeyCase{"stray continuation byte", true, "\x80z", "\x80"},
                    // Regression: a lead byte announcing more bytes than remain read past the text.
                    KeyCase{"cut three-byte lead", true, "\xE2\x82", "\xE2\x82"},
                    KeyCase{"cut four-byte lead", true, "\xF0", "\xF0"},
                    KeyCase{"whole text", false, "Fire Water", "fire water"}),
    [](const testing::TestParamInfo<KeyCase>& info) {
        // Test names in gtest may hold only letters, digits and underscores, so the other
        // characters used in the descriptions are replaced.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

struct OrderCase {
    const char* what;
    bool lexical;
    std::map<std::string, int> ranks;
    std::string a;
    std::string b;
    // Both flags are false for equivalent texts; both true would be no valid ordering.
    bool aFirst;
    bool bFirst;

    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.what; }
};

class SortLess : public testing::TestWithParam<OrderCase> { };

// Asks in both directions, because std::sort needs a strict ordering: two equivalent texts must
// give false both ways.
TEST_P(SortLess, OrdersTwoTexts)
{
    const OrderCase& c = GetParam();
    const AlphabetSortOrder order = ranked(c.lexical, c.ranks);
    EXPECT_EQ(order.less(c.a, c.b), c.aFirst);
    EXPECT_EQ(order.less(c.b, c.a), c.bFirst);
}

// Keys decide the ranks, but unlisted texts compare by their own bytes: "Banana" precedes "banana"
// since B is 66 and b is 98. C3 is 195 unsigned and follows Z at 90; as a signed char it would be
// negative and come first. "Fireball" does not match the whole key "fire", so it is unlisted and
// falls behind "Air".
INSTANTIATE_TEST_SUITE_P(
    Cases, SortLess,
    testing::Values(
        OrderCase{"lower rank first", true, {{"x", 0}, {"a", 1}}, "Xylo", "Apple", true, false},
        OrderCase{"same listed first letter is equivalent", true, {{"a", 0}}, "Apple", "Avocado", false, false},
        OrderCase{"listed before unlisted", true, {{"z", 0}}, "Zebra", "Apple", true, false},
        OrderCase{"unlisted by bytes, upper case first", true, {}, "Banana", "banana", true, false},
        OrderCase{"a prefix first", true, {}, "Sea", "Seal", true, false},
        OrderCase{"bytes compare unsigned", true, {}, "\xC3\x84", "Z", false, true},
        OrderCase{"whole-text keys", false, {{"fire", 0}, {"air", 1}}, "Fire", "Air", true, false},
        OrderCase{"whole-text key not listed", false, {{"fire", 0}}, "Fireball", "Air", false, true}),
    [](const testing::TestParamInfo<OrderCase>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), ',', '_');
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

class SortOrderFile : public testing::Test {
protected:
    void SetUp() override { device = &FakeDevice::install(); }
    void TearDown() override
    {
        // The test's Localization is a local object that is already gone here, so the global
        // pointer to it must be cleared before another test runs.
        Localization::setInstance(nullptr);
        Device::setInstance(nullptr);
    }
    FakeDevice* device = nullptr;
};

// A "lexical_order" that differs from "true" only in letter case switches to whole-text keys.
TEST_F(SortOrderFile, LexicalOrderIsExactlyTrue)
{
    for (const auto& [value, lexical] : {std::pair{"true", true}, {"True", false}, {"1", false}}) {
        device->setFile("alphabet.xml", std::string("<Alphabet lexical_order=\"") + value +
                                            "\"><SortOrder>b</SortOrder><SortOrder>a</SortOrder></Alphabet>");
        AlphabetSortOrder order;
        order.load("alphabet.xml");
        EXPECT_EQ(order.lexicalOrder(), lexical) << value;
        // The same text shows which mode is on: its first letter "b" in lexical order, the whole
        // "bee" otherwise.
        EXPECT_EQ(order.sortKey("Bee"), lexical ? "b" : "bee");
    }
}

// Element names compare through their translated, letter-mapped texts; without positions the
// order is the bytes of those texts, and without a Localization the bytes of the names.
TEST_F(SortOrderFile, CompareByAlphabetUsesTranslatedMappedTexts)
{
    // No Localization is set yet, so this compares the names themselves.
    EXPECT_TRUE(compareByAlphabet("Apple", "Banana"));
    EXPECT_FALSE(compareByAlphabet("Banana", "Apple"));

    device->setFile("loc/DE/interface.xml", "<Localization>"
                                            "<String name=\"Apple\">Äpfel</String>"
                                            "<String name=\"Zebra\">Affe</String>"
                                            "<String name=\"Bee\">Biene</String>"
                                            "</Localization>");
    device->setFile("loc/DE/alphabet.xml", "<Alphabet><Letter name=\"Ä\">A</Letter></Alphabet>");
    Localization localization("loc", "DE");
    CharsetRetriever charset;
    localization.setLanguage("DE", charset);
    Localization::setInstance(&localization);
    // "Apfel" (mapped from "Äpfel") after "Affe", before "Biene"; "Cow" has no text.
    std::vector<std::string> names = {"Cow", "Bee", "Apple", "Zebra"};
    // The texts compared are Affe, Apfel, Biene and, for want of a translation, the name Cow. Affe
    // precedes Apfel because f is below p.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return compareByAlphabet(a, b); });
    EXPECT_EQ(names, (std::vector<std::string>{"Zebra", "Apple", "Bee", "Cow"}));

    // Ranked letters come first, whatever their bytes.
    device->setFile("loc/DE/alphabet.xml",
                    "<Alphabet><Letter name=\"Ä\">A</Letter><SortOrder>b</SortOrder></Alphabet>");
    // Going to EN and back makes DE load again with the rewritten alphabet file.
    localization.setLanguage("EN", charset);
    localization.setLanguage("DE", charset);
    // "Biene" now has a listed first letter and "Affe" does not, which turns the earlier order of
    // these two around.
    EXPECT_TRUE(compareByAlphabet("Bee", "Zebra"));
    EXPECT_FALSE(compareByAlphabet("Zebra", "Bee"));
}

} // namespace
