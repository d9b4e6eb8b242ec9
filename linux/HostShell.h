#pragma once

#include "linux/HostOptions.h"
#include "linux/InputScript.h"

#include <functional>

namespace host {

class HostWindow;

// The per-frame hooks the shell drives; the application object plugs in here.
struct FrameHooks {
    std::function<void(HostWindow&)> setup;
    std::function<void(double elapsedMs)> update;
    std::function<void()> draw;
    // Touches, keys, focus and memory warnings, from SDL or from the replayed file, before
    // the frame's update.
    std::function<void(const InputEvent&)> input;
    // True while start-up work waits for the coming frames: the frame pacer does not sleep then.
    std::function<bool()> busy;
    // True while a request to a server is out and its answer has not come yet: a headless
    // run's frames wait for it (AnswerHold).
    std::function<bool()> awaitingAnswers;
};

// Opens the window, runs the frame loop until it closes, the frame count is reached or an exit
// is requested, and writes the last frame drawn as PNG when asked. Returns the process exit
// code: non-zero when a screenshot was asked for and none could be written.
int runHostShell(const HostOptions& options, const FrameHooks& hooks);

// The shell's objects while its frame loop runs, null otherwise (main thread): the hooks the
// application plugged in, the window object (whose GL context is the game's GL view), and
// that window when it has the keyboard focus.
const FrameHooks* shellHooks();
HostWindow* shellWindow();
HostWindow* keyWindow();

// Ends the running frame loop after the frame in progress (that frame is still drawn, and is
// the screenshot); runHostShell then returns `code`. False when no frame loop is running.
bool requestShellExit(int code);

} // namespace host
