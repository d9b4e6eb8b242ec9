#pragma once

#include "linux/HostWindow.h"

#include <GLES/gl.h>

#include <memory>

namespace testsupport {

// A headless window of that size with its context current; null when no GL context can be made.
inline std::unique_ptr<host::HostWindow> makeHeadlessWindow(int width, int height)
{
    host::WindowOptions options;
    options.width = width;
    options.height = height;
    options.headless = true;
    std::unique_ptr<host::HostWindow> window = host::HostWindow::create(options);
    if (window)
        window->makeCurrent();
    return window;
}

// The viewport and a pixel projection (y down) of width × height, no scissor, the frame
// cleared to opaque black.
inline void beginPixelFrame(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, static_cast<GLfloat>(width), static_cast<GLfloat>(height), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace testsupport
