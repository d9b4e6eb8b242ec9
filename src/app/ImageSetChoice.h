#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The choices of the first start-up stage, on folder names as listed (ascending byte order).
namespace imageset {

// "WxH" with a leading digit and both numbers non-zero.
std::optional<std::pair<unsigned, unsigned>> parseSize(const std::string& name);

// The aspect folder whose ratio comes closest to the usable area's; nothing when no name counts.
std::optional<std::string> chooseAspect(const std::vector<std::string>& names, std::uint64_t usableWidth,
                                        std::uint64_t usableHeight);

// The smallest image-set folder of the virtual aspect that covers the usable area, else the
// largest of that aspect; nothing when no name counts.
std::optional<std::string> chooseImageSet(const std::vector<std::string>& names, std::uint64_t virtualWidth,
                                          std::uint64_t virtualHeight, std::uint64_t usableWidth,
                                          std::uint64_t usableHeight);

// Splits a trimmed line at its last space or tab; nothing when it has none.
std::optional<std::pair<std::string, std::string>> splitAtLastBlank(const std::string& line);

// The file name of the first line whose model equals the device's; "" when none.
std::string findShrinkList(const std::string& devicesText, const std::string& deviceDesc);
// Image name and factor of every usable line of a shrink list; a factor that is not a
// number from 0.01 to 1 is logged with the file and the image and its line skipped.
std::vector<std::pair<std::string, float>> parseShrinkList(const std::string& text, const std::string& file);

} // namespace imageset
