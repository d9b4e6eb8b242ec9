#pragma once

#include <string>

// The game a promo link points to; it travels with every promo statistic.
struct PromoTarget {
    std::string platform;
    std::string store;
    std::string gameType;
    std::string gameId;
};
