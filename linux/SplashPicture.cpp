/*
 * Reads a PNG into memory and uploads it as an RGBA texture that the caller owns.
 */
#include "linux/SplashPicture.h"

#include "core/text/OfUtils.h"
#include "linux/HostWindow.h"
#include "render/gl/ofTexture.h"

#include <GLES/gl.h>

namespace host {

std::unique_ptr<ofTexture> loadSplashPicture(const std::string& path)
{
    Pixels pixels;
    if (path.empty() || !readPng(path, pixels)) {
        ofLog(OF_WARNING, "splash: picture %s cannot be read; that part stays empty", path.c_str());
        return nullptr;
    }
    auto texture = std::make_unique<ofTexture>();
    // A non-zero result alone is not taken as failure: the picture is given up only when the
    // texture also reports itself unallocated.
    if (texture->allocate(pixels.width, pixels.height, GL_RGBA) != 0 && !texture->isAllocated())
        return nullptr;
    texture->loadData(pixels.rgba.data(), pixels.width, pixels.height, GL_RGBA);
    return texture;
}

} // namespace host
