#pragma once

#include "minigames/graphic/Effector.h"

#include <cstdint>

namespace vo_directmatch {

// Rocks the selected tile between two angles in a triangle wave, a number of swings per
// unit of effector time; it loops until the tile's effectors are cleared.
class ShakeEffector : public graphic::Effector {
public:
    ShakeEffector(float startTime, float endTime, bool loop, float from, float to, std::int32_t unused,
                  std::int32_t cycles);

    void apply() override;

private:
    float m_from;
    float m_to;
    std::int32_t m_unused;
    std::int32_t m_cycles;
};

} // namespace vo_directmatch
