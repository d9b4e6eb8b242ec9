// Arbitrary bytes as "planet_save.xml": the planet logic must load them or leave every stamp
// at 0, never crash. What it then writes reads back to the same stamps.
#include "GameFuzzSupport.h"
#include "core/text/StringUtils.h"
#include "planet/PlanetLogic.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

const std::set<std::string> kNames = {"steam", "mud", "lava", "stone"};
const char* const kLayers = "<Layer path=\"/p/sky\"/><Layer path=\"/p/steam\" name=\"steam\"/>"
                            "<Layer path=\"/p/mud\" name=\"mud\"/><Layer path=\"/p/lava\" name=\"lava\"/>"
                            "<Layer path=\"/p/stone\" name=\"stone\"/>";

std::vector<std::int64_t> stamps(const PlanetLogic& planet)
{
    std::vector<std::int64_t> values;
    for (const auto& entry : planet.getElements())
        values.push_back(entry.second->getShowed());
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::Session session;
    PlanetLogic& planet = PlanetLogic::instance();
    if (!planet.readPlanetText(kLayers, "planet.xml", kNames) || planet.getElements().size() != kNames.size())
        std::abort();
    (void)planet.loadSaveText(bytes, "planet_save.xml");
    const std::vector<std::int64_t> loaded = stamps(planet);
    for (std::int64_t stamp : loaded) {
        if (stamp < 0)
            std::abort();
    }
    const std::string written = planet.saveText();
    // No text that is not UTF-8 reaches a written file.
    if (!isValidUtf8(written))
        std::abort();
    PlanetLogic::destroyInstance();

    PlanetLogic& again = PlanetLogic::instance();
    (void)again.readPlanetText(kLayers, "planet.xml", kNames);
    if (!again.loadSaveText(written, "planet_save.xml") || stamps(again) != loaded)
        std::abort();
    // The written text reads back as written.
    if (again.saveText() != written)
        std::abort();
    PlanetLogic::destroyInstance();
    return 0;
}
