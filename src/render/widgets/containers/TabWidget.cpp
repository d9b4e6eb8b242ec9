/*
 * Collects the button children anew at each show and becomes their delegate, then taps the first
 * one so that the selection comes about through onButtonClicked, as with a user's tap.
 */
#include "render/widgets/containers/TabWidget.h"

#include <algorithm>

void TabWidget::onShow()
{
    Widget::onShow();
    m_tabs.clear();
    for (Widget* child : getChildren())
        if (auto* button = dynamic_cast<ZButton*>(child)) {
            button->setDelegate(this);
            m_tabs.push_back(button);
        }
    if (m_tabs.empty())
        return;
    ZButton* first = m_tabs.front();
    const ofRectangle& r = first->getRect();
    const ofPoint centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f);
    // The delegate has to be set before this tap, or the click would not reach onButtonClicked.
    first->touchDown(centre);
    first->touchUp(centre);
}

void TabWidget::onButtonClicked(ZButton* button)
{
    if (button == nullptr)
        return;
    for (ZButton* tab : m_tabs) {
        const bool selected = tab == button;
        tab->setEnabled(!selected);
        tab->setState(selected ? "selected" : "");
    }
}
