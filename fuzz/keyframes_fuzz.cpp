// Arbitrary bytes as a layout with keyframe players and skeleton widgets: loading refuses or
// reads them, never crashes. The screen is made the current one, shown and activated (the
// players resolve their targets and start), updated through long and short frames, has a
// target destroyed under a running player, and is hidden.
#include "animation/ActionLoader.h"
#include "core/app/FactoryRegistry.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

struct CurrentScreen : WidgetServices {
    Widget* screen = nullptr;
    Widget* getCurrentLayout() override { return screen; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CurrentScreen services;
    static const bool registered = [] {
        registerWidgetTypes();
        registerAnimationFactories(FactoryRegistry::instance());
        setWidgetServices(&services);
        return true;
    }();
    (void)registered;

    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    if (!XmlDocumentCache::parse(document, text, "fuzz.xml"))
        return 0;
    Widget root("root");
    auto screen = std::make_unique<Widget>();
    screen->loadFromXml("layouts/fuzz.xml", document.RootElement());
    Widget* top = root.addOwnedChild(std::move(screen));
    services.screen = top;
    root.onShow();
    root.onActivate();
    for (double step : {0.5, 0.01, 1.0 / 30.0, 3.0})
        root.update(ZTime::fromSeconds(step));
    // A target destroyed under a running player is never written again.
    if (!top->getChildren().empty())
        top->removeChild(top->getChildren().front());
    root.update(ZTime::fromSeconds(1.0));
    root.onActivate();
    root.update(ZTime::fromSeconds(0.2));
    root.onDeactivate();
    root.onHide();
    services.screen = nullptr;
    return 0;
}
