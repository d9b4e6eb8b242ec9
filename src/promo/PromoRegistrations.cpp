#include "promo/PromoRegistrations.h"

#include "core/app/FactoryRegistry.h"
#include "promo/ReactionResultPromoWidget.h"

void registerPromoTypes()
{
    FactoryRegistry::instance().registerType<ReactionResultPromoWidget>("ReactionResultPromoWidget");
}
