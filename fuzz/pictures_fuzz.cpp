// Arbitrary bytes as a layout of picture widgets and as a background description: both
// readers must refuse or read them, never crash. The pictures are shown, sized, placed in
// every content mode and cut into nine-patch cells, then hidden and torn down.
#include "render/widgets/BackgroundReader.h"
#include "render/widgets/ImageGeometry.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"
#include "render/widgets/ZImage.h"
#include "render/widgets/ZImageScale9.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void placeEverywhere(Widget& widget)
{
    if (auto* image = dynamic_cast<ZImage*>(&widget)) {
        image->fitToChildren(false);
        const ofRectangle& bounds = image->getBounds();
        const ofRectangle source = mirrorRectByFlip(image, image->getTexturePart().rect);
        for (int mode = 0; mode < 3; ++mode)
            (void)imagegeometry::contentRect(mode, bounds.width, bounds.height, source);
        const ofRectangle& part = image->getTexturePart().rect;
        for (int i = 0; i < 9; ++i)
            (void)ZImageScale9::cellRect(i, part, part.width / 3.0f, part.height / 3.0f);
    }
    const std::vector<Widget*> children = widget.getChildren();
    for (Widget* child : children)
        placeEverywhere(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        registerWidgetTypes();
        registerImageWidgetTypes();
        return true;
    }();
    (void)registered;

    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    if (!XmlDocumentCache::parse(document, text, "fuzz.xml"))
        return 0;

    BackgroundColors colors;
    (void)readBackground(document, &colors);

    Widget root("root");
    root.setRect({0, 0, 1024, 768});
    auto screen = std::make_unique<Widget>();
    screen->loadFromXml("layouts/fuzz.xml", document.RootElement());
    root.addOwnedChild(std::move(screen));
    root.onShow();
    root.update(ZTime::fromMilliseconds(16));
    placeEverywhere(root);
    root.onHide();
    return 0;
}
