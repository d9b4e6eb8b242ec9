#include "promo/PromoRegistrations.h"

#include "core/app/FactoryRegistry.h"
#include "promo/EpisodePromoWidget.h"
#include "promo/MainMenuPromoWidget.h"

void registerPromoTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<EpisodePromoWidget>("EpisodePromoWidget");
    registry.registerType<MainMenuPromoWidget>("MainMenuPromoWidget");
}
