#include "linux/HostWindow.h"

#include "core/text/OfUtils.h"
#include "render/gl/ofGraphics.h"

#include <GLES/gl.h>
#include <SDL.h>

#include <cstdlib>

namespace host {

namespace {

void setContextAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // No depth buffer: nothing tests depth, and clearing one every frame keeps 1.5 MB resident.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Every window holds one reference on SDL's video subsystem.
bool acquireVideo(bool headless)
{
    // Override priority: a plain hint loses to an SDL_VIDEODRIVER in the environment.
    if (headless)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ofLog(OF_ERROR, "HostWindow: cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    // One reference is kept for the whole process: quitting video unloads the GL driver,
    // and a process makes its windows again and again only in tests.
    // The GL library is kept loaded too: SDL unloads it with the last GL window, and the
    // driver would be loaded again (and its memory lost to leak reports) for the next one.
    // With the GL ES profile asked for first, SDL loads the GL ES library the game links
    // anyway, not the desktop GL library and its GLX beside it.
    setContextAttributes();
    static const bool kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)kept;
    return true;
}

} // namespace

std::uint32_t Pixels::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

struct SharedGlContext::Impl {
    SDL_Window* window = nullptr; // a 1x1 hidden window: EGL binds a surface to one thread at a time
    SDL_GLContext context = nullptr;
};

SharedGlContext::~SharedGlContext()
{
    if (!m_impl)
        return;
    if (m_impl->context)
        SDL_GL_DeleteContext(m_impl->context);
    if (m_impl->window)
        SDL_DestroyWindow(m_impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SharedGlContext::makeCurrent()
{
    if (SDL_GL_MakeCurrent(m_impl->window, m_impl->context) != 0) {
        ofLog(OF_ERROR, "SharedGlContext: cannot make the loader context current: %s", SDL_GetError());
        return false;
    }
    return true;
}

void SharedGlContext::release()
{
    SDL_GL_MakeCurrent(m_impl->window, nullptr);
}

struct HostWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool headless = false;
};

std::unique_ptr<HostWindow> HostWindow::create(const WindowOptions& options)
{
    if (!acquireVideo(options.headless))
        return nullptr;
    std::unique_ptr<HostWindow> self(new HostWindow());
    self->m_impl = std::make_unique<Impl>();
    self->m_impl->headless = options.headless;

    setContextAttributes();
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | (options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    self->m_impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            options.width, options.height, flags);
    if (!self->m_impl->window) {
        ofLog(OF_ERROR, "HostWindow: cannot create a %dx%d window: %s", options.width, options.height, SDL_GetError());
        return nullptr;
    }
    self->m_impl->context = SDL_GL_CreateContext(self->m_impl->window);
    if (!self->m_impl->context) {
        ofLog(OF_ERROR, "HostWindow: cannot create an OpenGL ES 1.1 context: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(self->m_impl->window, self->m_impl->context);
    ofForgetTexturing();
    SDL_GL_SetSwapInterval(options.headless ? 0 : 1);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ofLog(OF_NOTICE, "HostWindow: %s, driver %s", version ? version : "?", SDL_GetCurrentVideoDriver());
    return self;
}

HostWindow::~HostWindow()
{
    if (!m_impl)
        return;
    if (m_impl->context) {
        SDL_GL_MakeCurrent(m_impl->window, nullptr);
        SDL_GL_DeleteContext(m_impl->context);
    }
    if (m_impl->window)
        SDL_DestroyWindow(m_impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void HostWindow::makeCurrent()
{
    SDL_GL_MakeCurrent(m_impl->window, m_impl->context);
    ofForgetTexturing();
}

void HostWindow::swapBuffers()
{
    // The offscreen driver draws into a pbuffer, whose swap neither waits like a window's
    // nor flushes: frames then pile up in the software rasteriser's queue faster than its
    // threads draw them, and its memory grows frame by frame. Each frame is finished instead.
    if (m_impl->headless)
        glFinish();
    SDL_GL_SwapWindow(m_impl->window);
}

int HostWindow::width() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
    return w;
}

int HostWindow::height() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
    return h;
}

bool HostWindow::headless() const
{
    return m_impl->headless;
}

void* HostWindow::nativeWindow() const
{
    return m_impl->window;
}

std::unique_ptr<SharedGlContext> HostWindow::createSharedContext()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    std::unique_ptr<SharedGlContext> shared(new SharedGlContext());
    shared->m_impl = std::make_unique<SharedGlContext::Impl>();
    shared->m_impl->window = SDL_CreateWindow("loader", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!shared->m_impl->window) {
        ofLog(OF_ERROR, "HostWindow: cannot create the loader window: %s", SDL_GetError());
        return nullptr;
    }
    makeCurrent();
    setContextAttributes();
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    shared->m_impl->context = SDL_GL_CreateContext(shared->m_impl->window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    makeCurrent();
    if (!shared->m_impl->context) {
        ofLog(OF_ERROR, "HostWindow: cannot create a shared GL context: %s", SDL_GetError());
        return nullptr;
    }
    return shared;
}

Pixels HostWindow::readPixels() const
{
    Pixels out;
    out.width = width();
    out.height = height();
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL rows run bottom to top.
    const std::size_t stride = static_cast<std::size_t>(out.width) * 4;
    for (int y = 0; y < out.height / 2; ++y)
        std::swap_ranges(out.rgba.begin() + y * stride, out.rgba.begin() + (y + 1) * stride,
                         out.rgba.begin() + (out.height - 1 - y) * stride);
    return out;
}

bool HostWindow::writeScreenshot(const std::string& pngPath) const
{
    return writePng(pngPath, readPixels());
}

} // namespace host
