/*
 * Reports how many elements are opened, as one statistics event per discovery. init keeps the sink
 * and registers the row only in the free build and with a sink set; the row's function then
 * decides whether a count is sent: 6 to 10 and 15 are, 11 is not.
 */
#include "online/StatisticsFreeEventListener.h"

#include "core/device/Device.h"
#include "core/events/EventNames.h"
#include "game/GameServices.h"
#include "online/StatisticsManager.h"

#include <cstdint>
#include <string>

namespace {

void sendDiscoveredCount(const Event&, const char* statName, StatisticsManager& sink)
{
    const std::uint32_t opened = GameServices::instance().countOpenedElements("", true).first;
    if ((opened >= 6 && opened <= 10) || opened == 15)
        sink.sendEvent(statName, std::to_string(opened));
}

} // namespace

StatisticsFreeEventListener& StatisticsFreeEventListener::instance()
{
    static StatisticsFreeEventListener* listener = new StatisticsFreeEventListener();
    return *listener;
}

void StatisticsFreeEventListener::init(StatisticsManager* sink)
{
    // A null argument keeps a sink set earlier, so init can be called again without losing it.
    if (sink != nullptr)
        setSink(sink);
    Device* device = Device::instance();
    if (device == nullptr || device->getGameType() != kFreeGameType || this->sink() == nullptr)
        return;
    setRows({{kEventElementDiscovered, Row{sendDiscoveredCount, "STAT_ELEMENT_DISCOVERED"}}});
}
