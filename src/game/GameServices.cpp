/*
 * Keeps the one pointer through which the game model reaches its services, with a default object
 * answering while none is installed.
 */
#include "game/GameServices.h"

#include "core/localization/AlphabetSortOrder.h"
#include "core/time/Clock.h"

namespace {

GameServices* g_services = nullptr;

} // namespace

GameServices& GameServices::instance()
{
    static GameServices defaults;
    return g_services != nullptr ? *g_services : defaults;
}

void GameServices::setInstance(GameServices* services)
{
    // The installer must pass null before its object is destroyed, or instance() would return a
    // dangling reference.
    g_services = services;
}

std::int64_t GameServices::getLastUpdateTime()
{
    return Clock::nowSeconds();
}

bool GameServices::compareByAlphabet(const std::string& a, const std::string& b)
{
    // Without the leading :: this would call itself without end.
    return ::compareByAlphabet(a, b);
}
