#pragma once

#include "animation/ActionLoader.h"
#include "animation/EffectorWidget.h"
#include "core/app/FactoryRegistry.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline void registerAnimationOnce()
{
    static const bool done = [] {
        registerAnimationFactories(FactoryRegistry::instance());
        return true;
    }();
    (void)done;
}

// A fixed 320 x 480 virtual screen while it lives.
class FixedScreen : public WidgetServices {
public:
    FixedScreen() { setWidgetServices(this); }
    ~FixedScreen() override { setWidgetServices(nullptr); }
    float getContentScale() override { return 1.0f; }
    float getVirtualWidth() override { return 320.0f; }
    float getVirtualHeight() override { return 480.0f; }
};

// An action tree loaded from a snippet, bound from root with a default target.
inline std::unique_ptr<EffectorWidget> actionFrom(const std::string& xml, Widget* root = nullptr,
                                                  Widget* defaultTarget = nullptr)
{
    registerAnimationOnce();
    std::unique_ptr<EffectorWidget> action = loadActionFromText(xml, "snippet.xml");
    if (action)
        action->bindTarget(root, defaultTarget);
    return action;
}

// Updates n times with the same step.
inline void run(Effector& effector, double stepSeconds, int n = 1)
{
    for (int i = 0; i < n; ++i)
        effector.update(ZTime::fromSeconds(stepSeconds));
}

// A small tree: root with children "a" and "b"; "a" has a child "inner". Positions and
// sizes are given per test.
struct SmallTree {
    SmallTree()
    {
        root.setRect(ofRectangle(0, 0, 320, 480));
        a = new Widget("a");
        b = new Widget("b");
        inner = new Widget("inner");
        root.addOwnedChild(std::unique_ptr<Widget>(a));
        root.addOwnedChild(std::unique_ptr<Widget>(b));
        a->addOwnedChild(std::unique_ptr<Widget>(inner));
    }
    Widget root{"root"};
    Widget* a;
    Widget* b;
    Widget* inner;
};
