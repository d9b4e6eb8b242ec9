#pragma once

#include "linux/HostWindow.h"

#include <GLES/gl.h>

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

// The viewport and a pixel projection (y down) of width x height.
inline void pixelProjection(int width = 1024, int height = 768)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, static_cast<GLfloat>(width), static_cast<GLfloat>(height), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

} // namespace bench
