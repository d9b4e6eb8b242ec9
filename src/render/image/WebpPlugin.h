#pragma once

#include <FreeImage.h>

// The image library's loader of WebP files: "WEBP", "Google WebP image"; 32-bit bitmaps.
void DLL_CALLCONV initWebpPlugin(Plugin* plugin, int formatId);
