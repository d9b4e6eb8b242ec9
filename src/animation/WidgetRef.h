#pragma once

#include <memory>

class Widget;
class WidgetLifeGuard;

// A non-owning reference to a widget that reads null once the widget is destroyed.
// It leaves a hidden, empty watcher child on the widget; the widget detaches its children
// when it is destroyed, and a detached watcher means the reference is lost. A widget that
// detaches all its children while alive loses its references the same way.
class WidgetRef {
public:
    WidgetRef() = default;
    explicit WidgetRef(Widget* widget) { reset(widget); }
    ~WidgetRef();
    WidgetRef(const WidgetRef& other) { reset(other.get()); }
    WidgetRef& operator=(const WidgetRef& other)
    {
        if (this != &other)
            reset(other.get());
        return *this;
    }

    void reset(Widget* widget = nullptr);
    // The widget while it lives, else null.
    Widget* get() const;
    // A widget was set and has gone since.
    bool lost() const { return m_widget != nullptr && get() == nullptr; }

private:
    Widget* m_widget = nullptr;
    std::shared_ptr<WidgetLifeGuard> m_guard;
};
