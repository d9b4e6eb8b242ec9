// Arbitrary bytes as an exported frame animation: the player builds what it can read and
// plays it, never crashing, whatever the frame rate, matrices or event fractions.
#include "animation/SWFAnim.h"

#include "core/text/XmlParse.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    if (!parseXml(document, text))
        return 0;
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return 0;
    SWFAnim anim("fuzz");
    // The layout element's events come from the same document when it holds any.
    anim.loadFromXml("layouts/fuzz.xml", root);
    anim.loadAnimation("layouts/fuzz.xml", root);
    for (int i = 0; i < 40; ++i) {
        anim.update(ZTime::fromMilliseconds(i % 3 == 0 ? 70.0 : -5.0));
        if (!anim.getFrames().empty() && anim.getCurrent() >= anim.getFrames().size())
            std::abort();
    }
    return 0;
}
