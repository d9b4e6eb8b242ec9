/*
 * Turns a planet file's text into a list of layers, and a layer's path into that of its image. The
 * text passes a depth check and then the parser before its layers are appended to the caller's
 * vector, which is not cleared first.
 */
#include "planet/PlanetLayerFile.h"

#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

namespace {

// Layers lie at the top level of the planet file.
constexpr int kMaxPlanetFileDepth = 16;

} // namespace

bool readPlanetLayers(const std::string& text, const std::string& path, std::vector<PlanetLayerInfo>& layers)
{
    // Measured on the raw text because TinyXML parses nested elements recursively, so deep nesting
    // would use up stack during the parse itself.
    const int depth = xmlNestingDepth(text);
    if (depth > kMaxPlanetFileDepth) {
        ofLog(OF_ERROR, "Planet file %s nests %d levels deep, far more than its layers; the planet has no layers.",
              path.c_str(), depth);
        return false;
    }
    TiXmlDocument document(path);
    if (!parseXml(document, text)) {
        ofLog(OF_ERROR, "Planet file %s is not XML (%s); the planet has no layers.", path.c_str(),
              document.ErrorDesc());
        return false;
    }
    for (const TiXmlElement* layer = document.FirstChildElement("Layer"); layer != nullptr;
         layer = layer->NextSiblingElement("Layer")) {
        // Counts what the vector already held; reaching the limit still returns true with the
        // layers read so far.
        if (layers.size() >= kMaxPlanetLayers) {
            ofLog(OF_ERROR, "Planet file %s has more than %zu layers; the rest are left out.", path.c_str(),
                  kMaxPlanetLayers);
            break;
        }
        PlanetLayerInfo info;
        info.name = getAttrString(layer, "name", "");
        info.path = getAttrString(layer, "path", "");
        info.x = getAttrFloat(layer, "x", 0.0f);
        info.y = getAttrFloat(layer, "y", 0.0f);
        info.width = getAttrInt(layer, "width", 0);
        info.height = getAttrInt(layer, "height", 0);
        info.prior = getAttrInt(layer, "prior", 0);
        layers.push_back(std::move(info));
    }
    return true;
}

std::string planetLayerImagePath(const std::string& layerPath)
{
    const std::size_t slash = layerPath.rfind('/');
    // Both cases leave a leading slash: "a/b/sea" and "sea" each become "/sea", giving
    // "/planet/images/sea.png".
    const std::string file = slash == std::string::npos ? "/" + layerPath : layerPath.substr(slash);
    return "/planet/images" + file + ".png";
}
