#pragma once

#include "promo/PromoOperator.h"

#include <cstdint>
#include <unordered_map>

class PromoContent;

// Serves the main menu's promos ("main_menu"): an entry is ready when its picture loads, the
// downloaded file or the shipped copy.
class MainMenuPromoOperator : public PromoOperator {
public:
    static constexpr char kType[] = "main_menu";
    static constexpr char kImageRole[] = "main_menu_promo_image";
    // A picture found missing is looked for again only after this long, so a menu waiting for
    // a download does not ask the disk every frame.
    static constexpr std::int64_t kMissingRetryMillis = 1000;

    explicit MainMenuPromoOperator(PromoManager& manager);

    // The installed manager's operator, made on first use; null without a manager.
    static MainMenuPromoOperator* instance();

    void reload() override;

protected:
    bool isReady(const PromoEntry& entry) override;

private:
    // When each picture was last found missing (steady clock).
    std::unordered_map<const PromoContent*, std::int64_t> m_missingSince;
};
