/*
 * Implements a screen that fills the virtual screen and hosts the dialogs of its own queue. The
 * dialog manager calls dialogShown and dialogHidden, which keep m_modalDialogs; while that list
 * has entries, its last one receives the touch, hover and wheel input instead of the screen.
 */
#include "screens/Layout.h"

#include "core/app/CommandHandlerRegistry.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZButton.h"
#include "screens/ScreenServices.h"

#include <algorithm>

namespace {
ofRectangle fullScreen()
{
    WidgetServices& services = widgetServices();
    return ofRectangle(0.0f, 0.0f, services.getVirtualWidth(), services.getVirtualHeight());
}
} // namespace

Layout::Layout()
{
    setRect(fullScreen());
}

Layout::~Layout()
{
    // An entry left in the registry would point to a destroyed screen.
    CommandHandlerRegistry& registry = CommandHandlerRegistry::instance();
    registry.unregisterHandler("cur_layout", this);
    registry.unregisterHandler("cur_sublayout", this);
}

void Layout::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    // Taken again before parsing, because the virtual size may have changed since construction.
    setRect(fullScreen());
    Widget::loadFromXml(basePath, element);
}

void Layout::setName(const std::string& name)
{
    m_layoutName = name;
    Widget::setName(name);
}

// Reading clears the pending name, so a second call gives an empty string.
void Layout::takePendingLayout(std::string& name)
{
    name = m_pendingLayout;
    m_pendingLayout.clear();
}

void Layout::update(const ZTime& dt)
{
    // Runs first, so a dialog shown in this step is already in the tree when Widget::update runs.
    m_dialogManager.update(dt);
    Widget::update(dt);
}

// Dialogs get their input straight from the screen, not down through their parents, so the point
// has to be brought into the parent's space here.
ofPoint Layout::toDialogSpace(Widget* dialog, const ofPoint& point) const
{
    if (Widget* parent = dialog->getParent())
        return parent->getInverseWorldMatrix().apply(point);
    return point;
}

bool Layout::touchDown(const ofPoint& point)
{
    // The dialog's answer is final: even a touch it refuses does not fall through to the screen.
    if (Widget* dialog = topDialog())
        return dialog->touchDown(toDialogSpace(dialog, point));
    return Widget::touchDown(point);
}

void Layout::touchMoved(const ofPoint& point)
{
    if (Widget* dialog = topDialog())
        dialog->touchMoved(toDialogSpace(dialog, point));
    else
        Widget::touchMoved(point);
}

void Layout::touchUp(const ofPoint& point)
{
    if (Widget* dialog = topDialog()) {
        dialog->touchUp(toDialogSpace(dialog, point));
        m_releaseHandledByChild = true;
        return;
    }
    m_releaseHandledByChild = false;
    Widget::touchUp(point);
}

bool Layout::hover(const ofPoint& point)
{
    if (Widget* dialog = topDialog())
        return dialog->hover(toDialogSpace(dialog, point));
    return Widget::hover(point);
}

bool Layout::scrollWheel(float delta)
{
    if (Widget* dialog = topDialog())
        return dialog->scrollWheel(delta);
    return Widget::scrollWheel(delta);
}

void Layout::dialogShown(Dialog* dialog, std::int64_t)
{
    // A screen placed inside another widget hosts no dialogs: it neither attaches them nor gives
    // them its touches.
    if (!dialog || getParent())
        return;
    // A dialog that already has a parent stays there but still captures the input.
    if (!dialog->getParent())
        addChild(dialog, kDialogZ, true);
    m_modalDialogs.push_back(dialog);
}

void Layout::dialogHidden(Dialog* dialog, std::int64_t)
{
    if (!dialog)
        return;
    auto it = std::find(m_modalDialogs.begin(), m_modalDialogs.end(), dialog);
    // Entries closed before they were shown also end up here; they were never listed, so their
    // dialogs are left alone.
    if (it == m_modalDialogs.end())
        return;
    dialog->removeFromParent();
    m_modalDialogs.erase(it);
}

bool Layout::handleBack()
{
    // Also holds for a dialog that is taken from the queue but not yet shown.
    if (m_dialogManager.getCurrentDialog())
        return false;
    return onBack();
}

bool Layout::onBack()
{
    // "back_main" wins over "back" when a screen has both.
    auto* button = dynamic_cast<ZButton*>(findChild("back_main", true));
    if (!button)
        button = dynamic_cast<ZButton*>(findChild("back", true));
    if (!button) {
        screenServices().showExitQuestion();
        return true;
    }
    if (screenServices().currentLayoutName() == "MainMenu")
        screenServices().showExitQuestion();
    button->press();
    return true;
}
