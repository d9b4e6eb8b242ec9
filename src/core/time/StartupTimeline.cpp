#include "core/time/StartupTimeline.h"

#include "core/text/OfUtils.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace startup {

namespace {

struct TimelineOrigin {
    // Static initialisation runs before main, so this is as near the process start as we get.
    std::chrono::steady_clock::time_point loaded = std::chrono::steady_clock::now();
    std::thread::id mainThread = std::this_thread::get_id();
    bool enabled = [] {
        const char* value = std::getenv("VY_STARTUP_TIMELINE");
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
};

const TimelineOrigin& origin()
{
    static const TimelineOrigin kOrigin;
    return kOrigin;
}

// Made at load time, not at the first mark.
[[maybe_unused]] const TimelineOrigin& g_loadedAt = origin();

} // namespace

bool timelineEnabled()
{
    return origin().enabled;
}

void mark(const char* step)
{
    mark(step, -1);
}

void mark(const char* step, int number)
{
    const TimelineOrigin& o = origin();
    if (!o.enabled)
        return;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - o.loaded).count();
    const char* thread = std::this_thread::get_id() == o.mainThread ? "main" : "other";
    if (number >= 0)
        ofLog(OF_NOTICE, "startup %8.1f ms [%s] %s %d", ms, thread, step, number);
    else
        ofLog(OF_NOTICE, "startup %8.1f ms [%s] %s", ms, thread, step);
}

} // namespace startup
