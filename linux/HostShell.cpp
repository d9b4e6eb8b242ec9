#include "linux/HostShell.h"

#include "core/text/OfUtils.h"
#include "linux/HostWindow.h"

#include <GLES/gl.h>
#include <SDL.h>

#include <atomic>

namespace host {

namespace {

// The colour of an empty frame: a deep night blue.
constexpr GLfloat kClear[4] = {0.08f, 0.10f, 0.22f, 1.0f};

std::atomic<bool> g_loopRunning{false};
std::atomic<bool> g_exitRequested{false};
std::atomic<int> g_exitCode{0};

// False once the user closed the window (or the process was asked to quit).
bool pumpEvents(Uint32 windowId)
{
    bool running = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            running = false;
        // SDL sends no quit while another window (the loader's hidden one) is open.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE
            && event.window.windowID == windowId)
            running = false;
    }
    return running;
}

struct LoopMark {
    LoopMark()
    {
        g_exitRequested = false;
        g_loopRunning = true;
    }
    ~LoopMark() { g_loopRunning = false; }
};

} // namespace

bool requestShellExit(int code)
{
    if (!g_loopRunning)
        return false;
    g_exitCode = code;
    g_exitRequested = true;
    return true;
}

int runHostShell(const HostOptions& options, const FrameHooks& hooks)
{
    const bool wantShot = !options.screenshotPath.empty();
    if (wantShot && options.frames == 0) {
        ofLog(OF_ERROR, "--screenshot %s: --frames 0 draws no frame, so there is nothing to write",
              options.screenshotPath.c_str());
        return 1;
    }
    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.headless = options.headless;
    auto window = HostWindow::create(windowOptions);
    if (!window)
        return 1;
    LoopMark mark;
    if (hooks.setup)
        hooks.setup(*window);
    const Uint32 windowId = SDL_GetWindowID(static_cast<SDL_Window*>(window->nativeWindow()));

    Uint64 last = SDL_GetTicks64();
    bool running = true;
    bool shotWritten = false;
    for (int frame = 0; running && (options.frames < 0 || frame < options.frames); ++frame) {
        running = pumpEvents(windowId);
        Uint64 now = SDL_GetTicks64();
        if (hooks.update)
            hooks.update(static_cast<double>(now - last));
        last = now;

        glViewport(0, 0, window->width(), window->height());
        glClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (hooks.draw)
            hooks.draw();

        if (g_exitRequested)
            running = false;
        // The frame after which the loop ends, whichever way it ends, is the one written.
        const bool lastFrame = !running || (options.frames >= 0 && frame == options.frames - 1);
        if (lastFrame && wantShot) {
            glFinish();
            if (!window->writeScreenshot(options.screenshotPath)) {
                ofLog(OF_ERROR, "--screenshot: the last frame could not be written to %s",
                      options.screenshotPath.c_str());
                return 1;
            }
            shotWritten = true;
            ofLog(OF_NOTICE, "wrote %s", options.screenshotPath.c_str());
        }
        window->swapBuffers();
    }
    if (wantShot && !shotWritten) {
        ofLog(OF_ERROR, "--screenshot %s: no frame was drawn, so nothing was written", options.screenshotPath.c_str());
        return 1;
    }
    return g_exitRequested ? g_exitCode.load() : 0;
}

} // namespace host
