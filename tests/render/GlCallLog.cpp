/*
 * Puts functions with the names of GL calls in front of the real library, so that the program's
 * calls are recorded, counted or made to fail before they are passed on. A test calls reset(),
 * runs its drawing code and then reads the log or counters. Failures are ordered in advance
 * through the inject functions and used up by later texture calls. The lists are guarded by a
 * mutex and the counters are atomic.
 */
#include "GlCallLog.h"

#include <GLES/gl.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace glcalls {
namespace {

std::mutex g_mutex;
std::vector<Draw> g_draws;
std::vector<CompressedUpload> g_compressed;
std::atomic<int> g_genCalls{0};
std::atomic<int> g_texturingCalls{0};
std::atomic<int> g_oomLeft{0};
std::atomic<int> g_noNameLeft{0};
// GL errors belong to the context of the calling thread, so the pretended error is kept per thread
// too.
thread_local bool t_pendingOom = false;

// RTLD_NEXT skips the object this code is in and finds the following definition of the name.
// Calling the GL function by name from its wrapper would recurse endlessly.
template <typename Fn> Fn next(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// Uses up one ordered failure. A positive counter falls by one per call, so 2 gives true, true,
// false; a negative one stays as it is and fails without end.
bool take(std::atomic<int>& counter)
{
    int left = counter.load();
    while (left != 0) {
        if (left < 0)
            return true;
        // When another thread was faster, the exchange reloads `left`, and the loop decides again
        // with the new value.
        if (counter.compare_exchange_weak(left, left - 1))
            return true;
    }
    return false;
}

// Copies the first two floats of each vertex, since the caller may reuse its memory after the
// draw. The array must hold floats, as its type is not asked for. A disabled or unset array gives
// an empty result.
std::vector<float> copyArray(GLenum enabledCap, GLenum pointerName, GLenum sizeName, GLenum strideName, int first,
                             int count)
{
    std::vector<float> out;
    if (!glIsEnabled(enabledCap))
        return out;
    void* pointer = nullptr;
    glGetPointerv(pointerName, &pointer);
    GLint size = 0;
    GLint stride = 0;
    glGetIntegerv(sizeName, &size);
    glGetIntegerv(strideName, &stride);
    if (pointer == nullptr || size < 2)
        return out;
    const auto* base = static_cast<const unsigned char*>(pointer);
    // A stride of 0 means tightly packed: with 2 floats per vertex the step is 8 bytes, and vertex
    // 3 starts at byte 24.
    const int step = stride != 0 ? stride : size * static_cast<int>(sizeof(float));
    for (int i = first; i < first + count; ++i) {
        const auto* v = reinterpret_cast<const float*>(base + static_cast<std::size_t>(i) * step);
        out.push_back(v[0]);
        out.push_back(v[1]);
    }
    return out;
}

} // namespace

// Leaves ordered failures in place; those are cleared by clearInjections().
void reset()
{
    std::lock_guard lock(g_mutex);
    g_draws.clear();
    g_compressed.clear();
    g_genCalls = 0;
    g_texturingCalls = 0;
}

std::vector<Draw> draws()
{
    std::lock_guard lock(g_mutex);
    return g_draws;
}

std::vector<CompressedUpload> compressedUploads()
{
    std::lock_guard lock(g_mutex);
    return g_compressed;
}

int genTexturesCalls()
{
    return g_genCalls;
}

int texturingCalls()
{
    return g_texturingCalls;
}

void injectOutOfMemory(int n)
{
    g_oomLeft = n;
}
void injectNoTextureName(int n)
{
    g_noNameLeft = n;
}

void clearInjections()
{
    g_oomLeft = 0;
    g_noNameLeft = 0;
}

} // namespace glcalls

using namespace glcalls;

extern "C" {

GL_API void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static auto real = next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    Draw d;
    d.mode = mode;
    d.first = first;
    d.count = count;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    d.boundTexture = static_cast<unsigned>(bound);
    d.texturing = glIsEnabled(GL_TEXTURE_2D);
    d.colorArray = glIsEnabled(GL_COLOR_ARRAY);
    d.texCoords = copyArray(GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_SIZE,
                            GL_TEXTURE_COORD_ARRAY_STRIDE, first, count);
    d.positions =
        copyArray(GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_STRIDE, first, count);
    {
        // The lock covers only the list and is released before the real draw runs.
        std::lock_guard lock(g_mutex);
        g_draws.push_back(std::move(d));
    }
    real(mode, first, count);
}

GL_API void GL_APIENTRY glEnable(GLenum cap)
{
    static auto real = next<void (*)(GLenum)>("glEnable");
    // Enabling and disabling share one counter, and calls that change nothing count as well.
    if (cap == GL_TEXTURE_2D)
        ++g_texturingCalls;
    real(cap);
}

GL_API void GL_APIENTRY glDisable(GLenum cap)
{
    static auto real = next<void (*)(GLenum)>("glDisable");
    if (cap == GL_TEXTURE_2D)
        ++g_texturingCalls;
    real(cap);
}

GL_API void GL_APIENTRY glGenTextures(GLsizei n, GLuint* textures)
{
    static auto real = next<void (*)(GLsizei, GLuint*)>("glGenTextures");
    // Counts calls and not names, including the calls that are made to fail.
    ++g_genCalls;
    if (take(g_noNameLeft)) {
        for (GLsizei i = 0; i < n; ++i)
            textures[i] = 0;
        return;
    }
    real(n, textures);
}

GL_API void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                                     GLint border, GLenum format, GLenum type, const void* pixels)
{
    static auto real =
        next<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)>("glTexImage2D");
    if (take(g_oomLeft)) {
        // The upload is dropped, and the next glGetError() on this thread reports the failure.
        t_pendingOom = true;
        return;
    }
    real(target, level, internalformat, width, height, border, format, type, pixels);
}

GL_API void GL_APIENTRY glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                               GLsizei height, GLint border, GLsizei imageSize, const void* data)
{
    static auto real =
        next<void (*)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*)>("glCompressedTexImage2D");
    {
        std::lock_guard lock(g_mutex);
        g_compressed.push_back({internalformat, width, height, imageSize});
    }
    real(target, level, internalformat, width, height, border, imageSize, data);
}

GL_API GLenum GL_APIENTRY glGetError(void)
{
    static auto real = next<GLenum (*)()>("glGetError");
    // The pretended error is reported once and before real ones, which stay in GL until a later
    // call.
    if (t_pendingOom) {
        t_pendingOom = false;
        return GL_OUT_OF_MEMORY;
    }
    return real();
}

} // extern "C"
