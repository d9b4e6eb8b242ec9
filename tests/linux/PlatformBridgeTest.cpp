/*
 * Checks the text helpers of the platform bridge: Base64 in both directions, and conversion
 * between C strings and std::string. The encoder's tests pin exact output, while the decoder's
 * feed it encoder output as well as damaged text. The conversion tests cover null, an embedded NUL
 * and malformed UTF-8.
 */
#include "linux/PlatformBridge.h"

#include <gtest/gtest.h>

namespace {

using host::base64EncodedString;
using host::dataFromBase64String;

TEST(PlatformBridgeTest, Base64EncodesInLinesOf64Characters)
{
    EXPECT_EQ(base64EncodedString(""), "");
    EXPECT_EQ(base64EncodedString("abc"), "YWJj");
    EXPECT_EQ(base64EncodedString("ab"), "YWI=");
    EXPECT_EQ(base64EncodedString("a"), "YQ==");

    // 48 bytes give 64 characters, so the 49th goes after a CRLF as a padded group of four: 64 + 2
    // + 4 = 70, with "==" at 68.
    const std::string encoded = base64EncodedString(std::string(49, 'x'));
    ASSERT_EQ(encoded.size(), 64u + 2u + 4u);
    EXPECT_EQ(encoded.substr(64, 2), "\r\n");
    EXPECT_EQ(encoded.substr(68), "==");
    // Exactly 48 bytes fill one line with no break after it.
    EXPECT_EQ(base64EncodedString(std::string(48, 'x')).size(), 64u);
}

TEST(PlatformBridgeTest, Base64DecodingSkipsWhatIsNotInTheAlphabet)
{
    std::string bytes;
    // 7 is odd, so the first 256 steps modulo 256 give every byte value once, NUL included; 300
    // bytes also make the encoder break lines.
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>(i * 7);
    const std::string encoded = base64EncodedString(bytes);
    EXPECT_EQ(dataFromBase64String(encoded), bytes);
    std::string flat;
    for (char c : encoded) {
        if (c != '\r' && c != '\n')
            flat += c;
    }
    EXPECT_EQ(dataFromBase64String(flat), bytes);

    // Missing padding is accepted, but a lone last character holds only 6 bits, less than a byte,
    // and is dropped.
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"YWJj", "abc"}, {"YW Jj", "abc"}, {"YWI=", "ab"}, {"YWI", "ab"}, {"YQ", "a"},
        {"Y", ""},       {"YWJjY", "abc"}, {"", ""},       {"!!!", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dataFromBase64String(c.text), c.bytes) << c.text;
}

TEST(PlatformBridgeTest, TextConversions)
{
    EXPECT_EQ(host::ofxNSStringToString(nullptr), "");
    EXPECT_EQ(host::ofxNSStringToString("caf\xC3\xA9"), "caf\xC3\xA9");

    const struct {
        std::string text;
        bool valid;
        std::string converted;
    } cases[] = {
        {"plain", true, "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {std::string("cut\0here", 8), true, "cut"},
        {"bad \xFF", false, ""},
        {"\xC0\xAF", false, ""},         // overlong
        {"\xED\xA0\x80", false, ""},     // surrogate
        {"\xE2\x82", false, ""},         // cut short
        {"\xF4\x90\x80\x80", false, ""}, // past U+10FFFF
    };
    for (const auto& c : cases) {
        const auto converted = host::ofxStringToNSString(c.text);
        EXPECT_EQ(converted.has_value(), c.valid) << c.text;
        // A rejected text has no value to dereference.
        if (converted) {
            EXPECT_EQ(*converted, c.converted);
        }
    }
}

} // namespace
