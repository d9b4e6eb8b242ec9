/*
 * Decides which main menu promos can be shown by trying to load their pictures, and remembers each
 * failed try so that the disk is left alone until the retry time has passed.
 */
#include "promo/MainMenuPromoOperator.h"

#include "core/time/Clock.h"
#include "promo/PromoContent.h"
#include "promo/PromoManager.h"

MainMenuPromoOperator::MainMenuPromoOperator(PromoManager& manager) : PromoOperator(manager, {kType}, {kImageRole}, {})
{
}

MainMenuPromoOperator* MainMenuPromoOperator::instance()
{
    PromoManager* manager = PromoManager::instance();
    return manager != nullptr ? &manager->keptOperator<MainMenuPromoOperator>() : nullptr;
}

void MainMenuPromoOperator::reload()
{
    m_missingSince.clear(); // the contents it points to are freed
    PromoOperator::reload();
}

bool MainMenuPromoOperator::isReady(const PromoEntry& entry)
{
    PromoContent* image = entry.file(kImageRole);
    if (image == nullptr)
        return false;
    const std::int64_t now = Clock::steadyMillis();
    const auto missing = m_missingSince.find(image);
    // A picture missed at 5000 ms stays unready without a load until 6000 ms, when it is tried
    // again; success drops its record.
    if (missing != m_missingSince.end() && now - missing->second < kMissingRetryMillis)
        return false;
    if (image->getImage() != nullptr) {
        if (missing != m_missingSince.end())
            m_missingSince.erase(missing);
        return true;
    }
    m_missingSince[image] = now;
    return false;
}
