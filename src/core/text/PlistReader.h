#pragma once

#include <map>
#include <string>

// Takes one string value out of an XML property list by a dotted key path:
// "Market.iOS.LinkToId" is the string under key LinkToId of the dictionary under
// iOS of the dictionary under Market of the top dictionary.
class PlistReader {
public:
    virtual ~PlistReader() = default;

    // Reads the resource file (resolved in the Application's resource folder) through
    // Device::readResourceFile on every call. The value
    // at the path when it is a string; "" for anything else, a missing key, an empty path,
    // or a file that cannot be read or parsed.
    virtual std::string getValue(const std::string& file, const std::string& path);
    // Every key of the top dictionary with the text of its value (a <string>, <integer>, …);
    // empty, logged, when the file cannot be read or holds no dictionary.
    std::map<std::string, std::string> getDictionary(const std::string& file);
};
