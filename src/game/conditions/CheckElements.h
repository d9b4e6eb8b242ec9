#pragma once

#include "game/LogicCondition.h"

#include <string>
#include <vector>

namespace Conditions {

// "check_elements": every listed element is available in the current game. Names the game
// does not define, and adult ones while the game hides them, are not counted.
class CheckElements : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    bool check() override;
    // "available/counted"; empty while no game is current.
    std::string getProgressText() override;

    const std::vector<std::string>& getElements() const { return m_elements; }

private:
    std::vector<std::string> m_elements;
};

} // namespace Conditions
