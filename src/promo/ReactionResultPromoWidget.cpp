/*
 * Shows a due promo in place of another button on the result page. onShow picks the entry and
 * locks the manager, onActivate reports it and sets which of the two buttons is visible, and
 * onHide drops the entry and the lock. The current entry drives every step; when it is null, the
 * widget hides itself and the other button is shown.
 */
#include "promo/ReactionResultPromoWidget.h"

#include "promo/PromoEntry.h"
#include "promo/PromoShowing.h"
#include "promo/ReactionResultPromoOperator.h"
#include "render/widgets/WidgetRef.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

void ReactionResultPromoWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    ToolbarButton::loadFromXml(basePath, element);
    if (element != nullptr)
        if (const char* name = element->Attribute("replace_button_with_name"))
            m_replaceButtonName = name;
}

void ReactionResultPromoWidget::onShow()
{
    // The button's own show step (state pictures) is left out: the look comes from children.
    Widget::onShow();
    ReactionResultPromoOperator* promoOperator = ReactionResultPromoOperator::instance();
    m_current = promoOperator != nullptr ? promoOperator->pickNext() : nullptr;
    if (m_current == nullptr)
        return;
    PromoShowing::showPicture(*this, *m_current, ReactionResultPromoOperator::kImageRole);
    // Taken only with an entry in hand, so a result without a promo does not hold back a new
    // answer.
    m_lock.take();
}

void ReactionResultPromoWidget::onActivate()
{
    Widget::onActivate();
    if (m_current != nullptr)
        PromoShowing::report(*m_current, kShownStat);
    setVisible(m_current != nullptr);
    if (m_replaceButtonName.empty())
        return;
    if (Widget* screen = widgetServices().getCurrentLayout())
        if (Widget* replaced = screen->findChild(m_replaceButtonName, true))
            replaced->setVisible(m_current == nullptr);
}

void ReactionResultPromoWidget::onHide()
{
    Widget::onHide();
    // Without the lock a new answer may free the entry.
    m_current = nullptr;
    m_lock.release();
}

void ReactionResultPromoWidget::touchUp(const ofPoint& point)
{
    // The base class's touch handling may run an action that destroys this widget, so the
    // reference is tested before any member is used again.
    const WidgetRef self(this);
    ToolbarButton::touchUp(point);
    if (self && containsPoint(point))
        onPromoClick();
}

void ReactionResultPromoWidget::onPromoClick()
{
    if (m_current != nullptr)
        PromoShowing::open(*m_current, kClickStat);
}
