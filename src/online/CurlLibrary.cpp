/*
 * Loads libcurl while the program runs and offers its functions as a table of pointers. The first
 * call of either public function does the loading, and both read that one result from then on.
 * When the library or one of the needed functions is missing, the whole table consists of
 * substitutes that report failure, so callers can use each entry without testing it for null.
 */
#include "online/CurlLibrary.h"

#include "core/text/OfUtils.h"

#include <dlfcn.h>

namespace {

constexpr const char* kCurlSoname = "libcurl.so.4";

// The substitutes answer with libcurl's own failure values, so a caller's ordinary error handling
// covers a missing library too.
CURLcode absentGlobalInit(long)
{
    return CURLE_FAILED_INIT;
}
CURL* absentEasyInit()
{
    return nullptr;
}
CURLcode absentEasyOption(CURL*, CURLoption, ...)
{
    return CURLE_FAILED_INIT;
}
CURLcode absentEasyInfo(CURL*, CURLINFO, ...)
{
    return CURLE_FAILED_INIT;
}
CURLcode absentEasyPerform(CURL*)
{
    return CURLE_FAILED_INIT;
}
void absentEasyCleanup(CURL*)
{
}
const char* absentEasyStrerror(CURLcode)
{
    return "libcurl is not available";
}
CURLM* absentMultiInit()
{
    return nullptr;
}
CURLMcode absentMultiHandle(CURLM*, CURL*)
{
    return CURLM_BAD_HANDLE;
}
CURLMcode absentMultiPerform(CURLM*, int* running)
{
    // With the count at 0, a loop that runs until no transfer is active comes to an end.
    if (running != nullptr)
        *running = 0;
    return CURLM_BAD_HANDLE;
}
CURLMsg* absentMultiInfoRead(CURLM*, int* left)
{
    if (left != nullptr)
        *left = 0;
    return nullptr;
}
CURLMcode absentMultiPoll(CURLM*, curl_waitfd*, unsigned, int, int*)
{
    return CURLM_BAD_HANDLE;
}
CURLMcode absentMulti(CURLM*)
{
    return CURLM_BAD_HANDLE;
}
curl_slist* absentSlistAppend(curl_slist* list, const char*)
{
    // Returns the list it was given, so a caller who assigns the result keeps its pointer; a list
    // begun from null stays null.
    return list;
}
void absentSlistFreeAll(curl_slist*)
{
}

// The entries are matched to the fields by position. One substitute serves adding and removing a
// handle, another serves wakeup and cleanup, as their signatures agree.
constexpr CurlLibrary kAbsentCurl{absentGlobalInit,  absentEasyInit,    absentEasyOption,   absentEasyInfo,
                                  absentEasyPerform, absentEasyCleanup, absentEasyStrerror, absentMultiInit,
                                  absentMultiHandle, absentMultiHandle, absentMultiPerform, absentMultiInfoRead,
                                  absentMultiPoll,   absentMulti,       absentMulti,        absentSlistAppend,
                                  absentSlistFreeAll};

// Casts the symbol to whatever pointer type the target field has. Nothing checks that type against
// the library, so name and field must belong together. The target is left unchanged on failure.
template <typename Function> bool bindCurlCall(void* library, const char* name, Function& target)
{
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        ofLog(OF_ERROR, "HTTP: %s has no %s; no request will be answered.", kCurlSoname, name);
        return false;
    }
    target = reinterpret_cast<Function>(symbol);
    return true;
}

CurlLibrary loadCurl(bool& loaded)
{
    loaded = false;
    // Kept open for the rest of the run: transfers may start at any time.
    void* library = dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        ofLog(OF_ERROR, "HTTP: %s cannot be loaded (%s); no request will be answered.", kCurlSoname,
              why != nullptr ? why : "unknown reason");
        return kAbsentCurl;
    }
    CurlLibrary calls{};
    // The chain stops at the first missing function: without curl_multi_poll the twelve before it
    // are bound and the four after it are not looked up. The half-filled table is then discarded
    // in favour of the substitutes.
    const bool all = bindCurlCall(library, "curl_global_init", calls.globalInit) &&
                     bindCurlCall(library, "curl_easy_init", calls.easyInit) &&
                     bindCurlCall(library, "curl_easy_setopt", calls.easySetopt) &&
                     bindCurlCall(library, "curl_easy_getinfo", calls.easyGetinfo) &&
                     bindCurlCall(library, "curl_easy_perform", calls.easyPerform) &&
                     bindCurlCall(library, "curl_easy_cleanup", calls.easyCleanup) &&
                     bindCurlCall(library, "curl_easy_strerror", calls.easyStrerror) &&
                     bindCurlCall(library, "curl_multi_init", calls.multiInit) &&
                     bindCurlCall(library, "curl_multi_add_handle", calls.multiAddHandle) &&
                     bindCurlCall(library, "curl_multi_remove_handle", calls.multiRemoveHandle) &&
                     bindCurlCall(library, "curl_multi_perform", calls.multiPerform) &&
                     bindCurlCall(library, "curl_multi_info_read", calls.multiInfoRead) &&
                     bindCurlCall(library, "curl_multi_poll", calls.multiPoll) &&
                     bindCurlCall(library, "curl_multi_wakeup", calls.multiWakeup) &&
                     bindCurlCall(library, "curl_multi_cleanup", calls.multiCleanup) &&
                     bindCurlCall(library, "curl_slist_append", calls.slistAppend) &&
                     bindCurlCall(library, "curl_slist_free_all", calls.slistFreeAll);
    if (!all)
        return kAbsentCurl;
    loaded = true;
    return calls;
}

struct LoadedCurl {
    // Must stay declared before calls: members are initialised in this order, and loadCurl writes
    // the flag while calls is being made. The other way round, the false here would overwrite its
    // result.
    bool available = false;
    CurlLibrary calls = loadCurl(available);
};

const LoadedCurl& loadedCurl()
{
    // A local static is initialised once even when several threads arrive together; the others
    // wait for the loading to end. A failed load is kept as well and not tried again.
    static const LoadedCurl once;
    return once;
}

} // namespace

const CurlLibrary& libcurl()
{
    return loadedCurl().calls;
}

bool libcurlAvailable()
{
    return loadedCurl().available;
}
