#pragma once

#include "core/events/EventListener.h"
#include "goods/BonusPack.h"

#include <cstdint>
#include <memory>

class Commodity;

// The reward a rewarded video will pay: a copy of a pack given again n times, or n units
// of a good. The good's name and n live in the configuration, so they survive a restart.
class FactorsBonus : public EventListener {
public:
    static FactorsBonus& instance();

    FactorsBonus();
    ~FactorsBonus() override;

    void setBonusPack(const BonusPack& pack, std::uint32_t factor);
    void setCommodity(const Commodity& good, std::uint32_t amount);
    // Stores n and asks the advertising side for the video ("event_ad_bonus").
    void requestVideo(std::uint32_t n);
    bool processEvent(Event* event) override;

    bool hasPendingPack() const { return m_pack != nullptr; }

private:
    std::unique_ptr<BonusPack> m_pack;
};
