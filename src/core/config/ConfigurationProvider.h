#pragma once

#include <string>

// Answers the paths of data files by key ("game_file", "element_images_file").
class ConfigurationProvider {
public:
    virtual ~ConfigurationProvider() = default;

    // The full path of the file; "" for a key it does not know.
    virtual std::string getFileName(const std::string& key) = 0;
};
