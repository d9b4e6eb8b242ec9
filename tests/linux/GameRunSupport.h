#pragma once

#include "linux/HostWindow.h"
#include "support/KeyColours.h"
#include "support/TestPaths.h"

#include <sys/mount.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace gamerun {

// A small tmpfs mounted on `path` (made when missing) while it lives: a real file system to
// fill for the full-disk tests. Mounting needs root: where it is refused, mounted() is false
// and error() says why.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const std::filesystem::path& path, const char* size = "1m") : m_path(path)
    {
        std::filesystem::create_directories(path);
        const std::string options = std::string("size=") + size + ",mode=0700";
        m_mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!m_mounted)
            m_error = std::strerror(errno);
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    bool mounted() const { return m_mounted; }
    const std::string& error() const { return m_error; }

private:
    std::filesystem::path m_path;
    bool m_mounted = false;
    std::string m_error;
};

struct GameRun {
    int exitCode = -1;
    std::string output;
};

// Runs the game headless in fresh folders of dir, drawing only the frames it writes as
// screenshots (the others would cost the software rasteriser most of the run for nothing);
// extra flags appended, and the environment
// in front of the command (SDL's dummy audio unless it names another driver); `launcher`
// (say, a command that changes the user) goes right before the game's path.
inline GameRun runGame(const testsupport::TempDir& dir, const std::string& flags, const std::string& environment = "",
                       const std::string& launcher = "")
{
    const std::string output = (dir.path() / "output.txt").string();
    const std::string audio = environment.find("SDL_AUDIODRIVER=") == std::string::npos ? "SDL_AUDIODRIVER=dummy " : "";
    const std::string command = "SDL_VIDEODRIVER=offscreen " + audio + environment + " " + launcher + "'" +
                                VY_GAME_BINARY + "' --headless --draw-shots-only --documents '" + dir.str() +
                                "/docs' --cache '" + dir.str() + "/cache' " + flags + " >'" + output + "' 2>&1";
    GameRun run;
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = testsupport::readFileBytes(output);
    return run;
}

// The share of the pixels of a box (the whole picture when it is empty) whose colour differs
// between two screenshots of one size; alpha is left out.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
inline double changedShare(const host::Pixels& a, const host::Pixels& b, PixelBox box = {})
{
    if (box.x1 <= box.x0 || box.y1 <= box.y0)
        box = {0, 0, a.width, a.height};
    int changed = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            changed += (a.at(x, y) >> 8) != (b.at(x, y) >> 8) ? 1 : 0;
    return static_cast<double>(changed) / ((box.x1 - box.x0) * (box.y1 - box.y0));
}

inline int channel(std::uint32_t rgba, int c)
{
    return static_cast<int>((rgba >> (24 - 8 * c)) & 0xff);
}

// The share of the box's pixels that pass the test.
inline double shareOf(const host::Pixels& pixels, const PixelBox& box, const std::function<bool(std::uint32_t)>& test)
{
    int hits = 0;
    int all = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x, ++all)
            hits += test(pixels.at(x, y)) ? 1 : 0;
    return all == 0 ? 0.0 : static_cast<double>(hits) / all;
}

// A pixel whose colour is within the tolerance of rgb in each channel.
inline std::function<bool(std::uint32_t)> near(std::uint32_t rgb, int tolerance = 12)
{
    return [rgb, tolerance](std::uint32_t p) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(channel(p, c) - static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF)) > tolerance)
                return false;
        return true;
    };
}

// A shipped promo picture (a path below resources/promo_local) in the run's cache folder, as an
// earlier run with a promotion server would have left it.
inline void downloadPromoPicture(const testsupport::TempDir& dir, const std::filesystem::path& localPath)
{
    const std::filesystem::path target = dir.path() / "cache" / localPath;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(testsupport::resourcesDir() / "promo_local" / localPath, target);
}

// The shipped fullscreen promo's pictures, as downloadPromoPicture leaves them.
inline void downloadFullscreenPromo(const testsupport::TempDir& dir)
{
    for (const char* name : {"lantern_moth_fullscreen_background.png", "lantern_moth_fullscreen_logo.png"})
        downloadPromoPicture(dir, std::filesystem::path("promo_resources/104/1") / name);
}

// The flags that write the frames as dir/f<N>.png.
inline std::string screenshotFlags(const testsupport::TempDir& dir, std::initializer_list<int> frames)
{
    std::string flags;
    for (int frame : frames)
        flags += " --screenshot-at " + std::to_string(frame) + ":'" + (dir.path() / "").string() + "f" +
                 std::to_string(frame) + ".png'";
    return flags;
}

// How often part occurs in text, overlapping occurrences included.
inline std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The key colours of the element pictures, but those near one of the backdrop's colours
// (0xRRGGBB, within 24 a channel), which cannot be told from it.
inline std::map<std::string, std::uint32_t> elementKeyColoursApartFrom(std::initializer_list<std::uint32_t> backdrop)
{
    auto keys =
        testsupport::keyColours(testsupport::resourcesDir() / "resolution" / "1024x768" / "elements" / "elements.xml");
    std::erase_if(keys, [backdrop](const auto& entry) {
        for (const std::uint32_t colour : backdrop)
            if (near(colour, 24)(entry.second << 8))
                return true;
        return false;
    });
    return keys;
}

// The frame that screenshotFlags wrote; a test failure when it cannot be read.
inline host::Pixels readShot(const testsupport::TempDir& dir, int frame)
{
    host::Pixels pixels;
    const std::filesystem::path path = dir.path() / ("f" + std::to_string(frame) + ".png");
    EXPECT_TRUE(host::readPng(path.string(), pixels)) << path;
    return pixels;
}

// The lines of a run's log that tell of a fault in the content or the game: a screen or a file
// that is not there, a warning or an error (a normal run logs neither).
inline std::vector<std::string> logFaults(const std::string& output)
{
    std::vector<std::string> faults;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find("no screen named") != std::string::npos ||
            line.find("there is no such file") != std::string::npos || line.find("OF_ERROR") != std::string::npos ||
            line.find("OF_WARNING") != std::string::npos || line.find("OF_FATAL_ERROR") != std::string::npos)
            faults.push_back(line);
    return faults;
}

// Fails on each fault line of a run's log but the headless machine's missing sound card and
// those naming one of `allowed`.
inline void expectNoLogFaults(const std::string& output, std::initializer_list<const char*> allowed = {})
{
    for (const std::string& line : logFaults(output)) {
        bool expected = line.find("Audio cannot be opened") != std::string::npos;
        for (const char* text : allowed)
            expected = expected || line.find(text) != std::string::npos;
        if (!expected)
            ADD_FAILURE() << line;
    }
}

// A replay of a flow input file and the screenshots of its frames.
struct FlowReplay {
    GameRun run;
    std::map<int, host::Pixels> shots;
};

// Runs tests/data/linux/flow/<input>_<size>.txt (seed 1) on documents holding `config`, in
// `language` when one is given, reading the frames' screenshots; the run must end well, and any
// fault in its log but those naming one of `allowed` fails.
inline FlowReplay replayFlow(const testsupport::TempDir& dir, const std::string& input, const std::string& size,
                             int frames, std::initializer_list<int> shots, const std::string& config,
                             std::initializer_list<const char*> allowed = {}, const std::string& language = "",
                             const std::string& log = "notice")
{
    std::filesystem::create_directories(dir.path() / "docs");
    testsupport::writeFileBytes(dir.path() / "docs" / "config.txt", config);
    if (!language.empty())
        testsupport::chooseLanguage(dir, language);
    const std::string path = (testsupport::dataDir() / "linux" / "flow" / (input + "_" + size + ".txt")).string();
    FlowReplay result;
    result.run = runGame(dir, "--frames " + std::to_string(frames) + " --seed 1 --log " + log + " --size " + size +
                                  " --input '" + path + "'" + screenshotFlags(dir, shots));
    EXPECT_EQ(result.run.exitCode, 0) << result.run.output;
    expectNoLogFaults(result.run.output, allowed);
    for (int frame : shots)
        result.shots[frame] = readShot(dir, frame);
    return result;
}

// The value of `key` in the documents' config.txt; empty when it is not there.
inline std::string documentSetting(const testsupport::TempDir& dir, const std::string& key)
{
    const std::string config = "\n" + testsupport::readFileBytes(dir.path() / "docs" / "config.txt");
    const std::size_t at = config.find("\n" + key + " ");
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + key.size() + 2;
    return config.substr(from, config.find('\n', from) - from);
}

// A stand-in for the desktop's launcher: "xdg-open" in dir/bin appends each address it is
// given, one a line, to the record. Returns the environment that puts it first on PATH.
inline std::string recordingLauncher(const testsupport::TempDir& dir, const std::filesystem::path& record)
{
    std::filesystem::create_directories(dir.path() / "bin");
    const std::filesystem::path launcher = dir.path() / "bin" / "xdg-open";
    testsupport::writeFileBytes(launcher, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.string() + "'\n");
    std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    return "PATH='" + (dir.path() / "bin").string() + "':\"$PATH\"";
}

// The addresses the stand-in launcher was given, one a line; it runs apart from the game, so
// it is waited for. Empty when it was never run.
inline std::string launchedAddresses(const std::filesystem::path& record)
{
    for (int i = 0; i < 50 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return std::filesystem::exists(record) ? testsupport::readFileBytes(record) : std::string();
}

// Each expected line after the one before it.
class Lines {
public:
    explicit Lines(const std::string& output) : m_output(output) { }
    void next(const std::string& line)
    {
        const std::size_t at = m_output.find(line, m_from);
        EXPECT_NE(at, std::string::npos) << "no \"" << line << "\" after offset " << m_from << "\n" << m_output;
        if (at != std::string::npos)
            m_from = at + line.size();
    }

private:
    const std::string& m_output;
    std::size_t m_from = 0;
};

} // namespace gamerun
