/*
 * Shows one promo for as long as the widget is up: showing picks the entry, fills the children and
 * takes the lock, activation reports it, a tap opens it, and hiding drops it.
 */
#include "promo/ArtefactPromoWidget.h"

#include "promo/ArtefactPromoOperator.h"
#include "promo/PromoEntry.h"
#include "promo/PromoShowing.h"
#include "render/widgets/Label.h"

void ArtefactPromoWidget::onShow()
{
    Widget::onShow();
    ArtefactPromoOperator* promoOperator = ArtefactPromoOperator::instance();
    m_current = promoOperator != nullptr ? promoOperator->pickNext() : nullptr;
    if (m_current == nullptr)
        return;
    PromoShowing::showPicture(*this, *m_current, ArtefactPromoOperator::kImageRole);
    const std::string header = m_current->text(ArtefactPromoOperator::kHeaderRole);
    // An empty header keeps the text the label already has.
    if (auto* label = childAs<Label>(this, "promo_header"); label != nullptr && !header.empty())
        label->setText(false, header);
    // Taken only with an entry in hand; m_current must not be used beyond the release in onHide.
    m_lock.take();
}

void ArtefactPromoWidget::onActivate()
{
    Widget::onActivate();
    if (m_current != nullptr)
        PromoShowing::report(*m_current, kShownStat);
}

void ArtefactPromoWidget::onHide()
{
    Widget::onHide();
    // Without the lock a new answer may free the entry.
    m_current = nullptr;
    m_lock.release();
}

void ArtefactPromoWidget::onClick()
{
    if (m_current != nullptr)
        PromoShowing::open(*m_current, kClickStat);
}
