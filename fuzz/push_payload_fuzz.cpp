// Arbitrary bytes as a push payload, prepared as the platform shell does, taken apart by the
// application and handled by the manager on a device with push: never a crash; preparing
// twice changes nothing more; a handed entry's number is recorded once, and the list of
// numbers stays in ascending order.
#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "online/RemoteNotification.h"
#include "online/RemoteNotificationManager.h"
#include "online/RemoteNotificationPayload.h"
#include "render/widgets/Widget.h"
#include "support/FakeDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

struct World {
    World()
    {
        device = &testsupport::FakeDevice::install();
        device->remoteNotifications = true;
        Application::setInstance(&application);
        application.createConfig();
        registerRemoteNotificationTypes();
    }
    testsupport::FakeDevice* device = nullptr;
    Application application;
    Widget screen;
};

World& world()
{
    static World made;
    return made;
}

void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    World& w = world();
    const std::string payload(reinterpret_cast<const char*>(data), size);
    const std::string prepared = parseRemoteNotification(payload);
    require(parseRemoteNotification(prepared) == prepared);

    const auto entry = Application::parseNotificationPayload(prepared);
    if (!entry)
        return 0;
    Config& config = *w.application.getConfig();
    config.setString(cfg::kProcessedRemoteNotifications, size % 2 == 0 ? "" : "3,10");
    config.setString(cfg::kConfigRemoteNotificationState, size % 3 == 0 ? "" : "1");
    RemoteNotificationManager::Hooks hooks;
    hooks.currentScreen = [&w] { return &w.screen; };
    RemoteNotificationManager manager(*w.device, config, std::move(hooks));
    const bool queued = manager.addReceived(entry->id, entry->number, entry->params);
    const std::string after = config.getString(cfg::kProcessedRemoteNotifications);
    const std::set<std::uint64_t> numbers = RemoteNotificationManager::readProcessed(after);
    require(!queued || numbers.count(entry->number) == 1);
    require(RemoteNotificationManager::writeProcessed(numbers) == after);
    return 0;
}
