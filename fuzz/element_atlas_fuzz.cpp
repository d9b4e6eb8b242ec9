// Arbitrary bytes as the element picture description ("elements/elements.xml"): the atlas
// must read or refuse them, never crash; every record, state, colour and caption is then
// looked up, a second load adds to the first, and the atlas is torn down.
#include "play/pictures/ElementImagesManager2.h"
#include "support/FakeDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    const std::string path = "resolution/set/elements/elements.xml";
    device.setFile(path, std::string(reinterpret_cast<const char*>(data), size));

    ElementImagesManager2 atlas;
    atlas.load(path);
    atlas.load(path);
    for (const auto& [name, record] : atlas.records()) {
        (void)atlas.findElementRect(name);
        (void)atlas.findElementAddition(name);
        (void)atlas.getStateText(name, ElementImageState::Ghost);
    }
    for (int state = 0; state <= 12; ++state) {
        (void)atlas.getStatePicture(static_cast<ElementImageState>(state));
        (void)atlas.getStateColor(static_cast<ElementImageState>(state));
        (void)atlas.getStateText("Fire", static_cast<ElementImageState>(state));
    }
    (void)atlas.getElementWidth();
    (void)atlas.getElementHeight();
    return 0;
}
