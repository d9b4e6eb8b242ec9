/*
 * Sorts episode promos into lists by their placement type and picks the next ready one for a list.
 * The picking itself is the base's; this class supplies the filter and the readiness test.
 */
#include "promo/EpisodePromoOperator.h"

#include "promo/Promo.h"
#include "promo/PromoManager.h"

EpisodePromoOperator::EpisodePromoOperator(PromoManager& manager)
    : PromoOperator(manager, {"episodes_all", "episodes_episodes", "episodes_quests", "episodes_puzzles"}, {kImageRole},
                    {kHeaderRole, kBodyRole})
{
}

EpisodePromoOperator* EpisodePromoOperator::instance()
{
    PromoManager* manager = PromoManager::instance();
    return manager != nullptr ? &manager->keptOperator<EpisodePromoOperator>() : nullptr;
}

int EpisodePromoOperator::tabOf(const std::string& type)
{
    if (type == "episodes_all")
        return kTabAll;
    if (type == "episodes_episodes")
        return kTabEpisodes;
    if (type == "episodes_quests")
        return kTabQuests;
    if (type == "episodes_puzzles")
        return kTabPuzzles;
    return kTabNone;
}

int EpisodePromoOperator::tabOf(const PromoEntry& entry)
{
    return entry.promo != nullptr ? tabOf(entry.promo->getType()) : kTabNone;
}

PromoEntry* EpisodePromoOperator::pickNext(int tab)
{
    // A quests tile (3) accepts entries of tab 3 and of tab 1, but not of tab 2 or 4.
    return PromoOperator::pickNext([tab](const PromoEntry& entry) {
        const int own = tabOf(entry);
        return own == tab || own == kTabAll;
    });
}

bool EpisodePromoOperator::isReady(const PromoEntry& entry)
{
    // Only the picture is required; header and body may be missing, and the widget then leaves
    // those labels alone.
    const PromoContent* image = entry.file(kImageRole);
    return image != nullptr && getManager().exists(*image);
}
