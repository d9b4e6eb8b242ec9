#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct WindowOptions {
    int width = 1024;
    int height = 768;
    // SDL's offscreen video driver: a real GL ES context with no display.
    bool headless = false;
    std::string title = "Vimble Yorn";
};

// A GL ES 1.1 context that shares textures and buffers with the main window's context,
// for a loader thread. Create it on the main thread; make it current on the thread that uses it.
class SharedGlContext {
public:
    ~SharedGlContext();
    SharedGlContext(const SharedGlContext&) = delete;
    SharedGlContext& operator=(const SharedGlContext&) = delete;

    [[nodiscard]] bool makeCurrent();
    // Detaches the context from the calling thread.
    void release();

private:
    friend class HostWindow;
    SharedGlContext() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// One RGBA8 picture, rows top to bottom.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint32_t at(int x, int y) const; // 0xRRGGBBAA, (0,0) is the top-left corner
};

// The SDL2 window with its OpenGL ES 1.1 context (Mesa).
class HostWindow {
public:
    // Null, with one logged line, when SDL or the GL context cannot be set up.
    static std::unique_ptr<HostWindow> create(const WindowOptions& options);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    void makeCurrent();
    void swapBuffers();
    int width() const;
    int height() const;
    bool headless() const;

    std::unique_ptr<SharedGlContext> createSharedContext();

    // Reads the current back buffer (call before swapBuffers).
    Pixels readPixels() const;
    [[nodiscard]] bool writeScreenshot(const std::string& pngPath) const;

    // The native SDL window, for the input layer of the host.
    void* nativeWindow() const;

private:
    HostWindow() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

[[nodiscard]] bool writePng(const std::string& path, const Pixels& pixels);
[[nodiscard]] bool readPng(const std::string& path, Pixels& out);

} // namespace host
