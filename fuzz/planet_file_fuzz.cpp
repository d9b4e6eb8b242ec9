// Arbitrary bytes as "/planet/planet.xml" of an image set: the planet logic must read its
// layers or stay without elements, never crash, and never make more elements than layers;
// the picture's reading of the layers stays within its limit and names images of the set.
#include "GameFuzzSupport.h"
#include "planet/PlanetLayerFile.h"
#include "planet/PlanetLogic.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::set<std::string> kNames = {"air", "earth", "fire", "water", "steam", "mud", "lava", "stone"};
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::Session session;
    PlanetLogic& planet = PlanetLogic::instance();
    (void)planet.readPlanetText(bytes, "planet/planet.xml", kNames);
    if (planet.getElements().size() > kNames.size())
        std::abort();
    for (const auto& entry : planet.getElements()) {
        if (kNames.count(entry.first) == 0 || entry.second->getId() != entry.first)
            std::abort();
    }
    planet.updateOpenedElements(true);
    planet.markAllShown();
    (void)planet.nextElementToShow();
    PlanetLogic::destroyInstance();
    std::vector<PlanetLayerInfo> layers;
    if (!readPlanetLayers(bytes, "planet/planet.xml", layers) && !layers.empty())
        std::abort();
    if (layers.size() > kMaxPlanetLayers)
        std::abort();
    for (const PlanetLayerInfo& layer : layers) {
        if (planetLayerImagePath(layer.path).rfind("/planet/images/", 0) != 0)
            std::abort();
    }
    return 0;
}
