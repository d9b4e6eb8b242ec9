/*
 * Runs an episode list's promo tile. Loading fixes the list, each showing picks an entry and locks
 * it, and the frame updates time how long the tile's centre is on the screen before reporting it
 * as seen. Hiding gives up the lock and the entry, so m_current is valid only between the two.
 */
#include "promo/EpisodePromoWidget.h"

#include "core/device/Device.h"
#include "promo/EpisodePromoOperator.h"
#include "promo/PromoEntry.h"
#include "promo/PromoShowing.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZButton.h"

#include <tinyxml.h>

namespace {

constexpr char kEpisodeShowedEvent[] = "promo_2_0_episode_promo_showed";
constexpr char kEpisodeClickEvent[] = "promo_2_0_episode_promo_click";

} // namespace

EpisodePromoWidget::~EpisodePromoWidget()
{
    // The button outlives nothing of ours, but it must not call a widget that is gone.
    if (auto* button = childAs<ZButton>(this, "promo_button"))
        button->setDelegate(nullptr);
}

void EpisodePromoWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    // Without the attribute the tab stays 0, and an unknown type gives 0 as well; both leave the
    // tile with the "episodes_all" promos.
    if (const char* type = element->Attribute("promo_type")) {
        const int tab = EpisodePromoOperator::tabOf(type);
        // "episodes_all" is no list of its own: such a tile shows only the promos for all lists.
        m_tab = tab == EpisodePromoOperator::kTabAll ? EpisodePromoOperator::kTabNone : tab;
    }
}

void EpisodePromoWidget::onShow()
{
    Widget::onShow();
    EpisodePromoOperator* promos = EpisodePromoOperator::instance();
    m_current = promos != nullptr ? promos->pickNext(m_tab) : nullptr;
    if (m_current == nullptr) {
        // No lock is taken on this path. The next onShow picks again and can bring the tile back.
        setVisible(false);
        return;
    }
    setVisible(true);
    PromoShowing::showPicture(*this, *m_current, EpisodePromoOperator::kImageRole);
    const std::string header = m_current->text(EpisodePromoOperator::kHeaderRole);
    if (auto* label = childAs<Label>(this, "promo_header"); label != nullptr && !header.empty())
        label->setText(false, header);
    const std::string body = m_current->text(EpisodePromoOperator::kBodyRole);
    if (auto* label = childAs<Label>(this, "promo_body"); label != nullptr && !body.empty())
        label->setText(false, body);
    if (auto* button = childAs<ZButton>(this, "promo_button"))
        button->setDelegate(this);
    m_lock.take();
    // Each showing reports and times afresh, even when the same promo comes up again.
    m_shownSent = false;
    m_timer = 0.0;
}

void EpisodePromoWidget::onHide()
{
    Widget::onHide();
    m_lock.release();
    // Unlocked, the entry may go with the next answer.
    m_current = nullptr;
}

void EpisodePromoWidget::update(const ZTime& dt)
{
    Widget::update(dt);
    if (m_shownSent)
        return;
    const ofRectangle& bounds = getBounds();
    // The world matrix takes the centre of the bounds to the screen, so scrolling the list moves
    // it. A centre exactly on an edge does not count.
    const ofPoint centre =
        getWorldMatrix().apply(ofPoint(bounds.x + bounds.width / 2.0f, bounds.y + bounds.height / 2.0f, 0.0f));
    WidgetServices& screen = widgetServices();
    if (centre.x > 0.0f && centre.x < screen.getVirtualWidth() && centre.y > 0.0f &&
        centre.y < screen.getVirtualHeight()) {
        m_timer += dt.milliseconds() / 1000.0;
        // Frames of 1/60 s add up to a hair under half a second.
        if (m_timer >= kShownAfterSeconds - 1e-9)
            markShown();
    } else {
        // Time does not add up across visits: 0.3 s, a scroll away and another 0.3 s report
        // nothing.
        m_timer = 0.0;
    }
}

void EpisodePromoWidget::markShown()
{
    if (m_shownSent)
        return;
    // Set even without a promo, which also ends the timing in update until the next showing.
    m_shownSent = true;
    if (m_current != nullptr)
        PromoShowing::report(*m_current, kEpisodeShowedEvent);
}

void EpisodePromoWidget::click()
{
    // The button keeps its delegate after onHide, so a click can arrive when there is no entry.
    if (m_current == nullptr)
        return;
    if (Device* device = Device::instance())
        device->openUrl(m_current->link);
    PromoShowing::report(*m_current, kEpisodeClickEvent);
}
