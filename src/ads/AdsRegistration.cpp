/*
 * Lets the factory make the no-ads widget by the name "ShowNoAds".
 */
#include "ads/AdsRegistration.h"

#include "ads/NoAdsInappControl.h"
#include "core/app/FactoryRegistry.h"

void registerAdsTypes()
{
    FactoryRegistry::instance().registerType<NoAdsInappControl>("ShowNoAds");
}
