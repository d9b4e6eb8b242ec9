#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// What the game binary is told on its command line.
struct HostOptions {
    bool headless = false;
    int frames = -1; // stop after this many frames; negative runs until the window closes
    std::string screenshotPath;
    std::string resourcesDir;
    std::string documentsDir;
    std::string cacheDir;
    int width = 1024;
    int height = 768;
};

// Parses argv; an unknown or malformed flag gives nullopt and a message in `error`.
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string& error);

// Fills the folders left empty: resources next to the sources, XDG folders for documents and cache.
void applyDefaultFolders(HostOptions& options, const std::string& builtInResources);

std::string hostUsage();

} // namespace host
