#include "app/ImageSetChoice.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace imageset {

namespace {

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

} // namespace

std::optional<std::pair<unsigned, unsigned>> parseSize(const std::string& name)
{
    if (name.empty() || name[0] < '0' || name[0] > '9')
        return std::nullopt;
    unsigned w = 0;
    unsigned h = 0;
    if (std::sscanf(name.c_str(), "%ux%u", &w, &h) != 2 || w == 0 || h == 0)
        return std::nullopt;
    return std::make_pair(w, h);
}

std::optional<std::string> chooseAspect(const std::vector<std::string>& names, std::uint64_t usableWidth,
                                        std::uint64_t usableHeight)
{
    if (usableWidth == 0 || usableHeight == 0)
        return std::nullopt;
    const double screenRatio = static_cast<double>(usableWidth) / static_cast<double>(usableHeight);
    std::map<double, std::map<double, std::string>> byDeviation;
    for (const std::string& name : names) {
        const auto size = parseSize(name);
        if (!size)
            continue;
        const double x = (static_cast<double>(size->first) / size->second) / screenRatio;
        byDeviation[std::fabs(x - 1.0)][x] = name;
    }
    if (byDeviation.empty())
        return std::nullopt;
    const auto& closest = byDeviation.begin()->second;
    if (closest.size() == 1 || screenRatio < 1.0)
        return closest.begin()->second;
    return closest.rbegin()->second;
}

std::optional<std::string> chooseImageSet(const std::vector<std::string>& names, std::uint64_t virtualWidth,
                                          std::uint64_t virtualHeight, std::uint64_t usableWidth,
                                          std::uint64_t usableHeight)
{
    if (virtualWidth == 0 || virtualHeight == 0)
        return std::nullopt;
    std::multimap<std::uint64_t, std::string> byArea;
    for (const std::string& name : names) {
        const auto size = parseSize(name);
        if (!size)
            continue;
        const double dw = static_cast<double>(size->first) / static_cast<double>(virtualWidth);
        const double dh = static_cast<double>(size->second) / static_cast<double>(virtualHeight);
        if (std::fabs(dw - dh) >= 0.002)
            continue;
        byArea.emplace(static_cast<std::uint64_t>(size->first) * size->second, name);
    }
    if (byArea.empty())
        return std::nullopt;
    const auto covering = byArea.lower_bound(usableWidth * usableHeight);
    if (covering != byArea.end())
        return covering->second;
    // The largest; of equal areas the one listed first.
    const std::uint64_t largest = byArea.rbegin()->first;
    return byArea.lower_bound(largest)->second;
}

std::optional<std::pair<std::string, std::string>> splitAtLastBlank(const std::string& line)
{
    const auto at = line.find_last_of(" \t");
    if (at == std::string::npos)
        return std::nullopt;
    return std::make_pair(line.substr(0, at), line.substr(at + 1));
}

std::string findShrinkList(const std::string& devicesText, const std::string& deviceDesc)
{
    for (const std::string& raw : lines(devicesText)) {
        const std::string line = trim(raw);
        if (line.empty())
            continue;
        const auto parts = splitAtLastBlank(line);
        if (parts && parts->first == deviceDesc)
            return parts->second;
    }
    return "";
}

std::vector<std::pair<std::string, float>> parseShrinkList(const std::string& text)
{
    std::vector<std::pair<std::string, float>> out;
    for (const std::string& raw : lines(text)) {
        const std::string line = trim(raw);
        if (line.empty())
            continue;
        const auto parts = splitAtLastBlank(line);
        if (!parts)
            continue;
        out.emplace_back(parts->first, std::strtof(parts->second.c_str(), nullptr));
    }
    return out;
}

} // namespace imageset
