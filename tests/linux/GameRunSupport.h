#pragma once

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace gamerun {

struct GameRun {
    int exitCode = -1;
    std::string output;
};

// Runs the game headless in fresh folders of dir; extra flags appended, and the environment
// in front of the command (SDL's dummy audio unless it names another driver); `launcher`
// (say, a command that changes the user) goes right before the game's path.
inline GameRun runGame(const testsupport::TempDir& dir, const std::string& flags, const std::string& environment = "",
                       const std::string& launcher = "")
{
    const std::string output = (dir.path() / "output.txt").string();
    const std::string audio = environment.find("SDL_AUDIODRIVER=") == std::string::npos ? "SDL_AUDIODRIVER=dummy " : "";
    const std::string command = "SDL_VIDEODRIVER=offscreen " + audio + environment + " " + launcher + "'" +
                                VY_GAME_BINARY + "' --headless --documents '" + dir.str() + "/docs' --cache '" +
                                dir.str() + "/cache' " + flags + " >'" + output + "' 2>&1";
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

} // namespace gamerun
