// Arbitrary bytes as a layout file: the loader must refuse or read them, never crash or
// recurse without bound. Every type the game registers can be named, as in the game (with
// no device and no application: each widget copes without them); the
// tree it builds is shown, updated, arranged, touched and searched, hidden and shown a
// second time (as a screen is when the player comes back to it), and torn down.
#include "VimbleYorn/ProductFactories.h"
#include "app/AppFrame.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetPath.h"
#include "render/widgets/XmlDocumentCache.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

int countWidgets(const Widget& widget)
{
    int count = 1;
    for (const Widget* child : widget.getChildren()) {
        // A scroll view lists the children of its inner content widget as its own.
        const Widget* parent = child->getParent();
        if (parent != &widget && (parent == nullptr || parent->getParent() != &widget))
            std::abort();
        count += countWidgets(*child);
    }
    return count;
}

void showOnce(Widget& root)
{
    root.onShow();
    root.onActivate();
    root.update(ZTime::fromMilliseconds(16));
    root.update(ZTime::fromMilliseconds(16));
    (void)countWidgets(root);
    const ofPoint points[] = {{1, 1}, {512, 384}, {100, 700}, {-5, 20}};
    for (const ofPoint& p : points) {
        if (root.touchDown(p)) {
            root.touchMoved({p.x + 30, p.y - 30});
            root.touchUp({p.x + 30, p.y - 30});
        }
        (void)root.hover(p);
        root.touchesDown({{1, p}, {2, {p.x + 5, p.y + 5}}});
        root.touchesUp({{1, p}});
    }
    root.update(ZTime::fromMilliseconds(16));
    root.onDeactivate();
    root.onHide();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        registerProductFactories();
        registerApplicationTypes();
        return true;
    }();
    (void)registered;

    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    if (!XmlDocumentCache::parse(document, text, "fuzz.xml"))
        return 0;

    Widget root("root");
    root.setRect({0, 0, 1024, 768});
    auto screen = std::make_unique<Widget>();
    screen->loadFromXml("layouts/fuzz.xml", document.RootElement());
    Widget* top = root.addOwnedChild(std::move(screen));
    if (!top)
        std::abort();

    showOnce(root);
    showOnce(root);

    // Names from the document as paths.
    for (const Widget* child : top->getChildren()) {
        (void)findWidgetByPath("root/*/" + child->getName(), top);
        (void)child->getPath();
    }
    (void)findWidgetByPath(top->getName(), &root);
    return 0;
}
