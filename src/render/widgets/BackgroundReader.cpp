/*
 * Reads a background description into pixel rectangles grouped by sheet path and layer name. The
 * document overload checks the root's tag and hands over to the element overload, which takes the
 * cell size first and then walks the layers. Colours go to a separate, optional map.
 */
#include "render/widgets/BackgroundReader.h"

#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// A colour only when the text is wholly one hexadecimal number that fits 32 bits.
bool readColor(const std::string& name, const std::string& text, std::uint32_t& out)
{
    if (text.empty())
        return false;
    bool ok = false;
    const unsigned long value = parseHex(text, ok);
    // unsigned long has 64 bits on some platforms, so a parsed number such as 1FFFFFFFF can still
    // be too large for the result.
    if (!ok || value > std::numeric_limits<std::uint32_t>::max()) {
        ofLog(OF_ERROR, "background layer \"%s\": bgcolor \"%s\" is not a hexadecimal colour; ignored", name.c_str(),
              text.c_str());
        return false;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}

// Column and row are whole cells: the number is cut toward zero (nonsense reads as 0).
float wholeCells(float value)
{
    return std::isfinite(value) ? std::trunc(value) : 0.0f;
}

} // namespace

BackgroundSheets readBackground(const TiXmlDocument& document, BackgroundColors* colors)
{
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr || root->ValueStr() != "Background")
        return {};
    return readBackground(root, colors);
}

BackgroundSheets readBackground(const TiXmlElement* root, BackgroundColors* colors)
{
    BackgroundSheets sheets;
    if (root == nullptr)
        return sheets;
    const TiXmlElement* size = root->FirstChildElement("Size");
    // Without a cell size no rectangle can be worked out, so the layers are not read at all.
    if (size == nullptr)
        return sheets;
    const float width = static_cast<float>(getAttrInt(size, "width", 0));
    const float height = static_cast<float>(getAttrInt(size, "height", 0));

    for (const TiXmlElement* layer = root->FirstChildElement("Layer"); layer != nullptr;
         layer = layer->NextSiblingElement("Layer")) {
        const std::string name = getAttrString(layer, "name", "");
        const float column = wholeCells(getAttrFloat(layer, "x", 0.0f));
        const float row = wholeCells(getAttrFloat(layer, "y", 0.0f));
        BackgroundLayer& entry = sheets[getAttrString(layer, "path", "")][name];
        // With a 64 by 32 cell, x="2.7" and y="1" give the rectangle (128, 32, 64, 32).
        entry.rect = ofRectangle(width * column, height * row, width, height);
        entry.addition = getAttrString(layer, "addition", "");

        std::uint32_t color = 0;
        // Colours are keyed by layer name alone, so layers of equal name on different sheets share
        // one entry. A layer without a usable colour leaves an earlier entry as it is.
        if (colors != nullptr && readColor(name, getAttrString(layer, "bgcolor", ""), color))
            (*colors)[name] = color;
    }
    return sheets;
}
