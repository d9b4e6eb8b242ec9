// The PVR loader with arbitrary bytes: the header checks alone, then the image library's
// PVR loader on the same bytes. Nothing may be read past the input.
#include "render/image/ImageLibrary.h"
#include "render/image/PvrFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        ofInitFreeImage();
        return true;
    }();
    (void)ready;

    if (size >= pvr::kHeaderSize) {
        std::string error;
        const pvr::Header header =
            pvr::readHeader(std::span<const std::uint8_t, pvr::kHeaderSize>(data, pvr::kHeaderSize));
        if (auto info = pvr::checkHeader(header, size, error)) {
            if (info->dataOffset + info->dataSize > size)
                __builtin_trap();
        }
    }

    FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
    if (memory == nullptr)
        return 0;
    if (FIBITMAP* dib = FreeImage_LoadFromMemory(ofImageFormatPvr(), memory, 0)) {
        if (auto pvrtc = ofPvrtcDescription(dib)) {
            if (FreeImage_GetWidth(dib) > size)
                __builtin_trap();
        }
        FreeImage_Unload(dib);
    }
    FreeImage_CloseMemory(memory);
    return 0;
}
