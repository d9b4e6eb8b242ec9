#pragma once

#include "render/widgets/Widget.h"

#include <memory>

// A non-owning reference to a widget that reads null once the widget is destroyed. It
// watches the widget's liveness token and changes nothing on the widget or its children.
template <class T> class WidgetRefTo {
public:
    WidgetRefTo() = default;
    explicit WidgetRefTo(T* widget) { reset(widget); }

    void reset(T* widget = nullptr)
    {
        m_widget = widget;
        m_token = widget != nullptr ? static_cast<const Widget*>(widget)->livenessToken() : std::weak_ptr<void>();
    }
    // The widget while it lives, else null.
    T* get() const { return m_widget != nullptr && !m_token.expired() ? m_widget : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // A widget was set and has gone since.
    bool lost() const { return m_widget != nullptr && m_token.expired(); }
    // Whether this names the widget (which may be gone: the address is compared only while it lives).
    bool is(const Widget* widget) const { return widget != nullptr && get() == widget; }

private:
    T* m_widget = nullptr;
    std::weak_ptr<void> m_token;
};

using WidgetRef = WidgetRefTo<Widget>;
