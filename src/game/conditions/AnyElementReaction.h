#pragma once

#include "game/LogicCondition.h"

#include <string>
#include <vector>

namespace Conditions {

// "any_element_reaction": the current game holds at least one piece of a listed element.
class AnyElementReaction : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    bool check() override;

    const std::vector<std::string>& getElements() const { return m_elements; }

private:
    std::vector<std::string> m_elements;
};

} // namespace Conditions
