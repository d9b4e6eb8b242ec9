// Arbitrary bytes as "mission_save.xml", read at the missions' first use: the manager must
// load them or start afresh, never crash, never hold more missions than a save may list.
// What it then writes reads back to the same text; reactions without a game change nothing
// that could crash.
#include "GameFuzzSupport.h"
#include "core/text/StringUtils.h"
#include "planet/PlanetMissionMng.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::Session session;
    session.device->setFile(missionSavePath(), bytes);
    PlanetMissionMng& missions = PlanetMissionMng::instance();
    if (missions.getMissions().size() > PlanetMissionMng::kMaxSavedMissions)
        std::abort();
    const std::string written = missions.saveText();
    // No text that is not UTF-8 reaches a written file.
    if (!isValidUtf8(written))
        std::abort();
    PlanetMissionMng::destroyInstance();

    session.device->setFile(missionSavePath(), written);
    PlanetMissionMng& again = PlanetMissionMng::instance();
    if (again.saveText() != written)
        std::abort();
    for (int reaction = 0; reaction < 3; ++reaction)
        again.onReaction();
    (void)again.countNewMissions();
    (void)again.findCompletedMission();
    PlanetMissionMng::destroyInstance();
    return 0;
}
