#include "linux/HostWindow.h"

#include "core/text/OfUtils.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace host {

namespace {

// libpng reports errors by long jump; nothing with a destructor lives in this frame.
bool encodePng(FILE* file, const Pixels& pixels)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Screenshots are read back at once by tests and tools: the fastest deflate and one cheap
    // filter cost a third of the default's time for files about a fifth larger.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, pixels.width, pixels.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < pixels.height; ++y)
        png_write_row(png, pixels.rgba.data() + static_cast<std::size_t>(y) * pixels.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writePng(const std::string& path, const Pixels& pixels)
{
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 4) {
        ofLog(OF_ERROR, "writePng: %s: no picture to write", path.c_str());
        return false;
    }
    // Written beside the target and renamed, so a reader never sees half a file.
    // A new file of our own: a leftover ".tmp" (or a link someone put there) is removed,
    // never followed, and the create fails rather than opening what appeared meanwhile.
    const std::string temp = path + ".tmp";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && !file)
        ::close(fd);
    if (!file) {
        ofLog(OF_ERROR, "writePng: cannot open %s for writing: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    const char* failure = nullptr;
    int error = 0;
    errno = 0;
    if (!encodePng(file, pixels))
        failure = "libpng failed writing";
    else if (std::fflush(file) != 0)
        failure = "cannot flush";
    error = errno;
    // A full disk may show only when the last buffer goes out with the close.
    if (std::fclose(file) != 0 && failure == nullptr) {
        failure = "cannot close";
        error = errno;
    }
    std::error_code ec;
    if (failure != nullptr) {
        ofLog(OF_ERROR, "writePng: %s %s%s%s", failure, temp.c_str(), error != 0 ? ": " : "",
              error != 0 ? std::strerror(error) : "");
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        ofLog(OF_ERROR, "writePng: cannot rename %s to %s: %s", temp.c_str(), path.c_str(), ec.message().c_str());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool readPng(const std::string& path, Pixels& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ofLog(OF_ERROR, "readPng: %s: %s", path.c_str(), image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    Pixels pixels;
    pixels.width = static_cast<int>(image.width);
    pixels.height = static_cast<int>(image.height);
    pixels.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr)) {
        ofLog(OF_ERROR, "readPng: %s: %s", path.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    out = std::move(pixels);
    return true;
}

} // namespace host
