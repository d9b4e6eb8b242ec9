/*
 * Fills the factory registry with one maker per name in a fixed table, so that creating an object
 * by one of those names yields a HostAdvertiser that carries it.
 */
#include "linux/HostAdvertiser.h"

#include "core/app/FactoryRegistry.h"
#include "core/text/OfUtils.h"

#include <array>
#include <utility>

namespace host {

namespace {

constexpr std::array<const char*, 9> kNetworks = {"applovinmax", "tapjoy",  "tabresearch", "adgatemedia", "fyber",
                                                  "survata",     "ironsrc", "adgem",       "offertoro"};

// The index is a template argument because registerOnce is handed a plain function, which can
// capture nothing: makeStandIn<1> makes "tapjoy".
template <std::size_t I> std::unique_ptr<im::FactoryObject> makeStandIn()
{
    return std::make_unique<HostAdvertiser>(kNetworks[I]);
}

template <std::size_t... I> void registerAll(std::index_sequence<I...>)
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    (registry.registerOnce(kNetworks[I], &makeStandIn<I>), ...);
}

} // namespace

void HostAdvertiser::init()
{
    ofLog(OF_NOTICE, "ads: network %s has no service on this host; it shows nothing and pays nothing.",
          m_network.c_str());
}

void registerHostAdvertisers()
{
    registerAll(std::make_index_sequence<kNetworks.size()>());
}

} // namespace host
