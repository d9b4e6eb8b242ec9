/*
 * Tests the JSON parser, the writer and the JsonRef handles that read and change a document's
 * tree. One table of accepted texts drives two suites: the first compares the compact output
 * literally, the second writes, parses again and compares the trees with sameTree. A table of
 * rejected texts fixes the message, byte offset and line of an error. The remaining tests build or
 * edit documents through handles, which refer to nodes owned by a Json and therefore depend on
 * that document or the one it was moved into.
 */
#include "core/json/Json.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

namespace {

// Structural equality of two subtrees; floats within what six written decimals keep.
::testing::AssertionResult sameTree(JsonRef a, JsonRef b, const std::string& path = "$")
{
    // Types are compared first because the switch below picks the comparison from a alone and
    // relies on b having the same type. The function calls itself once per nesting level, so it
    // suits the small trees of the tables, not the depth used in the deep nesting test.
    if (a.type() != b.type()) {
        return ::testing::AssertionFailure() << path << ": type " << int(a.type()) << " vs " << int(b.type());
    }
    // A node without a name and a node named "" are different things, and name() alone may not
    // tell them apart, so the pointer is examined as well.
    const bool aNamed = a.node() != nullptr && a.node()->name != nullptr;
    const bool bNamed = b.node() != nullptr && b.node()->name != nullptr;
    if (aNamed != bNamed || a.name() != b.name()) {
        return ::testing::AssertionFailure() << path << ": name '" << a.name() << "' vs '" << b.name() << "'";
    }
    switch (a.type()) {
    case JsonType::Float:
        // The fixed part of the tolerance covers values near zero, where six decimals lose up to
        // 0.0000005; the relative part covers large values, where neighbouring floats lie further
        // apart than that. For 123456.789 the permitted difference is about 0.12.
        if (std::fabs(a.asFloat() - b.asFloat()) > 1e-6f + 1e-6f * std::fabs(a.asFloat())) {
            return ::testing::AssertionFailure() << path << ": " << a.asFloat() << " vs " << b.asFloat();
        }
        break;
    case JsonType::Object:
    case JsonType::Array: {
        // Equal sizes must be established before the walk: the loop below tests only ca for its
        // end and would otherwise miss extra children of b.
        if (a.size() != b.size()) {
            return ::testing::AssertionFailure() << path << ": size " << a.size() << " vs " << b.size();
        }
        JsonRef ca = a.firstChild();
        JsonRef cb = b.firstChild();
        for (int i = 0; !ca.isNull(); ++i, ca.next(), cb.next()) {
            // The first mismatch ends the comparison and is returned unchanged. Its path is built
            // from child positions, so "$/0/1" means the second child of the root's first child.
            if (auto r = sameTree(ca, cb, path + "/" + std::to_string(i)); !r) {
                return r;
            }
        }
        break;
    }
    default:
        // The fallback text reveals a string that has no value, as opposed to an empty one. The
        // second condition then accepts that pair as equal, since both are written as "".
        if (a.toString("<none>") != b.toString("<none>") && !(a.toString().empty() && b.toString().empty())) {
            return ::testing::AssertionFailure() << path << ": '" << a.toString() << "' vs '" << b.toString() << "'";
        }
    }
    return ::testing::AssertionSuccess();
}

// GoogleTest accepts only letters, digits and underscores here, so "empty text is {}" becomes
// "empty_text_is___". Names must be unique within an instantiation: two labels that differ only in
// punctuation would collide.
std::string caseName(const char* label)
{
    std::string name;
    for (const char* p = label; *p != '\0'; ++p) {
        // The cast is required because isalnum is undefined for negative values, which a plain
        // char above 0x7f can have.
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

// Readable test names from the case labels.
template <typename Case> std::string labelOf(const ::testing::TestParamInfo<Case>& info)
{
    return caseName(info.param.label);
}

// The text is a std::string so that it can carry zero bytes. The compact field is the expected
// output of toString() without a separator; the round trip suite does not read it.
struct AcceptCase {
    const char* label;
    std::string text;
    std::string compact;
};

// In {"a","b"} the first string waits as a name, the comma does not discard it, and "b" becomes
// its value. The surrogate pair combines as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, which takes
// four UTF-8 bytes; a lone surrogate is encoded in three bytes as it is. The expected literal with
// the letter A is split in two because A is a hexadecimal digit and would be read as part of the
// escape before it.
const AcceptCase kAccepted[] = {
    {"empty text is {}", "", "{  }"},
    {"empty object", "{}", "{  }"},
    {"empty array", "[]", "[  ]"},
    {"plain object", R"({"a":1,"b":"x"})", R"({ "a" : 1, "b" : "x" })"},
    {"semicolons in array", "[1;2]", "[ 1, 2 ]"},
    {"equals and semicolons", R"({"a"=1;"b"=2})", R"({ "a" : 1, "b" : 2 })"},
    {"repeated commas", "[1,,2]", "[ 1, 2 ]"},
    {"name without value", R"({"a"})", "{  }"},
    {"pending name takes next value", R"({"a","b"})", R"({ "a" : "b" })"},
    {"words", "[true,false,null]", "[ true, false, null ]"},
    {"white space between tokens", "{ \"n\" :\t-12 ,\r\n \"f\" : 1.5e2 }\n", R"({ "n" : -12, "f" : 150.000000 })"},
    {"32-bit limits", "[2147483647,-2147483648]", "[ 2147483647, -2147483648 ]"},
    {"leading zeros", "[007]", "[ 7 ]"},
    {"float forms", "[0.5,-0.25,2E1,1e+2,3.]", "[ 0.500000, -0.250000, 20.000000, 100.000000, 3.000000 ]"},
    {"float underflow reads as zero", "[1e-50,-1e-400]", "[ 0.000000, -0.000000 ]"},
    {"nested compact", R"({"a":[1,{"b":null}]})", R"({ "a" : [ 1, {   "b" : null } ] })"},
    {"unnamed member kept", "{1}", "{ 1 }"},
    {"word end is not examined", R"([true"x"])", R"([ true, "x" ])"},
    {"escapes decoded and written back", R"(["a\"b\\c\/d\b\f\n\r\t"])", R"([ "a\"b\\c/d\b\f\n\r\t" ])"},
    {"unicode escapes", R"(["\u00e9\u0041\u20AC"])",
     "[ \"\xC3\xA9"
     "A\xE2\x82\xAC\" ]"},
    {"surrogate pair is one code point", R"(["\ud83d\ude00"])", "[ \"\xF0\x9F\x98\x80\" ]"},
    {"lone surrogate kept", R"(["\ud83dx"])", "[ \"\xED\xA0\xBDx\" ]"},
    {"bytes above 0x7f copied", "[\"\xC3\xA9\xFF\"]", "[ \"\xC3\xA9\xFF\" ]"},
    {"escaped zero kept inside", R"(["a\u0000b"])", R"([ "a\u0000b" ])"},
    // Regression: a dangling name used to be handed to the next value of the parent.
    {"dangling name stays in its object", R"({"x":{"a"},"b":1})", R"({ "x" : {  }, "b" : 1 })"},
    {"dangling name does not reach an array", R"([{"a"},1])", "[ {  }, 1 ]"},
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside the
// struct. Failures then show the label instead of a dump of the object's bytes.
void PrintTo(const AcceptCase& c, std::ostream* os)
{
    *os << c.label;
}

class JsonAccept : public ::testing::TestWithParam<AcceptCase> { };

TEST_P(JsonAccept, ParsesAndWritesCompact)
{
    const AcceptCase& c = GetParam();
    Json doc(c.text);
    // A parse failure ends the test here with its message and offset, which says more than a
    // mismatch against an empty string further down.
    ASSERT_FALSE(doc.hasError()) << doc.errorMessage() << " at " << doc.errorPosition();
    ASSERT_FALSE(doc.root().isNull());
    EXPECT_EQ(doc.toString(), c.compact);
}

INSTANTIATE_TEST_SUITE_P(Table, JsonAccept, ::testing::ValuesIn(kAccepted), labelOf<AcceptCase>);

// The position is a byte offset counted from 0, the line is counted from 1.
struct RejectCase {
    const char* label;
    std::string text;
    std::string message;
    std::size_t position;
    int line;
};

const RejectCase kRejected[] = {
    {"leading blank", " {}", "Unexpected character", 0, 1},
    {"scalar number at top", "1", "Unexpected character", 0, 1},
    {"scalar string at top", R"("a")", "Unexpected character", 0, 1},
    {"scalar word at top", "true", "Unexpected character", 0, 1},
    {"comma at top", ",", "Unexpected character", 0, 1},
    {"second root", "{}{}", "Second root. Only one root allowed", 3, 1},
    {"trailing text", "{} x", "Unexpected character", 3, 1},
    {"trailing number", "[]1", "Unexpected character", 2, 1},
    {"colon in array", R"(["a":2])", "Unexpected character", 4, 1},
    {"zero byte outside string", "{\"a\":1}\0"s, "Unexpected character", 7, 1},
    {"control character outside string", "[1,\x01]", "Unexpected character", 3, 1},
    {"unclosed", "[1", "Not all objects/arrays have been properly closed", 2, 1},
    {"brace closed by bracket", "{]", "Mismatch closing brace/bracket", 1, 1},
    {"closing at top", "}", "Mismatch closing brace/bracket", 0, 1},
    {"bad integer", "[12abc]", "Bad integer number", 1, 1},
    {"minus alone", "[-]", "Bad integer number", 1, 1},
    {"bad float", "[1.5x]", "Bad float number", 1, 1},
    {"exponent without digits", "[1e]", "Bad float number", 1, 1},
    {"nan is no number", "[-nan(e)]", "Bad float number", 1, 1},
    {"unknown identifier", "[nul]", "Unknown identifier", 1, 1},
    {"control character in string", "[\"a\nb\"]", "Control characters not allowed in strings", 2, 1},
    {"unterminated string", R"(["abc)", "Control characters not allowed in strings", 2, 1},
    {"unknown escape", R"(["ab\q"])", "Unrecognized escape sequence", 2, 1},
    {"short unicode escape", R"(["\u12G4"])", "Bad unicode codepoint", 6, 1},
    {"integer above 32 bits", "[2147483648]", "Integer number does not fit in 32 bits", 1, 1},
    {"integer below 32 bits", "[-2147483649]", "Integer number does not fit in 32 bits", 1, 1},
    {"very long integer", "[99999999999999999999999]", "Integer number does not fit in 32 bits", 1, 1},
    {"float above single precision", "[1e39]", "Float number too large", 1, 1},
    {"error on third line", "[\n1,\n2x]", "Bad integer number", 5, 3},
    {"decoded line feeds are not counted", "[\"\\n\\n\",\n1x]", "Bad integer number", 9, 2},
};

void PrintTo(const RejectCase& c, std::ostream* os)
{
    *os << c.label;
}

class JsonReject : public ::testing::TestWithParam<RejectCase> { };

TEST_P(JsonReject, ReportsMessagePositionAndLine)
{
    const RejectCase& c = GetParam();
    Json doc(c.text);
    EXPECT_TRUE(doc.hasError());
    EXPECT_EQ(std::string(doc.errorMessage()), c.message);
    EXPECT_EQ(doc.errorPosition(), c.position);
    EXPECT_EQ(doc.errorLine(), c.line);
    // A failed document has no root and reads as empty.
    EXPECT_TRUE(doc.root().isNull());
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_TRUE(doc.get("a").isNull());
    EXPECT_TRUE(doc.firstChild().isNull());
    // Failure writes nothing at all, unlike an empty document, which writes "{  }".
    EXPECT_EQ(doc.toString(), "");
    // Adding to a failed document gives a null handle; it does not start a new tree.
    EXPECT_TRUE(doc.add("a", JsonType::Integer).isNull());
}

INSTANTIATE_TEST_SUITE_P(Table, JsonReject, ::testing::ValuesIn(kRejected), labelOf<RejectCase>);

TEST(JsonParse, EmptyTextIsAnEmptyObject)
{
    const Json made;
    const Json parsed("");
    // Looping over pointers avoids copying the documents, and their constness shows that these
    // queries work on a const Json.
    for (const Json* doc : {&made, &parsed}) {
        EXPECT_FALSE(doc->hasError());
        EXPECT_TRUE(doc->isEmpty());
        EXPECT_TRUE(doc->root().isObject());
        EXPECT_EQ(doc->toString(), "{  }");
    }
}

TEST(JsonParse, DecodesUnicodeEscapesToUtf8Bytes)
{
    Json doc(R"({"e":"\u00e9","a":"\u0041","z":"a\u0000b"})");
    EXPECT_EQ(doc.get("e").toString(), "\xC3\xA9");
    EXPECT_EQ(doc.get("a").toString(), "A");
    // The s suffix makes the expected value three bytes long; as a plain literal it would stop at
    // the zero and compare as "a".
    EXPECT_EQ(doc.get("z").toString(), "a\0b"s);
}

TEST(JsonParse, FloatsAreCorrectlyRounded)
{
    // 16777217 is 2^24 + 1 and lies halfway between the floats 16777216 and 16777218; the tie goes
    // to the even one, 16777216. The tiny value must come out as the smallest normal float, not as
    // zero.
    Json doc(R"({"val":0.55,"x":16777217.0,"tiny":1.17549435e-38})");
    EXPECT_EQ(doc.get("val").asFloat(), 0.55f);
    EXPECT_EQ(doc.get("x").asFloat(), 16777216.0f);
    EXPECT_EQ(doc.get("tiny").asFloat(), std::numeric_limits<float>::min());
}

TEST(JsonParse, LargeDocumentSpansManyBlocks)
{
    std::string text = "{";
    for (int i = 0; i < 20000; ++i) {
        // Every member is an array with two elements, so the tree holds 20000 * 3 + 1 = 60001
        // nodes. Lookups of the last and the first member then check both ends of it.
        text += (i ? "," : "") + ("\"k" + std::to_string(i) + "\":[" + std::to_string(i) + ",\"v\"]");
    }
    text += "}";
    Json doc(text);
    ASSERT_FALSE(doc.hasError());
    EXPECT_EQ(doc.root().size(), 20000);
    EXPECT_EQ(doc.get("k19999").at(0).asInt(), 19999);
    EXPECT_EQ(doc.get("k0").at(1).toString(), "v");
}

TEST(JsonParse, DeepNestingNeitherParserNorWriterRecurses)
{
    // Parsing or writing with one call per level would need 300000 stack frames here. Each level
    // adds four bytes to the output, "[ " and " ]", which gives 1200000 bytes; the innermost array
    // is "[  ]" and counts four as well.
    constexpr int kDepth = 300000;
    const std::string text = std::string(kDepth, '[') + std::string(kDepth, ']');
    Json doc(text);
    ASSERT_FALSE(doc.hasError());
    const std::string written = doc.toString();
    EXPECT_EQ(written.size(), static_cast<std::size_t>(kDepth) * 4);
    Json again(written);
    EXPECT_FALSE(again.hasError());
}

// Writer ---------------------------------------------------------------------------

TEST(JsonWrite, IndentedForm)
{
    // Members are indented by two spaces per level: "b" sits three levels down and gets six, and
    // the brace that closes its object gets four. The empty object still has a separator after its
    // opening brace and another before its closing one, hence the blank line.
    Json doc(R"({"a":[1,{"b":null}],"c":{},"d":"x"})");
    // Array elements get no indentation of their own; members inside them do.
    const std::string expected = "{\n"
                                 "  \"a\" : [\n"
                                 "1,\n"
                                 "{\n"
                                 "      \"b\" : null\n"
                                 "    }\n"
                                 "  ],\n"
                                 "  \"c\" : {\n"
                                 "\n"
                                 "  },\n"
                                 "  \"d\" : \"x\"\n"
                                 "}";
    EXPECT_EQ(doc.toString("\n"), expected);
    EXPECT_EQ(Json(R"({"a":1,"b":"x"})").toString("\n"), "{\n  \"a\" : 1,\n  \"b\" : \"x\"\n}");
}

TEST(JsonWrite, MemberWritesWithoutItsName)
{
    Json doc(R"({"o":{"k":true},"f":0.5})");
    EXPECT_EQ(doc.get("o").write(), R"({ "k" : true })");
    EXPECT_EQ(doc.get("f").write(), "0.500000");
    // The two text forms of a float differ: write() uses six decimals, toString() on a handle
    // seven.
    EXPECT_EQ(doc.get("f").toString(), "0.5000000");
    EXPECT_EQ(JsonRef().write(), "");
}

// Regression: names and strings were written raw, so quotes, backslashes and control
// characters produced text that did not parse back.
TEST(JsonWrite, EscapesStringsAndNames)
{
    Json doc;
    doc.add("q\"n\\", JsonType::String).setString("a\\b\"c\x01\x1f\0d\n/"s);
    EXPECT_EQ(doc.toString(), R"({ "q\"n\\" : "a\\b\"c\u0001\u001f\u0000d\n/" })");
    Json again(doc.toString());
    ASSERT_FALSE(again.hasError());
    EXPECT_EQ(again.get("q\"n\\").toString(), "a\\b\"c\x01\x1f\0d\n/"s);
}

TEST(JsonWrite, BuiltInCode)
{
    Json doc;
    doc.add("val", JsonType::Float).setFloat(0.55f);
    doc.add("id", JsonType::String).setString("com.x.y");
    doc.add("n", JsonType::Integer).setInt(-3);
    doc.add("on", JsonType::Bool).setBool(true);
    // A string that never receives a value is still written, as "", so the output remains valid.
    doc.add("none", JsonType::String);
    doc.add("nil", JsonType::Null);
    // The handle stays usable while children are appended through it, so a nested array can be
    // filled after it has been attached.
    JsonRef list = doc.add("list", JsonType::Array);
    list.add("", JsonType::Integer).setInt(1);
    // A name given for an array element is not written: it would not parse back.
    list.add("named", JsonType::Integer).setInt(2);
    EXPECT_EQ(doc.toString(), R"({ "val" : 0.550000, "id" : "com.x.y", "n" : -3, "on" : true, "none" : "", )"
                              R"("nil" : null, "list" : [ 1, 2 ] })");
}

// JSON has no spelling for infinity or NaN. The null written instead parses back as a null value,
// not as a float, so such values do not survive a round trip.
TEST(JsonWrite, NonFiniteFloatIsWrittenAsNull)
{
    Json doc;
    doc.add("inf", JsonType::Float).setFloat(std::numeric_limits<float>::infinity());
    doc.add("nan", JsonType::Float).setFloat(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(doc.toString(), R"({ "inf" : null, "nan" : null })");
}

// Round trip ---------------------------------------------------------------------------

class JsonRoundTrip : public ::testing::TestWithParam<AcceptCase> { };

TEST_P(JsonRoundTrip, WriteThenParseGivesTheSameTree)
{
    Json doc(GetParam().text);
    ASSERT_FALSE(doc.hasError());
    // Only white space differs between the three separators, so each must lead back to the same
    // tree.
    for (const char* separator : {"", "\n", "\r\n"}) {
        const std::string written = doc.toString(separator);
        Json again(written);
        ASSERT_FALSE(again.hasError()) << again.errorMessage() << " in " << written;
        EXPECT_TRUE(sameTree(doc.root(), again.root())) << written;
        // Writing the reparsed tree must reproduce the text exactly. This catches small drifts
        // that the float tolerance in sameTree would let through.
        EXPECT_EQ(again.toString(separator), written);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, JsonRoundTrip, ::testing::ValuesIn(kAccepted), labelOf<AcceptCase>);

// The compact field is left empty because this suite does not read it. The floats cover the upper
// end of the range, the last written decimal and negative zero. 123456.789 is stored as
// 123456.7890625, and six decimals are enough to find that float again.
const AcceptCase kRoundTripExtras[] = {
    {"names with escapes", R"({"a\"b":{"c\\d":[1,{"\n":"\t"}]},"":0})", ""},
    {"all control bytes", R"(["\u0001\u0002\u0003\u0004\u0005\u0006\u0007\u000b\u000e\u000f\u0010\u001f\u007f"])", ""},
    {"floats", "[3.4028234e38,-1.5,0.000001,123456.789,-0.0]", ""},
    {"mixed", R"({"id":"com.x.y","error":"text","list":[[],{},[{}],null,true],"v":{"x":-1}})", ""},
};

INSTANTIATE_TEST_SUITE_P(Extras, JsonRoundTrip, ::testing::ValuesIn(kRoundTripExtras), labelOf<AcceptCase>);

// Readers ---------------------------------------------------------------------------------

struct ReaderCase {
    const char* key;
    // A missing key also reports Null, so the type alone does not separate it from a stored null.
    JsonType type;
    int asInt;                  // with the default -1
    float asFloat;              // with the default -1.5
    std::optional<bool> asBool; // nullopt: the default
    std::string text;           // toString("d")
};

// Floats lose their fraction towards zero, so 2.9 gives 2 and -2.9 gives -2, and values outside
// the int range stop at its limits: 3e9 gives 2147483647. Nothing is converted from strings, so
// "12" yields the defaults, and the integer 1 is not a boolean. The text 2.9000001 is the float
// nearest to 2.9 shown with seven decimals. Objects and arrays have no text and take the default.
const ReaderCase kReaders[] = {
    {"i", JsonType::Integer, 7, 7.0f, std::nullopt, "7"},
    {"f", JsonType::Float, 2, 2.9f, std::nullopt, "2.9000001"},
    {"nf", JsonType::Float, -2, -2.9f, std::nullopt, "-2.9000001"},
    {"half", JsonType::Float, 0, 0.5f, std::nullopt, "0.5000000"},
    {"big", JsonType::Float, std::numeric_limits<int>::max(), 3e9f, std::nullopt, "3000000000.0000000"},
    {"nbig", JsonType::Float, std::numeric_limits<int>::min(), -3e9f, std::nullopt, "-3000000000.0000000"},
    {"one", JsonType::Integer, 1, 1.0f, std::nullopt, "1"},
    {"s", JsonType::String, -1, -1.5f, std::nullopt, "txt"},
    {"num", JsonType::String, -1, -1.5f, std::nullopt, "12"},
    {"empty", JsonType::String, -1, -1.5f, std::nullopt, ""},
    {"t", JsonType::Bool, -1, -1.5f, true, "true"},
    {"b0", JsonType::Bool, -1, -1.5f, false, "false"},
    {"n", JsonType::Null, -1, -1.5f, std::nullopt, "null"},
    {"o", JsonType::Object, -1, -1.5f, std::nullopt, "d"},
    {"a", JsonType::Array, -1, -1.5f, std::nullopt, "d"},
    {"missing", JsonType::Null, -1, -1.5f, std::nullopt, "d"},
};

TEST(JsonRef, TypedReadersTakeDefaults)
{
    Json doc(R"({"i":7,"f":2.9,"nf":-2.9,"half":0.5,"big":3e9,"nbig":-3e9,"one":1,"s":"txt","num":"12",)"
             R"("empty":"","t":true,"b0":false,"n":null,"o":{"x":1},"a":[1,2,3]})");
    ASSERT_FALSE(doc.hasError());
    for (const ReaderCase& c : kReaders) {
        SCOPED_TRACE(c.key);
        const JsonRef ref = doc.get(c.key);
        EXPECT_EQ(ref.type(), c.type);
        EXPECT_EQ(ref.asIntOr(-1), c.asInt);
        EXPECT_EQ(ref.asFloatOr(-1.5f), c.asFloat);
        // Both defaults are tried because a single one could equal the stored value and hide
        // whether the value or the default was returned.
        EXPECT_EQ(ref.asBoolOr(true), c.asBool.value_or(true));
        EXPECT_EQ(ref.asBoolOr(false), c.asBool.value_or(false));
        EXPECT_EQ(ref.isTrue(), c.asBool.value_or(false));
        EXPECT_EQ(ref.toString("d"), c.text);
        // isNull() asks whether the handle refers to a node, isNullValue() whether it reads as
        // null. The stored null "n" satisfies only the second, the missing key both. The
        // string_view makes this a comparison of characters, not of pointers.
        EXPECT_EQ(ref.isNull(), std::string_view(c.key) == "missing");
        EXPECT_EQ(ref.isNullValue(), c.type == JsonType::Null);
    }
    // The plain forms default to zero and "".
    EXPECT_EQ(doc.get("missing").asInt(), 0);
    EXPECT_EQ(doc.get("s").asFloat(), 0.0f);
    EXPECT_EQ(doc.get("o").toString(), "");
}

TEST(JsonRef, Navigation)
{
    Json doc(R"({"ab":1,"a":2,"":3,"arr":[10,20,30]})");
    EXPECT_EQ(doc.get("a").asInt(), 2); // exact length, not a prefix of "ab"
    EXPECT_EQ(doc.get("").asInt(), 3);
    EXPECT_EQ(doc.get("arr").get("").isNull(), true); // array elements have no name

    const JsonRef arr = doc.get("arr");
    EXPECT_EQ(arr.size(), 3);
    EXPECT_EQ(arr.at(2).asInt(), 30);
    EXPECT_EQ(arr.at(0).asInt(), 10);
    // An index below zero gives the first element, whereas one past the end gives a null handle.
    EXPECT_EQ(arr.at(-4).asInt(), 10);
    EXPECT_TRUE(arr.at(3).isNull());
    EXPECT_TRUE(arr.at(5).isNull());
    EXPECT_TRUE(doc.root().at(0).isNull()); // not an array

    std::vector<std::string> names;
    // The handle is its own iterator: next() moves it in place and leaves it null after the last
    // member, which ends the loop. Members come in the order of the text.
    for (JsonRef member = doc.firstChild(); !member.isNull(); member.next()) {
        names.emplace_back(member.name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ab", "a", "", "arr"}));
    JsonRef last = arr.at(2);
    EXPECT_FALSE(last.next());
    EXPECT_TRUE(last.isNull());
    // A handle without a node can still be queried and answers with zero, "" or another null
    // handle, so chained lookups need no check between steps.
    JsonRef none;
    EXPECT_FALSE(none.next());
    EXPECT_EQ(none.size(), 0);
    EXPECT_EQ(none.name(), "");
    EXPECT_TRUE(none.firstChild().isNull());
    EXPECT_TRUE(none.get("a").isNull());
}

TEST(JsonRef, AddKeepsExistingMembersAndAppendsUnnamed)
{
    Json doc(R"({"a":1})");
    // An existing name wins over the requested type: the caller gets the old integer node with its
    // value 1, so code that needs the new type must check it.
    const JsonRef existing = doc.add("a", JsonType::String);
    EXPECT_EQ(existing, doc.get("a"));
    EXPECT_EQ(existing.type(), JsonType::Integer);
    EXPECT_EQ(existing.asInt(), 1);

    // The empty name is not looked up when adding, so both calls append: one member plus two gives
    // a size of 3.
    const JsonRef first = doc.add("", JsonType::Integer);
    const JsonRef second = doc.add("", JsonType::Integer);
    EXPECT_FALSE(first == second);
    EXPECT_EQ(doc.root().size(), 3);

    // A new float already holds 0 and a new boolean false, so their defaults are ignored. A new
    // string has no value yet and does take the default.
    const JsonRef fresh = doc.add("f", JsonType::Float);
    EXPECT_EQ(fresh.asFloatOr(9.0f), 0.0f);
    EXPECT_EQ(doc.add("s", JsonType::String).toString("d"), "d"); // no value yet
    EXPECT_EQ(doc.add("b", JsonType::Bool).asBoolOr(true), false);

    EXPECT_TRUE(JsonRef().add("x", JsonType::Integer).isNull());
    // Regression: children hung on a scalar were kept but never read nor written.
    EXPECT_TRUE(doc.get("a").add("x", JsonType::Integer).isNull());
    EXPECT_EQ(doc.get("a").size(), 0);
}

TEST(JsonRef, SettersChangeOnlyTheirOwnType)
{
    Json doc(R"({"i":1,"f":1.5,"b":false,"s":"x"})");
    // A setter of another type does nothing and reports nothing. Even setInt on a float is
    // ignored; the 9 is not converted.
    doc.get("i").setFloat(9.0f);
    doc.get("i").setString("no");
    doc.get("f").setInt(9);
    doc.get("b").setInt(9);
    doc.get("s").setBool(true);
    EXPECT_EQ(doc.toString(), R"({ "i" : 1, "f" : 1.500000, "b" : false, "s" : "x" })");

    doc.get("i").setInt(-7);
    doc.get("f").setFloat(0.25f);
    doc.get("b").setBool(true);
    // The new text is longer than the parsed "x", so the value must not be confined to the space
    // of the old one.
    doc.get("s").setString("longer text");
    EXPECT_EQ(doc.toString(), R"({ "i" : -7, "f" : 0.250000, "b" : true, "s" : "longer text" })");

    // Setting "" leaves the string without a value, so reading gives the default although it is
    // written as "". A parsed empty string differs: it reads as "" even when a default is given.
    doc.get("s").setString("");
    EXPECT_EQ(doc.get("s").toString("d"), "d");
    EXPECT_EQ(doc.toString(), R"({ "i" : -7, "f" : 0.250000, "b" : true, "s" : "" })");
}

TEST(Json, MovedDocumentKeepsItsHandles)
{
    Json doc(R"({"a":{"b":2}})");
    // The handle is taken before the move and used after it, so moving a document must leave its
    // nodes where they are.
    const JsonRef inner = doc.get("a");
    Json moved(std::move(doc));
    EXPECT_EQ(inner.get("b").asInt(), 2);
    // The const applies to the handle, not to the node behind it, so adding is still possible and
    // the change shows in the new owner.
    inner.add("c", JsonType::Integer).setInt(3);
    EXPECT_EQ(moved.toString(), R"({ "a" : { "b" : 2, "c" : 3 } })");
    Json assigned;
    // Move assignment must drop the empty object that assigned was created with and take over the
    // whole tree, including the member added after the first move.
    assigned = std::move(moved);
    EXPECT_EQ(assigned.get("a").get("c").asInt(), 3);
}

} // namespace
