/*
 * Converts between numbers and text and blends packed colours. Decimal text goes through
 * readNumber, so its strict rules hold here too, while base 16 calls from_chars directly. The
 * single-number readers answer a refused text with 0 and a false flag; the list readers go on past
 * a refused piece and report it at the end. parseHexOr gives a default in place of the flag.
 */
#include "core/text/NumberUtils.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

std::vector<std::string> listPieces(const std::string& text)
{
    std::vector<std::string> pieces;
    splitString(pieces, text, " ,;", true);
    return pieces;
}

// The first `count` pieces into `values`; a refused piece leaves its value.
template <typename T> bool readListInto(const std::string& text, T* values, std::size_t count)
{
    // Without an array nothing is read and the answer is true, whatever the text holds.
    if (!values)
        return true;
    const std::vector<std::string> pieces = listPieces(text);
    bool all = true;
    for (std::size_t i = 0; i < count && i < pieces.size(); ++i) {
        // A refused piece still uses up its place: "1 x 3" sets the first and third value, keeps
        // the second and answers false. Fewer pieces than `count` is no failure.
        const std::optional<T> value = readNumber<T>(pieces[i]);
        values[i] = value.value_or(values[i]);
        all = all && value.has_value();
    }
    return all;
}

} // namespace

long parseLong(const std::string& text, bool& ok)
{
    // readNumber refuses the empty text, so it is answered here as a valid 0.
    if (text.empty()) {
        ok = true;
        return 0;
    }
    const std::optional<long> value = readNumber<long>(text);
    ok = value.has_value();
    return value.value_or(0);
}

unsigned long parseUnsigned(const std::string& text, bool& ok)
{
    if (text.empty()) {
        ok = true;
        return 0;
    }
    const std::optional<unsigned long> value = readNumber<unsigned long>(text);
    ok = value.has_value();
    return value.value_or(0);
}

unsigned long parseHex(const std::string& text, bool& ok)
{
    ok = true;
    if (text.empty())
        return 0;
    std::string_view digits(text);
    // The prefix goes only when something follows it. A bare "0x" stays whole, from_chars stops at
    // the x and the text is refused; "0x1F" gives 31.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    // from_chars takes no sign, blank or second prefix, and refuses a value past unsigned long.
    unsigned long value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, 16);
    ok = error == std::errc() && stop == end;
    return ok ? value : 0;
}

bool parseBoolNumber(const std::string& text, bool& ok)
{
    return parseUnsigned(text, ok) != 0;
}

std::uint32_t parseHexOr(const std::string& text, std::uint32_t defaultValue)
{
    if (text.empty())
        return defaultValue;
    bool ok = false;
    const unsigned long value = parseHex(text, ok);
    // A colour has 32 bits; a longer value is no colour, not its low bits.
    return ok && value <= 0xFFFFFFFFul ? static_cast<std::uint32_t>(value) : defaultValue;
}

std::uint32_t parseHexOr(const std::string& text, std::uint32_t defaultValue, const NumberSource& source)
{
    bool ok = false;
    const unsigned long value = parseHex(text, ok);
    // The empty text gives the default without a log line. An accepted text is parsed a second
    // time by the other overload.
    if (text.empty() || (ok && value <= 0xFFFFFFFFul))
        return parseHexOr(text, defaultValue);
    const std::string shown(std::string_view(text).substr(0, 80));
    ofLog(OF_ERROR, "%.*s: %.*s: \"%s\" is not a hexadecimal number of at most 8 digits; the default is kept.",
          static_cast<int>(source.file.size()), source.file.data(), static_cast<int>(source.item.size()),
          source.item.data(), shown.c_str());
    return defaultValue;
}

std::pair<long, long> parseLongPair(const std::string& text, bool& ok)
{
    std::pair<long, long> result{0, 0};
    std::vector<std::string> pieces;
    splitString(pieces, text, " \t\r\n", true);
    // Each number is read on its own: "7 x" gives 7 and 0, "1 2 3" gives 1 and 2, both with the
    // flag false.
    const std::optional<long> first = pieces.empty() ? std::nullopt : readNumber<long>(pieces[0]);
    const std::optional<long> second = pieces.size() < 2 ? std::nullopt : readNumber<long>(pieces[1]);
    result.first = first.value_or(0);
    result.second = second.value_or(0);
    ok = pieces.size() == 2 && first && second;
    return result;
}

std::string longToString(long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld", value);
    return buffer;
}

std::string uintToString(unsigned long value, unsigned width)
{
    // The cap keeps the padded text within the buffer below. The width is a minimum: 7 with width
    // 3 gives "007", and 12345 keeps all its digits.
    const int w = static_cast<int>(std::min(width, 64u));
    char buffer[96];
    if (w == 0)
        std::snprintf(buffer, sizeof buffer, "%lu", value);
    else
        std::snprintf(buffer, sizeof buffer, "%0*lu", w, value);
    return buffer;
}

std::string uint32ToString(std::uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(value));
    return buffer;
}

std::string longPairToString(long first, long second)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%ld %ld", first, second);
    return buffer;
}

bool parseIntList(const std::string& text, int* values, std::size_t count)
{
    return readListInto(text, values, count);
}

bool parseFloatList(const std::string& text, float* values, std::size_t count)
{
    return readListInto(text, values, count);
}

bool parseFloatVector(const std::string& text, std::vector<float>& values)
{
    bool all = true;
    for (const std::string& piece : listPieces(text)) {
        const std::optional<float> value = readNumber<float>(piece);
        // A refused piece leaves no gap: "1 x 3" appends 1 and 3, so positions in the vector need
        // not match those of the pieces.
        if (value)
            values.push_back(*value);
        all = all && value.has_value();
    }
    return all;
}

std::uint32_t lerpColor(std::uint32_t a, std::uint32_t b, float t)
{
    // Outside 0..1 a channel could leave 0..255 and spill into its neighbour.
    t = t >= 0.0f ? std::min(t, 1.0f) : 0.0f;
    // A NaN `t` fails the comparison above and becomes 0; left as it was, converting it to an
    // integer below would be undefined.
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFFu);
        const float cb = static_cast<float>((b >> shift) & 0xFFu);
        // The fraction is dropped: halfway from 0 to 255 gives 127.
        const auto channel = static_cast<std::uint32_t>(ca + (cb - ca) * t);
        result |= (channel & 0xFFu) << shift;
    }
    return result;
}
