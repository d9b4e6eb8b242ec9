#pragma once

#include "minigames/matchtrix/MatchTrixReaction.h"

#include <cstdint>
#include <string>
#include <vector>

class IMTGame;

// The falling game's bonus target: an element first reachable `depth` reactions beyond what
// is opened. Making it is worth 300 points; its slot shows "150".
class TargetElement {
public:
    static constexpr char kEvent[] = "e_mt_bonus_ele";
    static constexpr int kShownPoints = 150;

    explicit TargetElement(IMTGame* owner = nullptr) : m_owner(owner) { }
    virtual ~TargetElement() = default;

    // Picks a new target (or none) and announces it; kids-safe keeps to reactions whose
    // results the element table holds.
    void pick(const std::vector<std::string>& opened, const std::vector<MatchTrixReaction>& reactions, bool kidsSafe);
    // Posts the target to the slot that shows it.
    void announce();

    const std::string& getTarget() const { return m_target; }
    void setOwner(IMTGame* owner) { m_owner = owner; }
    std::uint64_t getDepth() const { return m_depth; }

private:
    std::string m_target;
    std::uint64_t m_depth = 2;
    IMTGame* m_owner = nullptr; // not owned
};
