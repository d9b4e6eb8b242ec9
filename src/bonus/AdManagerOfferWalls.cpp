/*
 * Passes each question about offer walls and videos on to the ad manager that exists at the moment
 * of the call. Without one, questions give false or 0 and requests do nothing, so the handlers
 * need no check of their own.
 */
#include "bonus/AdManagerOfferWalls.h"

#include "ads/AdvertisementManager.h"

#include <climits>

void AdManagerOfferWalls::initAd(const std::string& network)
{
    if (AdvertisementManager* ads = AdvertisementManager::instance())
        (void)ads->initAd(network);
}

bool AdManagerOfferWalls::hasOfferWall(const std::string& network)
{
    AdvertisementManager* ads = AdvertisementManager::instance();
    return ads != nullptr && ads->hasOfferWall(network);
}

void AdManagerOfferWalls::showOfferWall(const std::string& network)
{
    if (AdvertisementManager* ads = AdvertisementManager::instance())
        ads->showOfferWall(network);
}

int AdManagerOfferWalls::getOfferWallReward(const std::string& network)
{
    AdvertisementManager* ads = AdvertisementManager::instance();
    // Kept as a long until it has been compared: with a 64-bit long and a 32-bit int, 3000000000
    // comes out as 2147483647.
    const long reward = ads != nullptr ? ads->getOfferWallReward(network) : 0;
    // A network's count past what an int holds is clamped, never wrapped into a negative
    // (nothing yet) or a small amount.
    if (reward > INT_MAX)
        return INT_MAX;
    if (reward < INT_MIN)
        return INT_MIN;
    return static_cast<int>(reward);
}

void AdManagerOfferWalls::clearOfferWallReward(const std::string& network)
{
    if (AdvertisementManager* ads = AdvertisementManager::instance())
        ads->clearOfferWallReward(network);
}

bool AdManagerOfferWalls::isVideoAvailable()
{
    AdvertisementManager* ads = AdvertisementManager::instance();
    return ads != nullptr && ads->isVideoAvailable();
}

void AdManagerOfferWalls::showVideo(const std::string& placement)
{
    // The manager's return value is dropped; this interface gives the caller no answer.
    if (AdvertisementManager* ads = AdvertisementManager::instance())
        (void)ads->showVideo(placement);
}
