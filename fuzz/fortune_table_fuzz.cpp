// Arbitrary bytes as the wheel's prize table and, after the first blank line, its win
// counters (both come from the server's configuration): the wheel holds at most eight slots,
// every draw lands inside its list, and counters written back read back the same.
#include "shop/fortune/FortuneTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("\n\n");
    const std::string tableText = input.substr(0, split);
    const std::string counters = split == std::string::npos ? std::string() : input.substr(split + 2);

    FortuneTable table = FortuneTable::parse(tableText);
    const std::size_t prizes = table.prizes.size();
    double r = 0.0;
    std::vector<WheelSlot> slots =
        chooseWheelSlots(table.prizes, [&r] { return r = r + 0.37 >= 1.0 ? r - 0.63 : r + 0.37; });
    if (slots.size() > FortuneTable::kMaxSlots || slots.size() + table.prizes.size() != prizes)
        std::abort();
    std::vector<std::int32_t> weights;
    for (const WheelSlot& slot : slots)
        weights.push_back(slot.appearProb);
    for (double draw : {0.0, 0.5, 0.999999}) {
        const int index = pickWeightedIndex(weights, draw);
        if (index < -1 || index >= static_cast<int>(weights.size()))
            std::abort();
    }

    const std::int64_t loaded = loadWinCounters(slots, counters);
    for (double draw : {0.0, 0.5, 0.999999}) {
        const int winner = pickWinningSlot(slots, draw);
        if (winner < 0 || (!slots.empty() && winner >= static_cast<int>(slots.size())))
            std::abort();
    }
    std::int64_t stored = 0;
    const std::string written = storeWinCounters(slots, counters, stored);
    std::vector<WheelSlot> again = slots;
    if (loadWinCounters(again, written) != loaded || stored != loaded)
        std::abort();
    (void)fortuneActionText({{"name", slots.empty() ? tableText : slots[0].name}});
    return 0;
}
