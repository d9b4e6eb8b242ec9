#pragma once

#include "game/LogicCondition.h"

#include <string>
#include <vector>

namespace Conditions {

// A condition over the names of its "elements" attribute.
class ElementListCondition : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;

    const std::vector<std::string>& getElements() const { return m_elements; }

protected:
    std::vector<std::string> m_elements;
};

} // namespace Conditions
