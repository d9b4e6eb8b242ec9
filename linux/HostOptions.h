#pragma once

#include <optional>
#include <string>
#include <utility>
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
    // Seeds the random source; without it the seed comes from the time.
    std::optional<unsigned> seed;
    // Touches and keys replayed by frame number.
    std::string inputPath;
    // OF_WARNING by default; --log notice or --log verbose shows more.
    int logLevel = 2;
    // Frames written along the way: (frame number, PNG path).
    std::vector<std::pair<int, std::string>> screenshotsAt;
    // Headless only: frames that no screenshot takes write no pixels. Every draw call still
    // runs; only the software rasteriser's per-pixel work, most of a replay's time, is saved.
    bool drawShotsOnly = false;
    // Builds with debug codes only: the process kills itself (SIGKILL) when the game's event
    // bus carries this event, so that tests can end a run at an exact point of its work.
    std::string killOnEvent;
};

// Parses argv; an unknown or malformed flag gives nullopt and a message in `error`.
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string& error);

// Fills the folders left empty: resources next to the sources, XDG folders for documents and cache.
void applyDefaultFolders(HostOptions& options, const std::string& builtInResources);

std::string hostUsage();

} // namespace host
