/*
 * Ties the type names to the classes the factory makes for them, so it has to run before a screen
 * or widget is requested by one of these names.
 */
#include "achievements/screen/AchievementsScreenRegistration.h"

#include "achievements/screen/AchievementsLayout.h"
#include "achievements/screen/SocialCheck.h"
#include "achievements/screen/SocialSelector.h"
#include "core/app/FactoryRegistry.h"

void registerAchievementsScreenTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<SocialCheck>("SocialCheck");
    registry.registerType<SocialSelector>("SocialSelector");
    registry.registerType<AchievementsLayout>("LayoutAchievements");
}
