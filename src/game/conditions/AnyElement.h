#pragma once

#include "game/LogicCondition.h"

#include <string>
#include <vector>

namespace Conditions {

// "any_element": at least one listed element is available in the current game.
class AnyElement : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    bool check() override;

    const std::vector<std::string>& getElements() const { return m_elements; }

private:
    std::vector<std::string> m_elements;
};

} // namespace Conditions
