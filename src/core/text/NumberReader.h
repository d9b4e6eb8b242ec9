#pragma once

// The one reader that turns data (files, server answers, event texts) into numbers. A text
// is taken only when it is wholly one decimal number (blanks around it and a leading '+'
// allowed), finite, within the caller's range, and not negative for an unsigned type.
// "-5" is no unsigned count, "1x" no number, "nan" and "inf" no value.

#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

// What a number is read for, named in the log line when it is refused.
struct NumberSource {
    std::string_view file;
    std::string_view item;
};

namespace number_reader_detail {
bool readSigned(std::string_view text, long long& value);
bool readUnsigned(std::string_view text, unsigned long long& value);
bool readReal(std::string_view text, double& value);
void logRefused(const NumberSource& source, std::string_view text, long double low, long double high,
                std::string_view kind);
} // namespace number_reader_detail

template <typename T>
std::optional<T> readNumber(std::string_view text, T low = std::numeric_limits<T>::lowest(),
                            T high = std::numeric_limits<T>::max())
{
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    using namespace number_reader_detail;
    if constexpr (std::is_floating_point_v<T>) {
        double value = 0;
        if (!readReal(text, value) || value < static_cast<double>(low) || value > static_cast<double>(high))
            return std::nullopt;
        return static_cast<T>(value);
    } else if constexpr (std::is_signed_v<T>) {
        long long value = 0;
        if (!readSigned(text, value) || value < static_cast<long long>(low) || value > static_cast<long long>(high))
            return std::nullopt;
        return static_cast<T>(value);
    } else {
        unsigned long long value = 0;
        if (!readUnsigned(text, value) || value < static_cast<unsigned long long>(low) ||
            value > static_cast<unsigned long long>(high))
            return std::nullopt;
        return static_cast<T>(value);
    }
}

// As readNumber; a refused text logs the file, the item, the text and the range, and gives
// the default.
template <typename T>
T readNumberOr(std::string_view text, T defaultValue, const NumberSource& source,
               T low = std::numeric_limits<T>::lowest(), T high = std::numeric_limits<T>::max())
{
    if (std::optional<T> value = readNumber<T>(text, low, high))
        return *value;
    number_reader_detail::logRefused(source, text, static_cast<long double>(low), static_cast<long double>(high),
                                     std::is_floating_point_v<T> ? std::string_view("a number")
                                                                 : std::string_view("a whole number"));
    return defaultValue;
}
