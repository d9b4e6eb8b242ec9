#pragma once

#include <FreeImage.h>

#include <optional>

// The image library (FreeImage) as the toolkit sets it up: only the JPEG, PNG and
// JPEG 2000 loaders of the library, then our own WEBP and PVR loaders; loader messages
// go to the frame's log.

// The library's own allocator for loaders (exported, declared only in its private headers):
// with header_only set the bitmap carries no pixels.
extern "C" FIBITMAP* DLL_CALLCONV FreeImage_AllocateHeader(BOOL header_only, int width, int height, int bpp,
                                                           unsigned red_mask FI_DEFAULT(0),
                                                           unsigned green_mask FI_DEFAULT(0),
                                                           unsigned blue_mask FI_DEFAULT(0));

// The procedures of a read-only loader of our own; fillLoaderPlugin sets them on the
// library's plugin record and leaves every writing and multi-page procedure empty.
struct LoaderProcs {
    FI_FormatProc format;
    FI_DescriptionProc description;
    FI_ExtensionListProc extension;
    FI_RegExprProc regExpr;
    FI_LoadProc load;
    FI_ValidateProc validate;
    FI_MimeProc mime;
    FI_SupportsNoPixelsProc supportsNoPixels;
};
void fillLoaderPlugin(Plugin* plugin, const LoaderProcs& procs);

// Idempotent and safe from any thread; the first ofImage calls it.
void ofInitFreeImage();
// The application runner calls it at exit.
void ofCloseFreeImage();

FREE_IMAGE_FORMAT ofImageFormatPvr();
FREE_IMAGE_FORMAT ofImageFormatWebp();

// A PVRTC bitmap carries the raw compressed blocks of its first level as the bits of an
// 8-bit, one-row bitmap; these tags give the picture's real size and depth.
struct PvrtcDescription {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};
void ofMarkPvrtcBitmap(FIBITMAP* dib, const PvrtcDescription& description);
std::optional<PvrtcDescription> ofPvrtcDescription(FIBITMAP* dib);
