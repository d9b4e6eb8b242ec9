#include "animation/WidgetRef.h"

#include "render/widgets/Widget.h"

// The watcher child. Shared by every reference to its widget; it is not owned by the
// widget, so the widget only detaches it (on removal or destruction).
class WidgetLifeGuard : public Widget, public std::enable_shared_from_this<WidgetLifeGuard> {
public:
    WidgetLifeGuard()
    {
        setVisible(false);
        setOwnedByParent(false);
    }
    bool watches(const Widget* widget) const { return getParent() == widget; }

    // The last reference has gone. A widget that still holds the watcher may be walking a
    // copy of its child list (its destructor does), so it is not unlinked here: the widget
    // removes and destroys it, at its next update or when it is destroyed itself.
    static void release(WidgetLifeGuard* guard)
    {
        if (guard->getParent()) {
            guard->setOwnedByParent(true);
            guard->markForRemoval();
        } else {
            delete guard;
        }
    }
};

namespace {

std::shared_ptr<WidgetLifeGuard> guardOf(Widget* widget)
{
    for (Widget* child : widget->getChildren())
        if (auto* guard = dynamic_cast<WidgetLifeGuard*>(child); guard && !guard->isMarkedForRemoval())
            return guard->shared_from_this();
    std::shared_ptr<WidgetLifeGuard> guard(new WidgetLifeGuard(), &WidgetLifeGuard::release);
    // Last in the drawing order, first in the touch order: it is hidden and empty, so it
    // takes nothing.
    widget->addChild(guard.get(), 0x7fffffff, false);
    return guard;
}

} // namespace

WidgetRef::~WidgetRef() = default;

void WidgetRef::reset(Widget* widget)
{
    if (widget == m_widget && (widget == nullptr || get() != nullptr))
        return;
    m_widget = widget;
    m_guard = widget ? guardOf(widget) : nullptr;
}

Widget* WidgetRef::get() const
{
    return m_guard && m_guard->watches(m_widget) ? m_widget : nullptr;
}
