#pragma once

#include <string>

// The size of a mission's reward by the player's progress: base mana plus more for every
// step of reactions, and an extra hint on every `every`-th step.
struct ProgressBonusRule {
    int every = 5;
    int manaPerStep = 2;
    int step = 6;
    int baseMana = 10;

    // The rule of planet missions.
    static const ProgressBonusRule kMissions;

    bool isExtra(int reactionNumber) const;
    std::string packName(const std::string& target, int reactionNumber) const;
    // The pack's JSON: its name and items (mana, and two "hint1" when extra).
    std::string packJson(const std::string& target, int reactionNumber) const;
    // Registers the pack with the goods registry (replacing one of the same name) and
    // returns its name; empty for reaction number 0 or without a registry.
    std::string makePack(const std::string& target, int reactionNumber) const;
};
