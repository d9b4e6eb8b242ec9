/*
 * Binds widget names to classes, and must run before the registry is asked for any of them. The
 * strings are the lookup keys and need not match the class names.
 */
#include "shop/ShopRegistration.h"

#include "core/app/FactoryRegistry.h"
#include "shop/InAppWidget.h"
#include "shop/InappTimer.h"
#include "shop/StarterKitControl.h"
#include "shop/StarterKitTimer.h"
#include "shop/fortune/MessageBoxFortune.h"
#include "shop/widgets/CommodityQuantity.h"
#include "shop/widgets/MiniShop.h"
#include "shop/widgets/RewardCommodity.h"

void registerShopTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    // In the order of the registration list.
    registry.registerType<MessageBoxFortune>("MessageBoxFortune");
    // A second name for the same class; both create a `MessageBoxFortune`.
    registry.registerType<MessageBoxFortune>("Fortune");
    registry.registerType<StarterKitTimer>("StarterKitTimer");
    registry.registerType<InappTimer>("InappTimer");
    registry.registerType<InAppWidget>("InAppWidget");
    registry.registerType<CommodityQuantity>("CommodityQuantity");
    registry.registerType<RewardCommodity>("RewardCommodity");
    // The one entry here whose name shares nothing with its class name as a whole:
    // `StarterKitControl` is found only as "ShowStarterKit".
    registry.registerType<StarterKitControl>("ShowStarterKit");
    registry.registerType<MiniShop>("MiniShop");
}
