// The yardstick of the game's start-up: a program that only opens an SDL window with a
// GL ES 1.1 context, clears it once and presents it. Prints the time to that first frame
// and the peak resident memory. With --textured it also draws one blended, textured quad:
// a software rasteriser compiles its first shaders then, so the difference between the two
// runs is what drawing anything at all costs on this host, before any of the game's own work.
// With --frames N it goes on drawing the textured quad for N frames, paced as the game paces a
// window's frames: the yardstick of the game's idle frames.
#include "linux/FramePacer.h"
#include "linux/HostHeap.h"

#include <GLES/gl.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::int64_t steadyMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void drawTexturedQuad()
{
    // Uploaded once, as the game's pictures are.
    static GLuint texture = 0;
    if (texture == 0) {
        const std::vector<GLubyte> texels(64 * 64 * 4, 200);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, 1024, 768, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLfloat corners[] = {0, 0, 256, 0, 0, 256, 256, 256};
    const GLfloat coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace

int main(int argc, char** argv)
{
    const auto started = std::chrono::steady_clock::now();
    // The game's heap settings, so that its frames are measured against the same heap.
    host::configureHeap();
    bool headless = false;
    bool textured = false;
    long frames = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--textured") {
            textured = true;
        } else if (arg == "--frames" && i + 1 < argc && std::strtol(argv[i + 1], nullptr, 10) > 0) {
            frames = std::strtol(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: bare_window [--headless] [--textured] [--frames N]\n");
            return 2;
        }
    }
    if (headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    // The game window's configuration, so that both draw into the same kind of buffers.
    for (SDL_GLattr colour : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_ALPHA_SIZE})
        SDL_GL_SetAttribute(colour, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024, 768,
                                          SDL_WINDOW_OPENGL | (headless ? SDL_WINDOW_HIDDEN : 0));
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "no GL ES 1.1 context: %s\n", SDL_GetError());
        return 1;
    }
    glViewport(0, 0, 1024, 768);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (textured)
        drawTexturedQuad();
    glFinish();
    SDL_GL_SwapWindow(window);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    long peak = -1;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            peak = std::strtol(line.c_str() + 6, nullptr, 10);
    std::printf("first frame drawn after %.1f ms\npeak resident memory %ld kB\n", ms, peak);
    SDL_GL_SetSwapInterval(headless ? 0 : 1);
    SDL_DisplayMode mode{};
    host::FramePacer pacer(SDL_GetWindowDisplayMode(window, &mode) == 0 ? mode.refresh_rate : 0);
    for (long frame = 1; frame < frames; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        if (textured)
            drawTexturedQuad();
        const std::int64_t swapStart = steadyMicros();
        SDL_GL_SwapWindow(window);
        SDL_PumpEvents();
        const std::int64_t now = steadyMicros();
        if (const std::int64_t delay = pacer.delayAfterFrame(now, now - swapStart); delay > 0 && !headless)
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
