#pragma once

#include <FreeImage.h>

// The image library's loader of PVR files: "PVR", "PVR: Compressed OpenGL texture".
// PVRTC data comes out as a marked PVRTC bitmap (ImageLibrary.h); the uncompressed
// formats come out as standard 8-, 24- or 32-bit bitmaps.
void DLL_CALLCONV initPvrPlugin(Plugin* plugin, int formatId);
