/*
 * Registers three promo widget classes with the shared FactoryRegistry, each under a string that
 * spells its class name; creation by name depends on that exact spelling.
 */
#include "promo/PromoRegistrations.h"

#include "core/app/FactoryRegistry.h"
#include "promo/EpisodePromoWidget.h"
#include "promo/MainMenuPromoWidget.h"
#include "promo/ReactionResultPromoWidget.h"

void registerPromoTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<EpisodePromoWidget>("EpisodePromoWidget");
    registry.registerType<MainMenuPromoWidget>("MainMenuPromoWidget");
    registry.registerType<ReactionResultPromoWidget>("ReactionResultPromoWidget");
}
