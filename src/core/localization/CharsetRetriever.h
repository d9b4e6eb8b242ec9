#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

// Length of the UTF-8 sequence that the lead byte announces: 1 below 0x80, 2 for 0xC0-0xDF,
// 3 for 0xE0-0xEF, 4 for 0xF0-0xF7, 5 for 0xF8-0xFB, 6 for 0xFC, 1 for any other byte.
std::size_t utf8SequenceLength(unsigned char leadByte);

// The characters that the loaded texts use, so the fonts can prepare exactly those. Each
// member is the bytes of one UTF-8 character; a sequence cut short by the end of its text
// is kept as the bytes that are there.
class CharsetRetriever {
public:
    void addUtf8CharsToSet(std::string_view text);
    void clear() { m_chars.clear(); }
    // All members joined in ascending byte order.
    std::string toString() const;

    const std::set<std::string>& chars() const { return m_chars; }

private:
    std::set<std::string> m_chars;
};
