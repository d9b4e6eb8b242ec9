#pragma once

#include "game/LogicCondition.h"

#include <cstdint>

namespace Conditions {

// "count_elements": the current game has at least "count" opened visible elements; a count
// of 0 or less never holds.
class CountElements : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    bool check() override;
    // The number of opened visible elements; empty while no game is current.
    std::string getProgressText() override;

    std::int32_t getCount() const { return m_count; }

private:
    std::int32_t m_count = 0;
};

} // namespace Conditions
