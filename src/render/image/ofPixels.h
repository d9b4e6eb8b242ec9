#pragma once

#include <cstddef>
#include <memory>

// Image types of the frame.
enum ofImageType : int {
    OF_IMAGE_GRAYSCALE = 0,
    OF_IMAGE_COLOR = 1,
    OF_IMAGE_COLOR_ALPHA = 2,
    OF_IMAGE_UNDEFINED = 3,
};

// A decoded picture: rows top first, packed without padding, channels R G B (A); or, when
// compressed, the PVRTC blocks of the first level.
struct ofPixels {
    std::unique_ptr<unsigned char[]> pixels;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int bytesPerPixel = 0;
    int glDataType = 0x1908; // GL_RGBA
    int imageType = OF_IMAGE_UNDEFINED;
    bool bAllocated = false;
    bool compressed = false;
    std::size_t byteCount = 0;

    void release()
    {
        pixels.reset();
        bAllocated = false;
        byteCount = 0;
    }
};
