/*
 * Keeps the pointer to the installed services and supplies the two defaults that need other
 * headers: the clock's seconds and the alphabet order.
 */
#include "game/GameFlowServices.h"

#include "core/localization/AlphabetSortOrder.h"
#include "core/time/Clock.h"

namespace {

GameFlowServices* g_services = nullptr;

} // namespace

GameFlowServices& GameFlowServices::instance()
{
    static GameFlowServices defaults;
    return g_services != nullptr ? *g_services : defaults;
}

void GameFlowServices::setInstance(GameFlowServices* services)
{
    g_services = services;
}

std::int64_t GameFlowServices::getLastUpdateTime()
{
    return Clock::nowSeconds();
}

bool GameFlowServices::compareByAlphabet(const std::string& a, const std::string& b)
{
    // Without the leading :: this method would call itself without end.
    return ::compareByAlphabet(a, b);
}
