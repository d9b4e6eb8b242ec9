#pragma once

// Byte-string helpers for paths, texts, URLs and numbered placeholders. Texts are byte
// strings (UTF-8 where they hold text); nothing here knows characters beyond bytes.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Bytes of the UTF-8 character that a lead byte announces (2 to 4); 1 for an ASCII byte, a
// stray continuation byte or an invalid lead (the obsolete 5- and 6-byte forms among them).
constexpr int utf8LeadLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// The text cut to at most `maxBytes` bytes, never inside a UTF-8 character: a character
// that would not fit whole is left out.
std::string cutUtf8(std::string text, std::size_t maxBytes);

// Joins with exactly one "/": trailing "/" of the first and leading "/" of the second go.
std::string joinPath(const std::string& first, const std::string& second);
// Resolves a path written inside the resource file `baseFile`: relative to that file's
// folder, or to the data root when it begins with "/". The result is in one spelling:
// "." and empty segments dropped, ".." folded (so a file is known by one name).
std::string resolvePath(const std::string& baseFile, const std::string& path);

// Strips the standard white space (blank, \t, \n, \v, \f, \r) from both ends.
std::string trim(const std::string& text);
// Strip blanks and tabs only; a text of nothing but blanks and tabs stays as it is.
std::string& trimLeft(std::string& text);
std::string& trimRight(std::string& text);

// Well-formed UTF-8 throughout: no stray or overlong sequences, no surrogates, nothing
// past U+10FFFF. ASCII is well-formed.
bool isValidUtf8(std::string_view text);

std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);
// strcasecmp of the two texts: negative, zero or positive.
int compareNoCase(const std::string& a, const std::string& b);

// Orders texts without regard to ASCII letter case (for maps keyed by factory names).
struct CompareNoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return compareNoCase(a, b) < 0; }
};

// Splits at any byte of `delimiters`, trimming blanks and tabs of each piece; empty
// pieces are kept unless `dropEmpty`. The result is emptied first.
void splitString(std::vector<std::string>& result, const std::string& text, const std::string& delimiters,
                 bool dropEmpty);

// Keeps A-Z a-z 0-9 - . _ ~ and writes every other byte as %XX.
std::string urlEncode(std::string_view text);
// Decodes %XX; a bad pair drops the three bytes, a "%" near the end drops the rest; "+" stays.
std::string urlDecode(std::string_view text);

// Fills the placeholders {1}, {2}, ... with the arguments (counted from 1). A null format
// gives the empty text; a null argument counts as empty. A brace pair that is not a number
// from 1 up to the number of arguments given is left in the text as written.
std::string formatIndexed(const char* format, std::span<const std::string_view> args);

namespace detail {
inline std::string_view indexedArg(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}
inline std::string_view indexedArg(std::string_view text)
{
    return text;
}
inline std::string_view indexedArg(const std::string& text)
{
    return text;
}
} // namespace detail

template <typename... Args> std::string formatIndexed(const char* format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return formatIndexed(format, std::span<const std::string_view>());
    } else {
        const std::string_view list[] = {detail::indexedArg(args)...};
        return formatIndexed(format, std::span<const std::string_view>(list));
    }
}
