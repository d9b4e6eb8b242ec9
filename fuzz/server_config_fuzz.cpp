// Arbitrary bytes as the game server's configuration answer: the application must check and
// store it or refuse lines of it, never crash; the numbers it then reads are numbers.
#include "GameFuzzSupport.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/config/ServerConfigCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::Session session;
    session.application->createConfig();
    Config& config = *session.application->getConfig();
    config.setULong(cfg::kLocalPincodeReset, 2);
    // The answer is read off the frame, then merged on it.
    session.application->onConfigReceived(readServerConfig(config, bytes));
    // A second answer over the first, as the periodic request brings it.
    session.application->onConfigReceived(readServerConfig(config, bytes));
    (void)config.getULong(cfg::kManaForOpenEpisode);
    (void)config.getULong(cfg::kServerPincodeReset);
    (void)config.getLong(cfg::kOptionsPinCode);
    (void)config.getLongPair(cfg::kManaForOpenEpisode);
    return 0;
}
