/*
 * Serves the artifacts menu's promos, where the picture alone decides whether an entry can be
 * shown; a missing header does not hold it back.
 */
#include "promo/ArtefactPromoOperator.h"

#include "promo/PromoManager.h"

ArtefactPromoOperator::ArtefactPromoOperator(PromoManager& manager)
    : PromoOperator(manager, {kType}, {kImageRole}, {kHeaderRole})
{
}

ArtefactPromoOperator* ArtefactPromoOperator::instance()
{
    PromoManager* manager = PromoManager::instance();
    return manager != nullptr ? &manager->keptOperator<ArtefactPromoOperator>() : nullptr;
}

bool ArtefactPromoOperator::hasPromo()
{
    // Asks isReady directly, because picking an entry could change whose turn is next.
    for (const auto& entry : getEntries())
        if (isReady(*entry))
            return true;
    return false;
}

bool ArtefactPromoOperator::isReady(const PromoEntry& entry)
{
    return isCached(entry, kImageRole);
}
