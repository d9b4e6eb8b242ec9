/*
 * Reads numbers strictly with std::from_chars, which needs no closing zero and ignores the locale.
 * Each reader first cuts blanks and a plus sign off with numberPart, then has readWhole demand
 * that the rest is one number to its last character. The caller's range is not known here;
 * readNumber in the header tests it after a reader succeeds.
 */
#include "core/text/NumberReader.h"

#include "core/text/OfUtils.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Blanks around the number are dropped, then one leading '+' (from_chars takes none).
std::string_view numberPart(std::string_view text, bool& negative)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    negative = !text.empty() && text.front() == '-';
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // "+-1" stays refused.
        if (!text.empty() && (text.front() == '-' || text.front() == '+'))
            return {};
    }
    return text;
}

template <typename T> bool readWhole(std::string_view text, T& value)
{
    const char* end = text.data() + text.size();
    // from_chars is content with a leading number: for "12x" it reads 12 and stops at the x.
    // Comparing the stop with the end refuses such a text.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

} // namespace

namespace number_reader_detail {

bool readSigned(std::string_view text, long long& value)
{
    bool negative = false;
    return readWhole(numberPart(text, negative), value);
}

bool readUnsigned(std::string_view text, unsigned long long& value)
{
    bool negative = false;
    const std::string_view part = numberPart(text, negative);
    // A minus sign is refused whatever follows it, so "-0" is no unsigned number either.
    return !negative && readWhole(part, value);
}

bool readReal(std::string_view text, double& value)
{
    bool negative = false;
    const std::string_view part = numberPart(text, negative);
    // from_chars takes "nan", "inf" and "infinity"; a finite check refuses them and overflows.
    return readWhole(part, value) && std::isfinite(value);
}

void logRefused(const NumberSource& source, std::string_view text, long double low, long double high,
                std::string_view kind)
{
    // The copy limits the log line to 80 bytes of the text and supplies the closing zero that a
    // string_view may lack.
    const std::string shown(text.substr(0, 80));
    ofLog(OF_ERROR, "%.*s: %.*s: \"%s\" is not %.*s from %Lg to %Lg; the default is kept.",
          static_cast<int>(source.file.size()), source.file.data(), static_cast<int>(source.item.size()),
          source.item.data(), shown.c_str(), static_cast<int>(kind.size()), kind.data(), low, high);
}

} // namespace number_reader_detail
