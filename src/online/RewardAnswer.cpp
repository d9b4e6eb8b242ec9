/*
 * Turns a running total from the server into a grant of the difference. The text overload of book
 * parses the body through read and passes a valid number to the numeric overload, which compares
 * it with the total kept in the config. Growth goes to the mana good and to the waiting amount,
 * and then the new total is stored. Each refusal returns before the first of these changes.
 */
#include "online/RewardAnswer.h"

#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "goods/Commodity.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// A total past what a good holds could never be granted whole.
constexpr std::uint64_t kTop = ICommodity::kMaxAmount;

} // namespace

std::optional<std::uint64_t> RewardAnswer::read(std::string_view body)
{
    const std::optional<std::uint64_t> total = readNumber<std::uint64_t>(body, 0, kTop);
    if (!total) {
        // Cut to 80 characters so that a long body does not flood the log.
        const std::string shown(body.substr(0, 80));
        ofLog(OF_ERROR, "Reward answer: \"%s\" is not a whole number of mana from 0 to %llu; nothing is booked.",
              shown.c_str(), static_cast<unsigned long long>(kTop));
    }
    return total;
}

std::uint64_t RewardAnswer::book(std::string_view body)
{
    const std::optional<std::uint64_t> total = read(body);
    return total ? book(*total) : 0;
}

std::uint64_t RewardAnswer::book(std::uint64_t total)
{
    const std::uint64_t booked = m_config.getULong(cfg::kSocialNetRewardManaTotal);
    // With 500 booked, a total of 500 or 300 gives 0; this also keeps the subtraction below from
    // wrapping.
    if (total <= booked)
        return 0;
    const std::uint64_t grant = total - booked;
    const std::uint64_t free = m_mana.getFreeAmount();
    // The first test protects the second, where kTop - free would wrap for a larger free amount.
    if (free > kTop || grant > kTop - free) {
        // Refused whole, not cut to fit: the total stays unbooked, so nothing is lost or made up.
        ofLog(OF_ERROR,
              "Reward answer: the server's total %llu grants %llu mana, past the %llu that the free mana holds "
              "beside its %llu; nothing is booked.",
              static_cast<unsigned long long>(total), static_cast<unsigned long long>(grant),
              static_cast<unsigned long long>(kTop), static_cast<unsigned long long>(free));
        return 0;
    }
    m_mana.add(grant, false);
    // The cap keeps kTop - pending below from wrapping.
    const std::uint64_t pending = std::min(m_config.getULong(cfg::kSocialNetRewardManaTemp), kTop);
    // Never wraps: a waiting amount past the top stays at the top.
    m_config.setULong(cfg::kSocialNetRewardManaTemp,
                      static_cast<unsigned long>(grant > kTop - pending ? kTop : pending + grant));
    m_config.setULong(cfg::kSocialNetRewardManaTotal, static_cast<unsigned long>(total));
    ofLog(OF_NOTICE, "Reward answer: the server's total %llu grants %llu mana.", static_cast<unsigned long long>(total),
          static_cast<unsigned long long>(grant));
    return grant;
}
