/*
 * Pins down how KeyValueMap turns "key = value;" text into entries and back, and how its typed
 * getters and setters convert them. Each parse case is written out, parsed again and written once
 * more, so the written form must reproduce itself. The other tests fill a map by parsing or by
 * setters and read it back, which shows where a default steps in.
 */
#include "core/text/KeyValueMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(KeyValueMap, ParsesAndWritesTheTextForm)
{
    struct Case {
        const char* text;
        const char* written;
    };
    // A piece splits at its first '=', so the URL keeps its own one, and the pairs come out in key
    // order.
    const Case cases[] = {
        {"a = 1; b=2 ;c", "a = 1;b = 2;c = ;"},
        {"b=2;a=1", "a = 1;b = 2;"},
        {"", ""},
        {";; ;", ""},
        {"k=1;k=2", "k = 2;"},
        {"url = http://x?a=b;", "url = http://x?a=b;"},
        {" = v", " = v;"},
    };
    for (const Case& c : cases) {
        KeyValueMap map(c.text);
        // toString() must replace what the string held: the empty text expects "", so appending
        // would leave "stale".
        std::string out = "stale";
        EXPECT_EQ(map.toString(out), 0);
        EXPECT_EQ(out, c.written) << c.text;
        KeyValueMap again(out);
        std::string twice;
        again.toString(twice);
        EXPECT_EQ(twice, out) << c.text;
    }
}

TEST(KeyValueMap, TypedGettersFallBackToDefaults)
{
    KeyValueMap map("i = 42x; n = 42; f = 0.25; s = hello world; e =");
    EXPECT_EQ(map.getInt("i", 7), 7) << "42x is no number";
    EXPECT_EQ(map.getInt("n", 7), 42);
    EXPECT_EQ(map.getInt("missing", 7), 7);
    EXPECT_EQ(map.getInt("s", 7), 7) << "no number: the default";
    EXPECT_FLOAT_EQ(map.getFloat("f", 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(map.getFloat("missing", 1.0f), 1.0f);
    EXPECT_EQ(map.getString("s", "d"), "hello world");
    EXPECT_EQ(map.getString("e", "d"), "");
    EXPECT_EQ(map.getString("missing", "d"), "d");
    EXPECT_TRUE(map.has("e"));
    EXPECT_FALSE(map.has("missing"));

    // parse() starts over instead of merging, so "i" from the first text is gone.
    map.parse("only = 1");
    EXPECT_FALSE(map.has("i"));
}

TEST(KeyValueMap, SettersWriteTheirFormats)
{
    KeyValueMap map;
    map.setFloat("f", 0.5f);
    map.setInt("i", -3);
    map.setString("s", "x");
    map.setString("s", "y");
    map.setList("l", {"a", "", "b"}, ',');
    map.setList("n", {}, ',');
    EXPECT_EQ(map.getString("f", ""), "0.500000000");
    EXPECT_EQ(map.getString("i", ""), "-3");
    EXPECT_EQ(map.getString("s", ""), "y");
    EXPECT_EQ(map.getString("l", ""), "a,,b");
    // An empty list still creates its key, so the result is the empty value and not the default
    // "d".
    EXPECT_EQ(map.getString("n", "d"), "");
    std::string out;
    map.toString(out);
    EXPECT_EQ(out, "f = 0.500000000;i = -3;l = a,,b;n = ;s = y;");
}

TEST(KeyValueMap, ListsKeepEmptyPiecesAndLeaveAbsentKeysAlone)
{
    KeyValueMap map;
    map.setList("l", {"a", "", "b"}, ',');
    std::vector<std::string> items = {"stale"};
    map.getList("l", items, ",");
    EXPECT_EQ(items, (std::vector<std::string>{"a", "", "b"}));

    // An absent key leaves the output vector as it was, while the present key above replaces
    // "stale".
    std::vector<std::string> untouched = {"keep"};
    map.getList("missing", untouched, ",");
    EXPECT_EQ(untouched, (std::vector<std::string>{"keep"}));
}
