/*
 * Keeps one pointer to the installed services and the fallback behind it. Callers go through
 * instance(), which picks the installed object or a function-local default, so they need no null
 * check. The pointer is not owned: whoever installs an object must call setInstance() with null or
 * another object before destroying it.
 */
#include "VimbleYorn/ProductServices.h"

#include "core/text/OfUtils.h"

#include <mutex>
#include <set>

namespace {

ProductServices* g_services = nullptr;

} // namespace

ProductServices& ProductServices::instance()
{
    static ProductServices defaults;
    return g_services != nullptr ? *g_services : defaults;
}

void ProductServices::setInstance(ProductServices* services)
{
    g_services = services;
}

void ProductServices::absent(const char* what)
{
    // Both are static so that the names already logged outlast the call; the lock covers the
    // lookup and the log line together.
    static std::mutex lock;
    static std::set<std::string> logged;
    std::lock_guard guard(lock);
    if (logged.insert(what).second)
        ofLog(OF_NOTICE, "Product: %s not built yet; its calls do nothing.", what);
}

void ProductServices::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    absent("application command handler");
}

void ProductServices::dispatchToCurrentLayout(const std::string& command)
{
    absent("current screen's command handler");
}

void ProductServices::addTapCode(const std::string& code, void (*action)())
{
    absent("debug tap-code table");
}

void ProductServices::addPlanetTutorials()
{
    absent("planet tutorials");
}
