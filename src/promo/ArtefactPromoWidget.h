#pragma once

#include "promo/PromoLock.h"
#include "render/widgets/Widget.h"

struct PromoEntry;

// The promo in the artifacts menu's promo cell ("ArtefactPromoWidget"): each show takes the
// next ready promo into its "promo_image" and "promo_header"; the menu calls onClick on a tap.
class ArtefactPromoWidget : public Widget {
public:
    static constexpr char kLayoutFile[] = "/artifacts/artifacts_promo_2_0_widget.xml";
    static constexpr char kShownStat[] = "promo_2_0_artefact_promo_showed";
    static constexpr char kClickStat[] = "promo_2_0_artefact_promo_click";

    void onShow() override;
    void onActivate() override;
    void onHide() override;
    // Opens the promo's link and reports the click; nothing without a promo on show.
    void onClick();

    const PromoEntry* getCurrent() const { return m_current; }
    bool hasLock() const { return m_lock.isHeld(); }

private:
    // Kept alive by the manager's lock while this shows it.
    PromoEntry* m_current = nullptr;
    PromoLock m_lock;
};
