#pragma once

#include "ads/Advertiser.h"

#include <string>

namespace host {

// The stand-in of an ad network on this host, where no ad service is reachable: it never
// has an ad to show, has earned nothing, and says so once in the log when it is made.
class HostAdvertiser : public Advertiser {
public:
    explicit HostAdvertiser(std::string network) : m_network(std::move(network)) { }

    std::string getName() override { return m_network; }
    void init() override;

private:
    std::string m_network;
};

// Registers a stand-in under each network name the ad manager and the offer walls ask for.
void registerHostAdvertisers();

} // namespace host
