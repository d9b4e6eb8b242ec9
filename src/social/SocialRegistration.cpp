#include "social/SocialRegistration.h"

#include "core/app/FactoryRegistry.h"
#include "social/TwitterHandler.h"

void registerSocialHandlers()
{
    (void)FactoryRegistry::instance().registerType<TwitterHandler>(TwitterHandler::kNetwork);
}
