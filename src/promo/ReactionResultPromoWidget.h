#pragma once

#include "promo/PromoLock.h"
#include "render/widgets/ToolbarButton.h"

#include <string>

struct PromoEntry;

// The promo button of the reaction result page ("ReactionResultPromoWidget"): shown on the
// results its operator makes due, with the promo's picture in its "promo_image"; a tap opens
// the promo's link. While it shows, the button named by "replace_button_with_name" is hidden.
class ReactionResultPromoWidget : public ToolbarButton {
public:
    static constexpr char kShownStat[] = "promo_2_0_reactionresult_promo_shown";
    static constexpr char kClickStat[] = "promo_2_0_reactionresult_promo_click";

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onActivate() override;
    void onHide() override;
    void touchUp(const ofPoint& point) override;

    const PromoEntry* getCurrent() const { return m_current; }
    const std::string& getReplaceButtonName() const { return m_replaceButtonName; }
    bool hasLock() const { return m_lock.isHeld(); }

private:
    void onPromoClick();

    // Kept alive by the manager's lock while this shows it.
    PromoEntry* m_current = nullptr;
    std::string m_replaceButtonName;
    PromoLock m_lock;
};
