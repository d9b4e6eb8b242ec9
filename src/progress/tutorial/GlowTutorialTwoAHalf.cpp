/*
 * Shows one arrow at the light entry of the current screen when the end count is exactly 1. start
 * finds the widget, raises the count, shows the popup and begins to listen; either shop event,
 * hiding or destruction takes the arrow away.
 */
#include "progress/tutorial/GlowTutorialTwoAHalf.h"

#include "core/app/Application.h"
#include "core/events/EventNames.h"
#include "game/GameFlow.h"
#include "game/Pentagram.h"
#include "render/widgets/WidgetServices.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"

GlowTutorialTwoAHalf::GlowTutorialTwoAHalf() : GlowTutorialBase(kName)
{
}

// Repeats the clean-up of onHide for a widget destroyed while its arrow is up.
GlowTutorialTwoAHalf::~GlowTutorialTwoAHalf()
{
    m_popup.hideAll();
    unlistenAll();
}

void GlowTutorialTwoAHalf::start()
{
    if (getGlowEndCount() != 1)
        return;
    GameFlow* flow = widgetServices().getGameFlow();
    // Without a game flow the type of a default Pentagram is used. A type of 2 gives the name
    // "light2".
    const std::uint32_t type = flow != nullptr ? flow->getPentagramType() : Pentagram().getType();
    m_targetName = "light" + std::to_string(type);
    Widget* screen = widgetServices().getCurrentLayout();
    Widget* target = screen != nullptr ? screen->findChild(m_targetName, true) : nullptr;
    // Leaves before the count is raised, so a later activation can try again.
    if (target == nullptr)
        return;
    // Counted past 1: the arrow shows this once.
    countGlowTutorialEnd();
    LayoutManager* layouts = screenServices().layoutManager();
    if (layouts != nullptr && layouts->isLandscape())
        m_popup.showAtWidget(kArrowId, kText, TutorialPopup::kRight, target, ofPoint(0.0f, 0.0f, 0.0f));
    else
        m_popup.show(kArrowId, kText, TutorialPopup::kDownLeft, target, ofPoint(-120.0f, 0.0f, 0.0f));
    listen(kEventShopItemClick);
    listen(kEventShopItemBuy);
}

void GlowTutorialTwoAHalf::onHide()
{
    m_popup.hideAll();
    unlistenAll();
    GlowTutorialBase::onHide();
}

bool GlowTutorialTwoAHalf::processEvent(Event* event)
{
    if (event->name == kEventShopItemClick || event->name == kEventShopItemBuy)
        m_popup.hideAll();
    return false;
}
