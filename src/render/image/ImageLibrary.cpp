/*
 * Sets FreeImage up for the process, keeps only the wanted built-in loaders, adds the WEBP and PVR
 * ones, and labels bitmaps that hold PVRTC blocks. One mutex guards opening and closing. The two
 * format ids outlive a close, so a later opening can tell whether registration is needed again.
 * ofMarkPvrtcBitmap writes the picture's size and depth as text metadata and ofPvrtcDescription
 * reads them back, so the description travels with the bitmap itself.
 */
#include "render/image/ImageLibrary.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "render/image/PvrPlugin.h"
#include "render/image/WebpPlugin.h"

#include <limits>
#include <mutex>
#include <string>

namespace {

std::mutex g_libraryMutex;
bool g_initialised = false;
FREE_IMAGE_FORMAT g_pvr = FIF_UNKNOWN;
FREE_IMAGE_FORMAT g_webp = FIF_UNKNOWN;

constexpr const char* kPvrtcWidth = "pvrtc_width";
constexpr const char* kPvrtcHeight = "pvrtc_height";
constexpr const char* kPvrtcBpp = "pvrtc_bpp";

// The format name is asked for only with a known id, and null text becomes an empty string because
// it is printed through %s.
void DLL_CALLCONV logLibraryMessage(FREE_IMAGE_FORMAT fif, const char* message)
{
    const char* format = fif != FIF_UNKNOWN ? FreeImage_GetFormatFromFIF(fif) : nullptr;
    ofLog(OF_ERROR, "image library %s: %s", format != nullptr ? format : "", message != nullptr ? message : "");
}

// Reads one tag as decimal text: "512" gives 512, while a missing tag, a null value or "-3" gives
// nullopt.
std::optional<int> intTag(FIBITMAP* dib, const char* key)
{
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_CUSTOM, dib, key, &tag) || tag == nullptr)
        return std::nullopt;
    const char* text = static_cast<const char*>(FreeImage_GetTagValue(tag));
    if (text == nullptr)
        return std::nullopt;
    // A refused size (logged) makes the bitmap no PVRTC one: -1 is outside the range read.
    const int value = readNumberOr<int>(text, -1, {"image metadata", key}, 0, std::numeric_limits<int>::max());
    return value >= 0 ? std::optional<int>(value) : std::nullopt;
}

} // namespace

void ofInitFreeImage()
{
    std::lock_guard lock(g_libraryMutex);
    if (g_initialised)
        return;
    FreeImage_Initialise(FALSE);
    FreeImage_SetOutputMessage(logLibraryMessage);
    // The shared library may keep its plugin list across a close; register ours only once.
    if (g_pvr == FIF_UNKNOWN || FreeImage_GetFIFCount() <= g_pvr) {
        // A count at or below the stored id means the list was rebuilt without our loaders: with
        // id 36, a count of 36 covers only ids 0 to 35.
        const int count = FreeImage_GetFIFCount();
        // Runs before our own loaders are registered, so it cannot switch them off.
        for (int i = 0; i < count; ++i) {
            const auto fif = static_cast<FREE_IMAGE_FORMAT>(i);
            const bool wanted = fif == FIF_JPEG || fif == FIF_PNG || fif == FIF_J2K || fif == FIF_JP2;
            FreeImage_SetPluginEnabled(fif, wanted ? TRUE : FALSE);
        }
        g_webp = FreeImage_RegisterLocalPlugin(initWebpPlugin);
        g_pvr = FreeImage_RegisterLocalPlugin(initPvrPlugin);
        if (g_webp == FIF_UNKNOWN || g_pvr == FIF_UNKNOWN)
            ofLog(OF_ERROR, "image library: the WEBP and PVR loaders could not be registered");
    }
    // Set even when a registration failed, so nothing is tried again before a close.
    g_initialised = true;
}

// Openings are not counted: one close ends the library after any number of ofInitFreeImage calls.
void ofCloseFreeImage()
{
    std::lock_guard lock(g_libraryMutex);
    if (!g_initialised)
        return;
    FreeImage_DeInitialise();
    g_initialised = false;
}

FREE_IMAGE_FORMAT ofImageFormatPvr()
{
    return g_pvr;
}
FREE_IMAGE_FORMAT ofImageFormatWebp()
{
    return g_webp;
}

void ofMarkPvrtcBitmap(FIBITMAP* dib, const PvrtcDescription& description)
{
    FreeImage_SetMetadataKeyValue(FIMD_CUSTOM, dib, kPvrtcWidth, std::to_string(description.width).c_str());
    FreeImage_SetMetadataKeyValue(FIMD_CUSTOM, dib, kPvrtcHeight, std::to_string(description.height).c_str());
    FreeImage_SetMetadataKeyValue(FIMD_CUSTOM, dib, kPvrtcBpp, std::to_string(description.bitsPerPixel).c_str());
}

// A bitmap lacking one of the three tags, or with an unreadable one, counts as no PVRTC bitmap at
// all; a partial size is never returned.
std::optional<PvrtcDescription> ofPvrtcDescription(FIBITMAP* dib)
{
    auto w = intTag(dib, kPvrtcWidth);
    auto h = intTag(dib, kPvrtcHeight);
    auto bpp = intTag(dib, kPvrtcBpp);
    if (!w || !h || !bpp)
        return std::nullopt;
    return PvrtcDescription{*w, *h, *bpp};
}

void fillLoaderPlugin(Plugin* plugin, const LoaderProcs& procs)
{
    plugin->format_proc = procs.format;
    plugin->description_proc = procs.description;
    plugin->extension_proc = procs.extension;
    plugin->regexpr_proc = procs.regExpr;
    // Nulls are written out so that the result does not depend on what the record held before.
    plugin->open_proc = nullptr;
    plugin->close_proc = nullptr;
    plugin->pagecount_proc = nullptr;
    plugin->pagecapability_proc = nullptr;
    plugin->load_proc = procs.load;
    plugin->save_proc = nullptr;
    plugin->validate_proc = procs.validate;
    plugin->mime_proc = procs.mime;
    plugin->supports_export_bpp_proc = nullptr;
    plugin->supports_export_type_proc = nullptr;
    plugin->supports_icc_profiles_proc = nullptr;
    plugin->supports_no_pixels_proc = procs.supportsNoPixels;
}
