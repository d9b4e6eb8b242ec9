// Arbitrary bytes into the action XML loader: it refuses or builds a tree, never crashes
// or throws. A built tree is bound to a small widget tree and run, finished, rewound and
// run again, so every loaded value also goes through the actions' steps.
#include "animation/ActionLoader.h"
#include "animation/EffectorWidget.h"
#include "core/app/FactoryRegistry.h"
#include "core/text/OfUtils.h"
#include "core/time/Random.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        registerWidgetTypes();
        registerAnimationFactories(FactoryRegistry::instance());
        return true;
    }();
    (void)registered;
    Random::seed(1);

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<EffectorWidget> action = loadActionFromText(text, "fuzz.xml");
    if (!action)
        return 0;

    Widget root("root");
    auto* panel = new Widget("panel");
    auto* item = new Widget("item");
    root.addOwnedChild(std::unique_ptr<Widget>(panel));
    panel->addOwnedChild(std::unique_ptr<Widget>(item));
    panel->setRect(ofRectangle(0, 0, 100, 50));
    action->bindTarget(root.getChildren().front(), item);
    for (int i = 0; i < 8; ++i) {
        action->update(ZTime::fromSeconds(0.125));
        root.update(ZTime::fromSeconds(0.125));
    }
    action->finish();
    action->reset();
    action->update(ZTime::fromSeconds(10.0));
    root.update(ZTime::zero);
    return 0;
}
