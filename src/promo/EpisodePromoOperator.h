#pragma once

#include "promo/PromoOperator.h"

#include <string>

// Serves the episode lists' promo tiles ("episodes_all", "episodes_episodes",
// "episodes_quests", "episodes_puzzles"): an entry is ready once its picture is downloaded
// (the shipped copies do not count), and an "episodes_all" promo fits every list.
class EpisodePromoOperator : public PromoOperator {
public:
    static constexpr char kImageRole[] = "episode_promo_image";
    static constexpr char kHeaderRole[] = "episode_promo_header";
    static constexpr char kBodyRole[] = "episode_promo_body";
    // The lists by their placement types; 0 is a list of its own that only "episodes_all" fits.
    enum Tab { kTabNone = 0, kTabAll = 1, kTabEpisodes = 2, kTabQuests = 3, kTabPuzzles = 4 };

    explicit EpisodePromoOperator(PromoManager& manager);

    // The installed manager's operator, made on first use; null without a manager.
    static EpisodePromoOperator* instance();

    // The tab of a placement type; 0 for any other text.
    static int tabOf(const std::string& type);
    // The tab of the entry's promo.
    static int tabOf(const PromoEntry& entry);
    using PromoOperator::pickNext;
    // The next ready entry of the tab or of "episodes_all"; null when none.
    PromoEntry* pickNext(int tab);

protected:
    bool isReady(const PromoEntry& entry) override;
};
