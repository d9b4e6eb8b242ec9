#include "promo/ArtefactPromoOperator.h"

#include "promo/PromoManager.h"

#include <memory>

ArtefactPromoOperator::ArtefactPromoOperator(PromoManager& manager)
    : PromoOperator(manager, {kType}, {kImageRole}, {kHeaderRole})
{
}

ArtefactPromoOperator* ArtefactPromoOperator::instance()
{
    PromoManager* manager = PromoManager::instance();
    if (manager == nullptr)
        return nullptr;
    if (auto* kept = manager->keptOperator<ArtefactPromoOperator>())
        return kept;
    return static_cast<ArtefactPromoOperator*>(
        manager->keepOperator(std::make_unique<ArtefactPromoOperator>(*manager)));
}

bool ArtefactPromoOperator::hasPromo()
{
    for (const auto& entry : getEntries())
        if (isReady(*entry))
            return true;
    return false;
}

bool ArtefactPromoOperator::isReady(const PromoEntry& entry)
{
    return isCached(entry, kImageRole);
}
