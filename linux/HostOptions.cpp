/*
 * Turns the command line into a HostOptions and then fills in the folders that it left empty.
 * parseHostOptions walks the arguments once and stops at the first bad one, returning nothing and
 * putting the reason in the caller's error text. applyDefaultFolders belongs after it, because an
 * empty folder is its sign that none was given; it picks defaults from the environment or the
 * account and makes relative folders absolute against the working directory, so it must run before
 * that directory changes.
 */
#include "linux/HostOptions.h"

#include "core/text/NumberReader.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace host {

namespace {

constexpr const char* kFolderName = "vimble-yorn";

// The whole text one number in int range (the messages below say what else is refused).
bool parseInt(const std::string& text, int& out)
{
    // On failure the caller's number keeps its old value.
    const std::optional<int> value = readNumber<int>(text);
    out = value.value_or(out);
    return value.has_value();
}

std::string xdgFolder(const char* variable, const char* fallbackBelowHome)
{
    const char* value = std::getenv(variable);
    // A relative or empty variable counts as unset. XDG_DATA_HOME=/data gives "/data/vimble-yorn";
    // without it, HOME=/home/u gives "/home/u/.local/share/vimble-yorn".
    if (value && *value == '/')
        return std::string(value) + "/" + kFolderName;
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return std::string(home) + "/" + fallbackBelowHome + "/" + kFolderName;
    // With no HOME, the account's home folder; never a shared folder that another user
    // could have made first.
    const passwd* account = ::getpwuid(::getuid());
    if (account != nullptr && account->pw_dir != nullptr && account->pw_dir[0] == '/')
        return std::string(account->pw_dir) + "/" + fallbackBelowHome + "/" + kFolderName;
    return "/tmp/" + std::string(kFolderName) + "-" + std::to_string(::getuid()) + "/" + fallbackBelowHome;
}

// The folder from the working directory at start, without "." and ".." steps.
std::string absoluteFolder(const std::string& folder)
{
    // A path from '/' is returned as given, with any ".." steps still in it; an empty one stays
    // empty.
    if (folder.empty() || folder.front() == '/')
        return folder;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    // Started in /home/u, "../data/./x" becomes "/home/data/x". If the working directory cannot be
    // found, the folder stays relative.
    return error ? folder : absolute.lexically_normal().string();
}

} // namespace

std::string hostUsage()
{
    return "usage: vimble_yorn [--headless] [--frames N] [--screenshot FILE.png]\n"
           "                   [--resources DIR] [--documents DIR] [--cache DIR] [--size WxH]\n"
           "                   [--seed N] [--input FILE] [--screenshot-at N:FILE.png]...\n"
           "                   [--draw-shots-only]\n"
           "                   [--log verbose|notice|warning|error]\n";
}

std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string& error)
{
    HostOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. It is taken whatever it looks like: "--input --headless" names a file
        // "--headless". When none is left, the error is already set and the caller only has to
        // return.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            if (!value(text))
                return std::nullopt;
            // Zero is accepted here; only negative numbers and texts that are not a number are
            // refused.
            if (!parseInt(text, options.frames) || options.frames < 0) {
                error = "--frames takes a whole number, not '" + text + "'";
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!value(options.screenshotPath))
                return std::nullopt;
        } else if (arg == "--resources") {
            if (!value(options.resourcesDir))
                return std::nullopt;
        } else if (arg == "--documents") {
            if (!value(options.documentsDir))
                return std::nullopt;
        } else if (arg == "--cache") {
            if (!value(options.cacheDir))
                return std::nullopt;
        } else if (arg == "--size") {
            if (!value(text))
                return std::nullopt;
            auto x = text.find('x');
            // "1280x720" splits at index 4 into 1280 and 720, while "1280x720x2" fails because
            // "720x2" is not a number. The npos test must stay: without an 'x' both substr calls
            // would give the whole text, and "800" would pass as 800 by 800.
            if (x == std::string::npos || !parseInt(text.substr(0, x), options.width) ||
                !parseInt(text.substr(x + 1), options.height) || options.width <= 0 || options.height <= 0) {
                error = "--size takes WIDTHxHEIGHT, not '" + text + "'";
                return std::nullopt;
            }
        } else if (arg == "--seed") {
            if (!value(text))
                return std::nullopt;
            int seed = 0;
            if (!parseInt(text, seed) || seed < 0) {
                error = "--seed takes a whole number, not '" + text + "'";
                return std::nullopt;
            }
            // The seed was read as a non-negative int, so the cast keeps its value; numbers above
            // the int range were refused before this.
            options.seed = static_cast<unsigned>(seed);
        } else if (arg == "--log") {
            if (!value(text))
                return std::nullopt;
            const char* names[] = {"verbose", "notice", "warning", "error"};
            // The level is the index in names, so "warning" gives 2 and the order of the names
            // matters. The -1 stands until a name matches, and also clears the level of an earlier
            // --log.
            options.logLevel = -1;
            for (int level = 0; level < 4; ++level)
                if (text == names[level])
                    options.logLevel = level;
            if (options.logLevel < 0) {
                error = "--log takes verbose, notice, warning or error, not '" + text + "'";
                return std::nullopt;
            }
        } else if (arg == "--input") {
            if (!value(options.inputPath))
                return std::nullopt;
        } else if (arg == "--screenshot-at") {
            if (!value(text))
                return std::nullopt;
            const auto colon = text.find(':');
            int frame = 0;
            // Cut at the first colon, so the file name may hold more of them: "120:a:b.png" is
            // frame 120 and "a:b.png". The last test refuses "120:", which has no file name.
            if (colon == std::string::npos || !parseInt(text.substr(0, colon), frame) || frame < 0 ||
                colon + 1 >= text.size()) {
                error = "--screenshot-at takes FRAME:FILE.png, not '" + text + "'";
                return std::nullopt;
            }
            options.screenshotsAt.emplace_back(frame, text.substr(colon + 1));
        } else if (arg == "--draw-shots-only") {
            options.drawShotsOnly = true;
#if VY_DEBUG_CODES
        } else if (arg == "--kill-on") {
            if (!value(options.killOnEvent))
                return std::nullopt;
#endif
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop so that the two options may come in either order.
    if (options.drawShotsOnly && !options.headless) {
        error = "--draw-shots-only needs --headless: a window's frames are seen";
        return std::nullopt;
    }
    return options;
}

void applyDefaultFolders(HostOptions& options, const std::string& builtInResources)
{
    // Defaults go in before the loop below, so a relative built-in resources folder is made
    // absolute too.
    if (options.resourcesDir.empty())
        options.resourcesDir = builtInResources;
    if (options.documentsDir.empty())
        options.documentsDir = xdgFolder("XDG_DATA_HOME", ".local/share");
    if (options.cacheDir.empty())
        options.cacheDir = xdgFolder("XDG_CACHE_HOME", ".cache");
    // The game names its files by the folder's path and the device puts the folder before
    // every path that does not start with '/': a relative folder was read twice over.
    for (std::string* folder : {&options.resourcesDir, &options.documentsDir, &options.cacheDir})
        *folder = absoluteFolder(*folder);
}

} // namespace host
