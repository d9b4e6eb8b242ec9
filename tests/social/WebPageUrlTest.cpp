// The address a web page is loaded from.
#include "social/WebPageUrl.h"

#include <gtest/gtest.h>

namespace {

struct UrlCase {
    const char* name;
    std::optional<WebPageParams> params;
    const char* expected;
};

// The base is kept byte for byte, and "?" plus the pairs go after its end, here behind the
// fragment. A space becomes %20 and not "+", and ü, the two bytes C3 BC, becomes %C3%BC.
TEST(WebPageUrl, ParametersAreEscapedAndJoined)
{
    // It carries a query, an empty value and a fragment, so any rewriting of the base would show
    // in the result.
    const std::string base = "https://wiki.example/page?x=1&y=#top";
    const UrlCase cases[] = {
        {"no parameters: unchanged", std::nullopt, "https://wiki.example/page?x=1&y=#top"},
        {"one plain pair", WebPageParams{{"lang", "en"}}, "https://wiki.example/page?x=1&y=#top?lang=en"},
        {"pairs in order, joined by &", WebPageParams{{"b", "2"}, {"a", "1"}},
         "https://wiki.example/page?x=1&y=#top?b=2&a=1"},
        {"every reserved character escaped", WebPageParams{{"q", "!*'();:@&=+$,/?%#[]"}},
         "https://wiki.example/page?x=1&y=#top?q=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"space and non-ASCII escaped as UTF-8", WebPageParams{{"q", "Feuer und Wasser \xc3\xbc"}},
         "https://wiki.example/page?x=1&y=#top?q=Feuer%20und%20Wasser%20%C3%BC"},
    };
    for (const UrlCase& c : cases)
        EXPECT_EQ(webPageUrl(base, c.params), c.expected) << c.name;
}

} // namespace
