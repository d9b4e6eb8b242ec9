#pragma once

#include "promo/PromoOperator.h"

// The artifacts menu's promo cell ("artefact"): a picture and a header per promo.
class ArtefactPromoOperator : public PromoOperator {
public:
    static constexpr char kType[] = "artefact";
    static constexpr char kImageRole[] = "artefact_promo_image";
    static constexpr char kHeaderRole[] = "artefact_promo_header";

    explicit ArtefactPromoOperator(PromoManager& manager);

    // The manager's operator, made on first use; null without a manager.
    static ArtefactPromoOperator* instance();

    // Whether an entry is ready; the order is left alone.
    bool hasPromo();

protected:
    bool isReady(const PromoEntry& entry) override;
};
