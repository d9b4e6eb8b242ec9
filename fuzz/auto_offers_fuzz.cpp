// Arbitrary bytes as "auto_offers.xml" (the running sales, read at start) and as the presets
// file: the readers take what they can or nothing, never crash; the state written back reads
// back to the same sales, is UTF-8 text and is written again the same.
#include "core/text/StringUtils.h"
#include "shop/AutoOfferState.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& [id, preset] : parseOfferPresets(bytes, "auto_offers_presets.xml")) {
        if (preset.period < 0 || preset.kind < -1 || preset.kind > 2)
            std::abort();
    }
    const OfferTimes times = parseOfferTimes(bytes, "auto_offers.xml");
    const std::string written = printOfferTimes(times);
    // No text that is not UTF-8 reaches a written file.
    if (!isValidUtf8(written))
        std::abort();
    const OfferTimes again = parseOfferTimes(written, "auto_offers.xml");
    // The written text reads back as written.
    if (printOfferTimes(again) != written)
        std::abort();
    if (again.size() != times.size())
        std::abort();
    for (const auto& [key, time] : times) {
        const auto it = again.find(key);
        if (it == again.end() || it->second.timeStart != time.timeStart || it->second.timeEnd != time.timeEnd)
            std::abort();
    }
    return 0;
}
