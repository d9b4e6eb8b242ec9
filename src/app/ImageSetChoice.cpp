/*
 * Picks art folders by parsing sizes out of their names, and reads the text lists that shrink
 * single images on certain devices. Both folder choices skip names that are not sizes, sort the
 * rest in ordered maps and take an end or a bound of the map. The two list readers share the same
 * path: cut into lines, trim, skip blanks, split at the last blank. Nothing is kept between calls.
 */
#include "app/ImageSetChoice.h"

#include "core/text/NumberReader.h"

#include <cmath>
#include <map>
#include <string_view>

namespace imageset {

namespace {

// Smaller factors would leave a picture a few pixels wide: no list means that.
constexpr float kMinShrink = 0.01f;

// Also removes '\r', so lists with Windows line ends read the same.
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
    // The bound includes size() so that text after the final newline still counts as a line: "a\n"
    // gives "a" and "", and an empty text gives one empty line.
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

// "1024x768" gives 1024 and 768. "x768", "1024x" and "10x20x30" give nothing, the last because
// "20x30" is not all digits.
std::optional<std::pair<unsigned, unsigned>> parseSize(const std::string& name)
{
    // Only digits on either side: readNumber alone would also take blanks and a '+'.
    const std::size_t cross = name.find('x');
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (cross == std::string::npos || !digits(std::string_view(name).substr(0, cross)) ||
        !digits(std::string_view(name).substr(cross + 1)))
        return std::nullopt;
    const std::optional<unsigned> w = readNumber<unsigned>(std::string_view(name).substr(0, cross), 1u);
    const std::optional<unsigned> h = readNumber<unsigned>(std::string_view(name).substr(cross + 1), 1u);
    if (!w || !h)
        return std::nullopt;
    return std::make_pair(*w, *h);
}

std::optional<std::string> chooseAspect(const std::vector<std::string>& names, std::uint64_t usableWidth,
                                        std::uint64_t usableHeight)
{
    if (usableWidth == 0 || usableHeight == 0)
        return std::nullopt;
    const double screenRatio = static_cast<double>(usableWidth) / static_cast<double>(usableHeight);
    // Outer key: distance of the ratio from the screen's. Inner key: the ratio itself, so folders
    // equally far off on the narrow and the wide side share one entry. Of two names with the same
    // ratio, such as "4x3" and "8x6", the later replaces the earlier.
    std::map<double, std::map<double, std::string>> byDeviation;
    for (const std::string& name : names) {
        const auto size = parseSize(name);
        if (!size)
            continue;
        // For a 1600 by 900 area, "4x3" gives about 0.75, a deviation of 0.25, while "16x9" gives
        // 1 and wins with 0.
        const double x = (static_cast<double>(size->first) / size->second) / screenRatio;
        byDeviation[std::fabs(x - 1.0)][x] = name;
    }
    if (byDeviation.empty())
        return std::nullopt;
    const auto& closest = byDeviation.begin()->second;
    // On a tie a portrait screen takes the narrower folder, a landscape or square one the wider:
    // for a square area "1x2" (0.5) and "3x2" (1.5) tie, and "3x2" is chosen.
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
        // Both sides must scale alike. For a virtual 1024 by 768, "2048x1536" gives 2 and 2 and
        // stays; "1280x720" gives 1.25 and 0.9375 and is dropped.
        if (std::fabs(dw - dh) >= 0.002)
            continue;
        // Widened before multiplying, so the area of large sizes does not wrap in 32 bits.
        byArea.emplace(static_cast<std::uint64_t>(size->first) * size->second, name);
    }
    if (byArea.empty())
        return std::nullopt;
    // Covering is judged by pixel count, not side by side: 1600 by 1200 needs 1920000, so
    // "1024x768" (786432) is passed over for "2048x1536" (3145728).
    const auto covering = byArea.lower_bound(usableWidth * usableHeight);
    if (covering != byArea.end())
        return covering->second;
    // The largest; of equal areas the one listed first.
    const std::uint64_t largest = byArea.rbegin()->first;
    // Equal keys keep their insertion order in a multimap, so rbegin alone would name the last
    // listed.
    return byArea.lower_bound(largest)->second;
}

// The last blank is used because the first part may contain blanks itself. Just that one character
// is dropped; blanks before it stay in the first part.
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

// A factor of 1 leaves no entry, whether written or put in for a refused one: "bg.png 0.5" is
// listed, "bg.png 2" is out of range, read as 1 and left out.
std::vector<std::pair<std::string, float>> parseShrinkList(const std::string& text, const std::string& file)
{
    std::vector<std::pair<std::string, float>> out;
    for (const std::string& raw : lines(text)) {
        const std::string line = trim(raw);
        if (line.empty())
            continue;
        const auto parts = splitAtLastBlank(line);
        if (!parts)
            continue;
        // A refused factor is logged and its image keeps its size (1).
        const float factor = readNumberOr<float>(parts->second, 1.0f, {file, parts->first}, kMinShrink, 1.0f);
        if (factor != 1.0f)
            out.emplace_back(parts->first, factor);
    }
    return out;
}

} // namespace imageset
