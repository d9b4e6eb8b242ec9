#pragma once

#include "linux/HostWindow.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace bench {

// One headless window with a current GL ES context for the whole program; the size is
// the first caller's. Exits when no context can be made: nothing could be measured.
inline host::HostWindow& headlessWindow(int width = 1024, int height = 768)
{
    static std::unique_ptr<host::HostWindow> window = [width, height] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        host::WindowOptions options;
        options.width = width;
        options.height = height;
        options.headless = true;
        return host::HostWindow::create(options);
    }();
    if (!window) {
        std::fprintf(stderr, "no GL context\n");
        std::exit(1);
    }
    window->makeCurrent();
    return *window;
}

} // namespace bench
