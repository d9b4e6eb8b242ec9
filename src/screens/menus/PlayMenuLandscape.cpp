/*
 * Keeps the right pane and the entry buttons on the same sub-screen. An event, a command or a
 * queued message names the wanted sub-screen, and each of these ends in a change() on m_switcher.
 * The switcher then calls back here to find, acquire, announce and release the sub-screen, which
 * comes from the LayoutManager by name. willChange moves m_current, the registered command handler
 * and the button states together, so they agree after each change. The buttons are collected in
 * onShow, before the first change can mark one.
 */
#include "screens/menus/PlayMenuLandscape.h"

#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/events/MessageQueue.h"
#include "render/widgets/ZButton.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"

namespace {

const std::string kSubLayoutHandler = "cur_sublayout";

// A search backwards from position 0 can match only at the start, so the rest of the text is never
// scanned.
bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

LayoutManager* registry()
{
    return screenServices().layoutManager();
}

} // namespace

PlayMenuLandscape::PlayMenuLandscape()
{
    m_switcher.setDelegate(this);
    m_switcher.enableHistory(false);
    m_switcher.enableChangeEvents(false);
}

PlayMenuLandscape::~PlayMenuLandscape()
{
    unlistenAll();
    // The registry may be deleting its screens in any order: the sub-screen is not touched.
    if (m_subHandler != nullptr)
        CommandHandlerRegistry::instance().unregisterHandler(kSubLayoutHandler, m_subHandler);
    // The switcher is a member and outlives this destructor body, so it must not keep a pointer to
    // a screen that is going away.
    m_switcher.setDelegate(nullptr);
}

void PlayMenuLandscape::onShow()
{
    Layout::onShow();
    // The buttons are borrowed pointers into the widget tree; collecting them afresh keeps a
    // second show from adding duplicates or leaving old ones.
    m_itemButtons.clear();
    for (Widget* holder : getChildren()) {
        if (!startsWith(holder->getName(), kHolderPrefix))
            continue;
        holder->setVisible(false);
        for (Widget* child : holder->getChildren())
            if (auto* button = dynamic_cast<ZButton*>(child);
                button != nullptr && startsWith(child->getName(), kItemPrefix))
                m_itemButtons.push_back(button);
    }
    listen(kEventPlayMenuLeftPageLoaded);
}

void PlayMenuLandscape::onActivate()
{
    Layout::onActivate();
    // Activating again without a hide in between keeps the sub-screen that is already there.
    if (m_switcher.getCurrentName().empty())
        dispatchNamedEvent(kEventPlayMenuLeftPageLoaded, nullptr);
    // Read after the event above, so a sub-screen named by a message is asked for last. It takes
    // the same path as the "on_right" command.
    const std::string message = screenServices().messageQueue().takeMessage(kMessage);
    if (!message.empty())
        processCommand("on_right", {message});
}

bool PlayMenuLandscape::processEvent(Event*)
{
    // Empty on the first show, and also after a hide that came while no sub-screen was shown.
    if (m_remembered.empty())
        m_remembered = kDefaultSubScreen;
    m_switcher.change(m_remembered, "");
    return false;
}

void PlayMenuLandscape::onHide()
{
    unlistenAll();
    // Must be saved before the change to "": that change reaches willChange, which overwrites
    // m_current with the empty name.
    m_remembered = m_current;
    m_switcher.change("", "");
    // A requested change is carried out in update(), so a step of zero time lets the switcher act
    // on it before the layout itself is hidden.
    update(ZTime::zero);
    Layout::onHide();
}

void PlayMenuLandscape::update(const ZTime& dt)
{
    Layout::update(dt);
    m_switcher.update(dt);
}

bool PlayMenuLandscape::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command != "on_right" || params.empty())
        return false;
    if (params[0] != m_switcher.getCurrentName())
        m_switcher.change(params[0], "");
    // A request for the sub-screen already shown still counts as handled.
    return true;
}

void PlayMenuLandscape::willChange(ChangeWidgetController*, const std::string& name)
{
    if (name == m_current)
        return;
    LayoutManager* manager = registry();
    Layout* sub = manager != nullptr ? manager->find(name) : nullptr;
    CommandHandlerRegistry& handlers = CommandHandlerRegistry::instance();
    if (sub != nullptr) {
        // The name stays the same while the handler behind it changes, so a command sent to it
        // reaches the sub-screen now shown.
        handlers.registerHandler(kSubLayoutHandler, sub);
        m_subHandler = sub;
    } else {
        handlers.unregisterHandler(kSubLayoutHandler, nullptr);
        m_subHandler = nullptr;
    }
    m_current = name;
    // Shown now; it waited hidden in the pane since it was acquired.
    if (sub != nullptr)
        sub->setVisible(true);
    // "MainGameMenu" marks "item_MainGameMenu" unless the sub-screen names another button in its
    // property.
    std::string marked = kItemPrefix + name;
    if (sub != nullptr && sub->hasProperty(kSelectedProperty))
        marked = sub->getString(kSelectedProperty, marked);
    for (ZButton* button : m_itemButtons)
        button->setState(button->getName() == marked ? "selected" : "");
}

Widget* PlayMenuLandscape::findWidget(ChangeWidgetController*, const std::string& name)
{
    LayoutManager* manager = registry();
    return manager != nullptr ? manager->find(name) : nullptr;
}

Widget* PlayMenuLandscape::acquireWidget(ChangeWidgetController*, const std::string& name)
{
    LayoutManager* manager = registry();
    Layout* sub = manager != nullptr ? manager->acquire(name) : nullptr;
    if (sub != nullptr) {
        // The switcher acquires a sub-screen when the change is asked for, a frame or more
        // before it shows it: until then it is neither drawn nor touched in the pane.
        if (name != m_current)
            sub->setVisible(false);
        if (Widget* pane = findChild(kRightPane, true))
            pane->addChild(sub, 0, true);
    }
    return sub;
}

void PlayMenuLandscape::releaseWidget(ChangeWidgetController*, const std::string& name)
{
    LayoutManager* manager = registry();
    if (manager == nullptr)
        return;
    // Taken out of the pane first, so that the pane holds no pointer to a layout the manager may
    // delete.
    if (Layout* sub = manager->find(name))
        sub->removeFromParent();
    manager->release(name);
}
