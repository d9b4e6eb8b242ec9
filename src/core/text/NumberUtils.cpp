#include "core/text/NumberUtils.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

bool consumedAll(const std::string& text, const char* end)
{
    return end == text.c_str() + text.size();
}

std::vector<std::string> listPieces(const std::string& text)
{
    std::vector<std::string> pieces;
    splitString(pieces, text, " ,;", true);
    return pieces;
}

} // namespace

long parseLong(const std::string& text, bool& ok)
{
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
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    ok = consumedAll(text, end);
    return value;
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
    return ok ? static_cast<std::uint32_t>(value) : defaultValue;
}

std::pair<long, long> parseLongPair(const std::string& text, bool& ok)
{
    std::pair<long, long> result{0, 0};
    ok = false;
    const char* cursor = text.c_str();
    char* end = nullptr;
    const long first = std::strtol(cursor, &end, 10);
    if (end == cursor)
        return result;
    result.first = first;
    cursor = end;
    const long second = std::strtol(cursor, &end, 10);
    if (end == cursor)
        return result;
    result.second = second;
    ok = true;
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
    if (!values)
        return true;
    const std::vector<std::string> pieces = listPieces(text);
    bool all = true;
    for (std::size_t i = 0; i < count && i < pieces.size(); ++i) {
        const std::optional<int> value = readNumber<int>(pieces[i]);
        values[i] = value.value_or(values[i]);
        all = all && value.has_value();
    }
    return all;
}

bool parseFloatList(const std::string& text, float* values, std::size_t count)
{
    if (!values)
        return true;
    const std::vector<std::string> pieces = listPieces(text);
    bool all = true;
    for (std::size_t i = 0; i < count && i < pieces.size(); ++i) {
        const std::optional<float> value = readNumber<float>(pieces[i]);
        values[i] = value.value_or(values[i]);
        all = all && value.has_value();
    }
    return all;
}

bool parseFloatVector(const std::string& text, std::vector<float>& values)
{
    bool all = true;
    for (const std::string& piece : listPieces(text)) {
        const std::optional<float> value = readNumber<float>(piece);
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
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFFu);
        const float cb = static_cast<float>((b >> shift) & 0xFFu);
        const auto channel = static_cast<std::uint32_t>(ca + (cb - ca) * t);
        result |= (channel & 0xFFu) << shift;
    }
    return result;
}
