#include "core/config/ServerConfigCheck.h"

#include "core/config/Config.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"

#include <algorithm>
#include <string_view>

namespace {

enum class NumberKind { None, Count, Whole, Real };

NumberKind kindOf(std::string_view text)
{
    if (readNumber<unsigned long long>(text))
        return NumberKind::Count;
    if (readNumber<long long>(text))
        return NumberKind::Whole;
    if (readNumber<double>(text))
        return NumberKind::Real;
    return NumberKind::None;
}

bool fits(NumberKind stored, std::string_view text)
{
    switch (stored) {
    case NumberKind::None:
        return true;
    case NumberKind::Count:
        return readNumber<unsigned long long>(text).has_value();
    case NumberKind::Whole:
        return readNumber<long long>(text).has_value();
    case NumberKind::Real:
        return readNumber<double>(text).has_value();
    }
    return false;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

std::string checkServerConfig(const Config& config, const std::string& text)
{
    std::string kept;
    kept.reserve(text.size());
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + begin, end - begin);
        begin = end + 1;
        // The key and value as Config::parse splits them.
        std::size_t keyBegin = 0;
        while (keyBegin < line.size() && isBlank(line[keyBegin]))
            ++keyBegin;
        std::size_t keyEnd = keyBegin;
        while (keyEnd < line.size() && !isBlank(line[keyEnd]))
            ++keyEnd;
        if (keyEnd < line.size()) {
            const std::string key(line.substr(keyBegin, keyEnd - keyBegin));
            const std::string_view value = line.substr(keyEnd);
            const std::string current = config.getString(key);
            const bool blank = value.find_first_not_of(" \t\r") == std::string_view::npos;
            if (!blank && !current.empty() && !fits(kindOf(current), value)) {
                ofLog(OF_ERROR, "server configuration: %s \"%.*s\" is not a number like \"%s\"; the line is ignored.",
                      key.c_str(), static_cast<int>(std::min<std::size_t>(value.size(), 80)), value.data(),
                      current.c_str());
                continue;
            }
        }
        kept.append(line);
        kept.push_back('\n');
    }
    return kept;
}
