// Arbitrary bytes as the game packages file, beside the shipped episodes: the reader must
// load it or refuse it, never crash, and the chains it builds must hold together: every
// name in a chain is a loaded game, no chain holds a game twice, and a chain asked for by
// one of its names holds that name.
#include "GameFuzzSupport.h"
#include "game/GamePackages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::Session session;
    session.device->setFile(kGameFilePath, std::string(reinterpret_cast<const char*>(data), size));

    GamePackages packages;
    packages.load(kGameFilePath);
    const std::set<std::string> names = packages.getGameNames();
    for (const std::vector<std::string>& chain : packages.getChains()) {
        std::set<std::string> seen;
        for (const std::string& name : chain) {
            if (!names.contains(name) || !seen.insert(name).second)
                std::abort();
        }
    }
    for (const std::string& name : names) {
        if (packages.findEpisode(name) == nullptr)
            std::abort();
        (void)packages.getNextGameName(name);
        (void)packages.getPreviousGameName(name);
        for (bool whole : {false, true}) {
            const std::vector<std::string> chain = packages.getChain(name, whole);
            if (!chain.empty() && std::find(chain.begin(), chain.end(), name) == chain.end())
                std::abort();
        }
    }
    // The main game name is the first package's, whether or not that package gave a game.
    (void)packages.getMainGameName();
    return 0;
}
