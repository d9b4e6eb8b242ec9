#pragma once

#include "linux/HostWindow.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rendertest {

inline constexpr int kWindowSize = 128;

// The one headless window of the test program, its context current on the calling thread,
// the projection set to pixels with y down, the frame cleared to opaque black. Null when
// no GL context can be made.
host::HostWindow* freshFrame();
// freshFrame, then the drawing state the image tests start from: no data-path prefix, no
// texture edge offset, the given power-of-two rule, white colour, the GL call log cleared.
host::HostWindow* drawingFrame(bool powerOfTwo = false);

// An RGBA8 picture, rows top first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint32_t at(int x, int y) const; // 0xRRGGBBAA
};

// Four quadrants: red top left, green top right, blue bottom left, white bottom right, opaque.
Picture quadrants(int w, int h);
Picture solid(int w, int h, std::uint32_t rrggbbaa);

// Encoders for fixtures. bpp 8 writes the red channel as grey; 24 drops alpha; "palette"
// writes an 8-bit palette PNG.
void writePng(const std::filesystem::path& path, const Picture& picture, int bpp = 32);
void writePalettePng(const std::filesystem::path& path, const Picture& picture);
void writeJpeg(const std::filesystem::path& path, const Picture& picture);
void writeJp2(const std::filesystem::path& path, const Picture& picture, bool codestream);
void writeWebp(const std::filesystem::path& path, const Picture& picture);

// A legacy PVR file: the 52-byte header and the given level data.
std::string pvrBytes(std::uint32_t pixelFormat, std::uint32_t width, std::uint32_t height, std::uint32_t bpp,
                     const std::string& data, std::uint32_t flags = 0);

} // namespace rendertest
