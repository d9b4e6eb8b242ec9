#pragma once

#include "animation/EffectorWidget.h"
#include "render/widgets/IColor.h"
#include "render/widgets/Widget.h"

#include <string>

// Base of the actions declared in layout XML.
class Action : public EffectorWidget {
public:
    Action() = default;
    Action(ZTime delay, ZTime duration) : EffectorWidget(delay, duration) { }
};

// An action with a typed view of its target: the widget itself, the widget cast to a
// widget class (null for other widgets) or its IColor face. The view reads null once the
// widget is gone.
template <class T> class ActionTarget : public Action {
public:
    void setTarget(Widget* target) override
    {
        Action::setTarget(target);
        m_typed = cast(getTarget());
    }
    Widget* bindTarget(Widget* root, Widget* defaultTarget) override
    {
        Widget* target = Action::bindTarget(root, defaultTarget);
        m_typed = cast(target);
        return target;
    }
    T* getTypedTarget() const { return getTarget() ? m_typed : nullptr; }

private:
    static T* cast(Widget* widget)
    {
        if constexpr (std::is_same_v<T, Widget>)
            return widget;
        else if constexpr (std::is_same_v<T, IColor>)
            return widget ? static_cast<IColor*>(widget) : nullptr;
        else
            return dynamic_cast<T*>(widget);
    }

    T* m_typed = nullptr;
};
