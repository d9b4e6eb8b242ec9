/*
 * Checks and converts strings that cross between the game and the platform. UTF-8 is checked by
 * decoding every sequence to its code point, and base64 is written and read through one alphabet,
 * whose reverse table is built at compile time. The functions share no changing state.
 */
#include "linux/PlatformBridge.h"

#include <array>
#include <cstdint>

namespace host {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 64;

// Inverts the alphabet: a byte in it gives its position from 0 to 63, and -1 marks a byte that
// decoding skips.
constexpr std::array<int, 256> makeDecodeTable()
{
    std::array<int, 256> table{};
    for (int& value : table)
        value = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr std::array<int, 256> kDecode = makeDecodeTable();

bool isValidUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The sequence must end inside the text: a lone C3 as the last byte needs one more, and 0
        // + 1 >= 1 refuses it.
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
            // 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // The minimum is chosen by the number of following bytes: C0 80 decodes to 0, below 0x80,
        // so it is refused.
        if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

std::string ofxNSStringToString(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::optional<std::string> ofxStringToNSString(const std::string& text)
{
    // Without a zero byte find gives npos, and substr then takes the whole text.
    std::string head = text.substr(0, text.find('\0'));
    if (!isValidUtf8(head))
        return std::nullopt;
    return head;
}

std::string base64EncodedString(const std::string& bytes)
{
    std::string out;
    const std::size_t encodedLength = (bytes.size() + 2) / 3 * 4;
    // Room for the line breaks too: 49 bytes give 68 characters and one break, 70 in all.
    out.reserve(encodedLength + encodedLength / kLineLength * 2);
    std::size_t lineFill = 0;
    auto put = [&](char c) {
        // The break is written before the 65th character, not after the 64th, so a text that
        // exactly fills its line ends without one.
        if (lineFill == kLineLength) {
            out += "\r\n";
            lineFill = 0;
        }
        out += c;
        ++lineFill;
    };
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (static_cast<unsigned char>(bytes[i]) << 16) |
                                    (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                                    static_cast<unsigned char>(bytes[i + 2]);
        put(kAlphabet[(group >> 18) & 63]);
        put(kAlphabet[(group >> 12) & 63]);
        put(kAlphabet[(group >> 6) & 63]);
        put(kAlphabet[group & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    // One byte left gives two characters and "==", two bytes give three and "=": "M" becomes
    // "TQ==" and "Ma" becomes "TWE=".
    if (rest > 0) {
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        put(kAlphabet[(group >> 18) & 63]);
        put(kAlphabet[(group >> 12) & 63]);
        put(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
        put('=');
    }
    return out;
}

std::string dataFromBase64String(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t group = 0;
    int count = 0;
    for (const char c : text) {
        const int value = kDecode[static_cast<unsigned char>(c)];
        if (value < 0)
            continue;
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // Two characters carry 12 bits, of which the low 4 are filler; three carry 18, with 2 of
    // filler. "TWE" thus gives back "Ma". A single character has 6 bits, too few for a byte.
    if (count == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (count == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}

} // namespace host
