// Arbitrary bytes as the game server's reward answer, booked twice over a stored total: never
// a crash; a booking grants exactly what the total grew by, to the free mana and to the mana
// waiting to be announced, and the same answer again grants nothing.
#include "core/app/Application.h"
#include "core/app/ICommodity.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "goods/CommodityTypes.h"
#include "online/RewardAnswer.h"
#include "support/FakeDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

Config& config()
{
    static Config* made = [] {
        testsupport::FakeDevice::install();
        static Application application;
        Application::setInstance(&application);
        application.createConfig();
        return application.getConfig();
    }();
    return *made;
}

void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The most a good holds; a waiting amount an older game stored may lie above it.
    constexpr std::uint64_t kTop = ICommodity::kMaxAmount;
    constexpr std::uint64_t kOldTop = std::numeric_limits<unsigned long>::max();
    const std::string body(reinterpret_cast<const char*>(data), size);
    Config& store = config();
    // The stored total and waiting mana come from the input's length, so both edges are met.
    const std::uint64_t booked = size % 3 == 0 ? 0 : (size % 3 == 1 ? 100 : kTop - 5);
    store.setULong(cfg::kSocialNetRewardManaTotal, booked);
    store.setULong(cfg::kSocialNetRewardManaTemp, size % 2 == 0 ? 0 : (size % 4 == 1 ? kTop - 1 : kOldTop - 1));
    CommodityMana mana;
    mana.setAmount(size % 5, false);
    const std::uint64_t freeBefore = mana.getFreeAmount();
    const std::uint64_t pendingBefore = store.getULong(cfg::kSocialNetRewardManaTemp);

    RewardAnswer answer(store, mana);
    const std::uint64_t grant = answer.book(body);
    const std::uint64_t total = store.getULong(cfg::kSocialNetRewardManaTotal);
    require(grant == 0 ? total == booked : total == booked + grant);
    // Never past what the good holds, and granted whole or not at all.
    require(grant <= kTop - freeBefore);
    require(mana.getFreeAmount() == freeBefore + grant);
    const auto saturated = [kTop](std::uint64_t a, std::uint64_t b) {
        a = a > kTop ? kTop : a;
        return b > kTop - a ? kTop : a + b;
    };
    const std::uint64_t pending = store.getULong(cfg::kSocialNetRewardManaTemp);
    require(grant == 0 ? pending == pendingBefore : pending == saturated(pendingBefore, grant));
    require(answer.book(body) == 0);
    return 0;
}
