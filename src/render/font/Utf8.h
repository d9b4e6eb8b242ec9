#pragma once

// UTF-8 decoding shared by the fonts and the text layout. Every decoder here is bounded by
// the end of the text: it reads at most 4 bytes, checks each continuation byte and never
// steps past the end. A sequence that is not valid UTF-8 reads as one replacement
// character covering its first byte only, so the next byte is decoded in its turn.

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

struct Utf8Char {
    std::uint32_t code = 0;
    int length = 0; // bytes consumed, 0 only at the end of the text
};

// The character that starts at `text`, reading no further than `end`. An invalid,
// overlong, surrogate or truncated sequence gives kReplacementCharacter with length 1.
Utf8Char decodeUTF8(const char* text, const char* end);

// The length of the sequence at `text` as decodeUTF8 reads it (1 for an invalid one).
inline int utf8CharLength(const char* text, const char* end)
{
    return decodeUTF8(text, end).length;
}
