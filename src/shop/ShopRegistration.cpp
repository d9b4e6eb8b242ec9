#include "shop/ShopRegistration.h"

#include "core/app/FactoryRegistry.h"
#include "shop/InAppWidget.h"
#include "shop/InappTimer.h"
#include "shop/SaleInAppWidget.h"
#include "shop/StarterKitControl.h"
#include "shop/StarterKitTimer.h"

void registerShopTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    // In the order of the registration list.
    registry.registerType<SaleInAppWidget>("SaleInAppWidget");
    registry.registerType<StarterKitTimer>("StarterKitTimer");
    registry.registerType<InappTimer>("InappTimer");
    registry.registerType<InAppWidget>("InAppWidget");
    registry.registerType<StarterKitControl>("ShowStarterKit");
}
