/*
 * Registers the cloud button's class with the factory by name.
 */
#include "online/OnlineRegistration.h"

#include "core/app/FactoryRegistry.h"
#include "online/CloudSyncControl.h"

void registerOnlineTypes()
{
    FactoryRegistry::instance().registerType<CloudSyncControl>("CloudSyncControl");
}
