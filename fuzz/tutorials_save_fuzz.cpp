// Arbitrary bytes as "tutorials_save.xml", read at start and again after a cloud download:
// the manager must load them or keep its tutorials' state, never crash. What it then writes
// reads back to the same state.
#include "GameFuzzSupport.h"
#include "core/app/IReload.h"
#include "core/text/StringUtils.h"
#include "progress/tutorial/ATutorial.h"
#include "progress/tutorial/TurorialMng.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kIds[] = {"tut_planet_1", "tut_planet_2", "tut_planet_3"};

std::vector<bool> completeFlags(const TurorialMng& manager)
{
    std::vector<bool> flags;
    for (const std::unique_ptr<ATutorial>& tutorial : manager.getTutorials())
        flags.push_back(tutorial->isComplete());
    return flags;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::Session session;
    const std::string path = tutorialsSavePath();
    session.device->setFile(path, bytes);

    TurorialMng& manager = TurorialMng::getInstance();
    for (const char* id : kIds)
        manager.add(std::make_unique<ATutorial>("Planet", id));
    manager.load();
    manager.onLayoutChanged("Planet");
    reloadAll();
    if (manager.isTutorialRunning() != 0)
        std::abort();
    const std::vector<bool> loaded = completeFlags(manager);

    manager.save();
    const std::string written = manager.saveText();
    // No text that is not UTF-8 reaches a written file.
    if (!isValidUtf8(written))
        std::abort();
    for (const std::unique_ptr<ATutorial>& tutorial : manager.getTutorials())
        tutorial->resetStarted();
    manager.load();
    if (completeFlags(manager) != loaded)
        std::abort();
    // The written text reads back as written.
    if (manager.saveText() != written)
        std::abort();
    TurorialMng::destroyInstance();
    TurorialMng::resetRunningCount();
    return 0;
}
