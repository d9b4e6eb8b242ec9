/*
 * Keeps the one process-wide pointer to the ad manager, null until one is installed.
 */
#include "bonus/OfferWallServices.h"

namespace {

OfferWallServices* g_offerWalls = nullptr;

} // namespace

OfferWallServices* OfferWallServices::instance()
{
    return g_offerWalls;
}

void OfferWallServices::setInstance(OfferWallServices* services)
{
    g_offerWalls = services;
}
