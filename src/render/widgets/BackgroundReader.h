#pragma once

#include "core/geom/ofRectangle.h"

#include <cstdint>
#include <map>
#include <string>

class TiXmlDocument;
class TiXmlElement;

// One named cell of a picture sheet, as a background description lists it.
struct BackgroundLayer {
    ofRectangle rect; // in pixels of the sheet
    std::string addition;
};

// Sheet path → layer name → layer.
using BackgroundSheets = std::map<std::string, std::map<std::string, BackgroundLayer>>;
// Layer name → 0xAARRGGBB.
using BackgroundColors = std::map<std::string, std::uint32_t>;

// Reads a background description: a "Background" root with a "Size" (the cell size) and
// "Layer" elements naming cells of sheets. A later layer of the same sheet and name wins.
// With colours given, each layer's usable "bgcolor" is stored under its name.
BackgroundSheets readBackground(const TiXmlDocument& document, BackgroundColors* colors);
// The same for a "Background" element anywhere (a description with other parts beside it);
// a null element reads as empty.
BackgroundSheets readBackground(const TiXmlElement* background, BackgroundColors* colors);
