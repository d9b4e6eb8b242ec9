#pragma once

#include "core/events/Event.h"

#include <cstdint>

// The amounts of one good as the game model uses them ("mana", "hint1", ...): a free and
// a bought amount. The goods manager supplies the real goods.
class ICommodity {
public:
    // The largest free or bought amount a good holds. Every amount is then also a signed 64-bit
    // number, and free plus bought never wraps.
    static constexpr std::uint64_t kMaxAmount = 9223372036854775807ULL;

    virtual ~ICommodity() = default;

    // Free plus bought.
    virtual std::uint64_t getAmount() const = 0;
    // Adds to the bought amount, or to the free amount when `bought` is false; a sum past
    // kMaxAmount stays at kMaxAmount.
    virtual void add(std::uint64_t amount, bool bought) = 0;
    // Takes from the free amount first; taking the whole total or more leaves both at 0.
    virtual void subtract(std::uint64_t amount) = 0;
};

template <> struct EventParamTraits<ICommodity> {
    static constexpr EventParamKind kind = EventParamKind::Commodity;
};
