#pragma once

// The key colour (0xRRGGBB) of each picture of a description (an element or group atlas), by
// name: the colour a drawn frame is checked against.
#include "render/widgets/BackgroundReader.h"

#include <tinyxml.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace testsupport {

inline std::map<std::string, std::uint32_t> keyColours(const std::filesystem::path& description)
{
    std::ifstream in(description);
    std::stringstream text;
    text << in.rdbuf();
    TiXmlDocument document;
    document.Parse(text.str().c_str());
    BackgroundColors colours;
    (void)readBackground(document.FirstChildElement("Background"), &colours);
    std::map<std::string, std::uint32_t> result;
    for (const auto& [name, argb] : colours)
        result[name] = argb & 0xFFFFFFu;
    return result;
}

} // namespace testsupport
