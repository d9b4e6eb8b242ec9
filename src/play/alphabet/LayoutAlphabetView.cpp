/*
 * Connects the panel's list to the screen around it at each showing: touches go to the play field
 * if there is one, and the index serves as tab bar.
 */
#include "play/alphabet/LayoutAlphabetView.h"

#include "core/localization/Localization.h"
#include "play/alphabet/AlphabetWidget.h"
#include "play/pictures/ElementImageDelegate.h"
#include "render/widgets/WidgetServices.h"

AlphabetWidget* LayoutAlphabetView::getList()
{
    return childAs<AlphabetWidget>(this, "search", false);
}

void LayoutAlphabetView::onShow()
{
    Widget::onShow();
    Widget* screen = widgetServices().getCurrentLayout();
    if (screen == nullptr)
        return;
    // The landscape play field is the screen's "game" that takes element picture touches.
    auto* field = dynamic_cast<ElementImageDelegate*>(screen->findChild("game", true));
    AlphabetWidget* list = getList();
    if (list == nullptr)
        return;
    // Without a play field the delegate stays as it is; the encyclopedia sets itself.
    if (field != nullptr)
        list->setDelegate(field);
    Widget* index = findChild("index", false);
    if (index == nullptr)
        return;
    const Localization* localization = Localization::instance();
    // The list makes headers only in a lexical order, so otherwise the index would have nothing to
    // jump to.
    if (localization == nullptr || localization->sortOrder().lexicalOrder())
        list->setTabBar(index);
    else
        index->setVisible(false);
}
