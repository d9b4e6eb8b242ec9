#pragma once

#include "linux/HostOptions.h"

#include <functional>

namespace host {

class HostWindow;

// The per-frame hooks the shell drives; the application object plugs in here.
struct FrameHooks {
    std::function<void(HostWindow&)> setup;
    std::function<void(double elapsedMs)> update;
    std::function<void()> draw;
};

// Opens the window, runs the frame loop until it closes or the frame count is reached,
// and writes the last frame as PNG when asked. Returns the process exit code.
int runHostShell(const HostOptions& options, const FrameHooks& hooks);

} // namespace host
