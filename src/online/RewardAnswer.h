#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class Config;
class Commodity;

// The booking of the game server's reward answer, whose body is the running total of mana the
// server has granted to this device. What the total grew by since the last booking is added
// to the free mana and to the mana waiting to be announced; the scheduling of the announcement
// and the grant's event are the caller's.
class RewardAnswer {
public:
    RewardAnswer(Config& config, Commodity& mana) : m_config(config), m_mana(mana) { }

    // The total the body names; none (logged) when it is not wholly an unsigned decimal number
    // of at most what a good holds.
    // Touches nothing else, so that it runs off the frame.
    static std::optional<std::uint64_t> read(std::string_view body);
    // Books the total; returns the grant, 0 when the total did not grow or when the grant
    // would take the free mana past what a good holds (refused and logged). Repeating an
    // answer grants nothing new.
    std::uint64_t book(std::uint64_t total);
    // Reads the body and books it: 0 when it names no total.
    std::uint64_t book(std::string_view body);

private:
    Config& m_config;
    Commodity& m_mana;
};
