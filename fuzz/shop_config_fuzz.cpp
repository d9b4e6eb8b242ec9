// Arbitrary bytes as the shop's configuration texts: the first byte picks the reader, the
// rest is the text. Discounts stay within -100..0, the light box's values never go below 0,
// a glow return credits nothing unless it starts with "glow:", and the video-hint counters
// never exceed their maximum after a recharge, whatever the clock.
#include "goods/AdGlowListener.h"
#include "goods/MessageBoxPentagram.h"
#include "goods/hints/AdHintListener.h"
#include "goods/shop/ShopItem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        for (const char* good : {"hint1", "light3", ""}) {
            const int percent = readPriceShopDiscount(text, good);
            if (percent < -100 || percent > 0)
                std::abort();
        }
        break;
    case 1: {
        const PentagramBoxConfig values = readPentagramBoxConfig(text);
        if (values.glowGain < 0 || values.manaCharges < 0 || values.manaChargesPrice < 0)
            std::abort();
        break;
    }
    case 2:
        if (AdGlowListener::readGlowCredit(text) != 0 && text.rfind("glow:", 0) != 0)
            std::abort();
        break;
    default: {
        std::map<std::string, AdHintState> states;
        applyAdHintsConfig(text, 1'700'000'000, states, false);
        for (auto& [name, state] : states) {
            if (state.max_quantity < 0)
                std::abort();
            for (const std::int64_t now :
                 {std::int64_t{0}, std::int64_t{1'700'000'000}, std::numeric_limits<std::int64_t>::max(),
                  std::numeric_limits<std::int64_t>::min()}) {
                AdHintState copy = state;
                rechargeAdHint(copy, now);
                if (copy.quantity > static_cast<std::uint32_t>(copy.max_quantity))
                    std::abort();
            }
        }
        break;
    }
    }
    return 0;
}
