#include "linux/HostShell.h"

#include "core/text/OfUtils.h"
#include "linux/HostWindow.h"

#include <GLES/gl.h>
#include <SDL.h>

namespace host {

namespace {

// The colour of an empty frame: a deep night blue.
constexpr GLfloat kClear[4] = {0.08f, 0.10f, 0.22f, 1.0f};

bool pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            return false;
    }
    return true;
}

} // namespace

int runHostShell(const HostOptions& options, const FrameHooks& hooks)
{
    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.headless = options.headless;
    auto window = HostWindow::create(windowOptions);
    if (!window)
        return 1;
    if (hooks.setup)
        hooks.setup(*window);

    Uint64 last = SDL_GetTicks64();
    bool running = true;
    for (int frame = 0; running && (options.frames < 0 || frame < options.frames); ++frame) {
        running = pumpEvents();
        Uint64 now = SDL_GetTicks64();
        if (hooks.update)
            hooks.update(static_cast<double>(now - last));
        last = now;

        glViewport(0, 0, window->width(), window->height());
        glClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (hooks.draw)
            hooks.draw();

        const bool lastFrame = options.frames >= 0 && frame == options.frames - 1;
        if (lastFrame && !options.screenshotPath.empty()) {
            glFinish();
            if (!window->writeScreenshot(options.screenshotPath))
                return 1;
            ofLog(OF_NOTICE, "wrote %s", options.screenshotPath.c_str());
        }
        window->swapBuffers();
    }
    return 0;
}

} // namespace host
