/*
 * Holds the one current source of install offers and has the installed-game bonus notified
 * whenever it is replaced or removed.
 */
#include "bonus/InstallOffers.h"

#include "bonus/BonusHandlerInstalledGame.h"

namespace {

InstallOffers* g_installOffers = nullptr;

} // namespace

InstallOffers* InstallOffers::instance()
{
    return g_installOffers;
}

void InstallOffers::setInstance(InstallOffers* source)
{
    g_installOffers = source;
    BonusHandlerInstalledGame::offersReloaded();
}
