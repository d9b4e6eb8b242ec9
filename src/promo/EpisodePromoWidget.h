#pragma once

#include "promo/PromoLock.h"
#include "render/widgets/Widget.h"
#include "render/widgets/ZButtonDelegate.h"

struct PromoEntry;

// A tile of an episode list advertising another game: at each showing it takes the next
// promo of its list ("promo_type") with a downloaded picture, and is hidden when there is
// none. It reports the promo as seen once its centre has stayed on the screen for half a
// second in one go; its "promo_button" opens the link. Children used: "promo_image",
// "promo_header", "promo_body", "promo_button".
class EpisodePromoWidget : public Widget, public ZButtonDelegate {
public:
    static constexpr double kShownAfterSeconds = 0.5;

    EpisodePromoWidget() = default;
    explicit EpisodePromoWidget(const std::string& name) : Widget(name) { }
    ~EpisodePromoWidget() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    // Opens the promo's link and reports the click.
    virtual void click();
    void onButtonClicked(ZButton* button) override { click(); }

    // Reports the promo as seen, once per showing.
    void markShown();

    int getTab() const { return m_tab; }
    const PromoEntry* getCurrent() const { return m_current; }
    bool isShownSent() const { return m_shownSent; }
    bool holdsLock() const { return m_lock.isHeld(); }

private:
    int m_tab = 0;
    PromoEntry* m_current = nullptr; // a record of the operator, kept alive by the lock
    bool m_shownSent = false;
    double m_timer = 0.0;
    PromoLock m_lock;
};
