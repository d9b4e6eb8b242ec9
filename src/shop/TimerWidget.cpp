/*
 * Asks isRunning() at each show and update, then shows, refreshes or hides the widget; the
 * isShown() checks avoid setVisible() calls that change nothing.
 */
#include "shop/TimerWidget.h"

void TimerWidget::onShow()
{
    Widget::onShow();
    if (isRunning())
        showTimer();
    else
        hideTimer();
}

void TimerWidget::update(const ZTime& dt)
{
    Widget::update(dt);
    if (isRunning())
        refreshTime();
    else if (isShown())
        hideTimer();
}

void TimerWidget::showTimer()
{
    if (isRunning() && !isShown())
        setVisible(true);
}

void TimerWidget::hideTimer()
{
    if (isShown())
        setVisible(false);
}
