/*
 * Works on byte strings: cleans and joins paths, trims and splits texts, converts percent escapes,
 * fills numbered placeholders and checks UTF-8. The functions keep no state between calls; most
 * return a new string, while the one-sided trims edit the caller's string and the splitter fills
 * the caller's vector. Relative paths are joined to the base folder first and normalised after, so
 * that ".." can climb out of that folder. Number parsing for escapes and placeholders is left to
 * NumberUtils, whose ok flag decides whether a piece is used.
 */
#include "core/text/StringUtils.h"

#include "core/text/NumberUtils.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace {

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The path with "." and empty segments dropped and each ".." folded into the segment
// before it; ".." segments with nothing before them stay, and so does a leading "/".
std::string normalisePath(const std::string& path)
{
    std::vector<std::string> segments;
    std::size_t begin = 0;
    // The bound is inclusive so that the last segment gets its turn: there end is path.size(), and
    // begin then moves one past it and ends the loop. "a/./b/../c" leaves the segments a and c.
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        end = end == std::string::npos ? path.size() : end;
        const std::string segment = path.substr(begin, end - begin);
        // A ".." that finds nothing to fold into falls through to the next branch and is pushed
        // like a name, so "../../a" keeps both.
        if (segment == ".." && !segments.empty() && segments.back() != "..")
            segments.pop_back();
        else if (!segment.empty() && segment != ".")
            segments.push_back(segment);
        begin = end + 1;
    }
    std::string result = !path.empty() && path[0] == '/' ? "/" : "";
    for (const std::string& segment : segments) {
        if (!result.empty() && result.back() != '/')
            result += '/';
        result += segment;
    }
    return result;
}

// Position and length refer to the format before any replacement.
struct Placeholder {
    std::size_t position;
    std::size_t length;
    std::size_t index; // 0 when the content is not a usable number
};

} // namespace

std::string cutUtf8(std::string text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // text[end] is readable because the text is longer than maxBytes here. For the bytes 61 C3 A9
    // and a limit of 2, the byte at 2 is a continuation, so end drops to 1 and only "a" stays.
    std::size_t end = maxBytes;
    // The first byte left out continues a character: that character goes whole. A character
    // has at most three continuation bytes; a longer run is no character to keep.
    while (end > 0 && maxBytes - end < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

std::string joinPath(const std::string& first, const std::string& second)
{
    // No match means the first part is empty or all slashes; the result then starts at "/", so ""
    // and "b" give "/b". An empty second part leaves a trailing "/".
    const std::size_t end = first.find_last_not_of('/');
    const std::size_t begin = second.find_first_not_of('/');
    std::string result = end == std::string::npos ? std::string() : first.substr(0, end + 1);
    result += '/';
    if (begin != std::string::npos)
        result.append(second, begin, std::string::npos);
    return result;
}

std::string resolvePath(const std::string& baseFile, const std::string& path)
{
    // Without its leading slash, "/img/a.png" becomes "img/a.png", the same spelling that
    // "../img/a.png" gets from "ui/menu.xml".
    if (!path.empty() && path[0] == '/')
        return normalisePath(path.substr(1));
    const std::size_t slash = baseFile.rfind('/');
    return normalisePath(slash == std::string::npos ? path : joinPath(baseFile.substr(0, slash), path));
}

std::string trim(const std::string& text)
{
    static constexpr const char* kSpace = " \t\n\v\f\r";
    const std::size_t begin = text.find_first_not_of(kSpace);
    if (begin == std::string::npos)
        return {};
    const std::size_t end = text.find_last_not_of(kSpace);
    return text.substr(begin, end - begin + 1);
}

std::string& trimLeft(std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin != std::string::npos)
        text.erase(0, begin);
    return text;
}

std::string& trimRight(std::string& text)
{
    const std::size_t end = text.find_last_not_of(" \t");
    // For npos, end + 1 would wrap to 0 and erase the whole text, hence the test.
    if (end != std::string::npos)
        text.erase(end + 1);
    return text;
}

std::string toUpper(std::string_view text)
{
    std::string out(text);
    // The cast to unsigned char matters: toupper is undefined for negative values, which bytes
    // from 0x80 up can be where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string toLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int compareNoCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str());
}

void splitString(std::vector<std::string>& result, const std::string& text, const std::string& delimiters,
                 bool dropEmpty)
{
    // Cleared before the text is read, so neither text nor delimiters may be an element of result.
    result.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = delimiters.empty() ? std::string::npos : text.find_first_of(delimiters, start);
        std::string piece = text.substr(start, found == std::string::npos ? std::string::npos : found - start);
        trimLeft(piece);
        trimRight(piece);
        // trimLeft/trimRight keep a text of only blanks and tabs; such a piece is empty.
        if (piece.find_first_not_of(" \t") == std::string::npos)
            piece.clear();
        if (!(piece.empty() && dropEmpty))
            result.push_back(std::move(piece));
        if (found == std::string::npos)
            break;
        // After a trailing delimiter start equals text.size(), which substr accepts, giving a last
        // empty piece: "a, b," splits at "," into "a", "b" and "".
        start = found + 1;
    }
}

std::string urlEncode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out.push_back(ch);
        } else {
            // Room for "%", two digits and the terminating zero, which the append leaves out; a
            // blank becomes "%20".
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out.append(buffer, 3);
        }
    }
    return out;
}

std::string urlDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size())
            break;
        // Both bytes must be hex digits (parseHex takes no blank or sign; "0x" alone is no number).
        bool ok = false;
        const unsigned long value = parseHex(std::string(text.substr(i + 1, 2)), ok);
        if (ok)
            out.push_back(static_cast<char>(value));
        // Skips the two digits whether or not they parsed; the loop's own step passes the "%".
        i += 2;
    }
    return out;
}

std::string formatIndexed(const char* format, std::span<const std::string_view> args)
{
    if (!format)
        return {};
    std::string result(format);

    // Placeholders are all found before the first one is filled, so braces inside an argument are
    // never taken for placeholders.
    std::vector<Placeholder> placeholders;
    for (std::size_t open = result.find('{'); open != std::string::npos;) {
        const std::size_t close = result.find('}', open + 1);
        if (close == std::string::npos)
            break;
        bool ok = false;
        const unsigned long number = parseUnsigned(result.substr(open + 1, close - open - 1), ok);
        std::size_t index = 0;
        // The range is checked before the cast, and index stays 0 for a pair that is to be left
        // alone.
        if (ok && number >= 1 && number <= args.size())
            index = static_cast<std::size_t>(number);
        placeholders.push_back({open, close - open + 1, index});
        open = result.find('{', close);
    }

    // Filled from last to first, so a replacement of another length cannot shift positions still
    // to be used. In "{1}-{2}", the pair at 4 goes before the one at 0.
    for (auto it = placeholders.rbegin(); it != placeholders.rend(); ++it) {
        if (it->index != 0)
            result.replace(it->position, it->length, args[it->index - 1]);
    }
    return result;
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t code = 0;
        // C0 and C1 are refused as leads, since two bytes starting with them could only hold
        // values below 0x80.
        if (lead >= 0xc2 && lead <= 0xdf) {
            extra = 1;
            code = lead & 0x1fu;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            extra = 2;
            code = lead & 0x0fu;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            extra = 3;
            code = lead & 0x07u;
        } else {
            return false;
        }
        // i is below the size here, so the subtraction cannot wrap; a sequence cut off by the end
        // of the text fails.
        if (text.size() - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0u) != 0x80u)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3fu);
        }
        // The lead byte alone does not rule out every bad value: E0 80 80 decodes to 0, below the
        // 0x800 that needs three bytes, and F4 90 80 80 to 0x110000.
        const std::uint32_t least = extra == 1 ? 0x80u : (extra == 2 ? 0x800u : 0x10000u);
        if (code < least || (code >= 0xd800u && code <= 0xdfffu) || code > 0x10ffffu)
            return false;
        i += extra + 1;
    }
    return true;
}
