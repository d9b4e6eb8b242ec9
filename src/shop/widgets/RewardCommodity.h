#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <string>

// Counts a named event while on screen and, each time the count reaches "num", gives "qty"
// free units of the good "commodity". The count survives in "reward_<good>_<event>_count".
class RewardCommodity : public Widget, public EventListener {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override;
    bool processEvent(Event* event) override;

    std::int32_t getCount() const { return m_count; }
    const std::string& getCounterKey() const { return m_counterKey; }

private:
    void checkReward();

    std::string m_commodity;
    std::string m_event;
    std::int32_t m_quantity = 0;
    std::int32_t m_number = 0;
    std::int32_t m_count = 0;
    std::string m_counterKey;
};
