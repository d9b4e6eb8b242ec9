/*
 * Registers the two handler types with the factory registry, each under its own kNetwork text; the
 * returned results are deliberately ignored.
 */
#include "social/SocialRegistration.h"

#include "core/app/FactoryRegistry.h"
#include "online/FaceBookHandler.h"
#include "social/TwitterHandler.h"

void registerSocialHandlers()
{
    (void)FactoryRegistry::instance().registerType<FaceBookHandler>(FaceBookHandler::kNetwork);
    (void)FactoryRegistry::instance().registerType<TwitterHandler>(TwitterHandler::kNetwork);
}
