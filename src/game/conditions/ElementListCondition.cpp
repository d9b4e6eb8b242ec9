/*
 * Reads the shared "elements" list for the derived conditions, then lets the base class load its
 * part.
 */
#include "game/conditions/ElementListCondition.h"

#include "game/conditions/ConditionSupport.h"

namespace Conditions {

void ElementListCondition::load(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    m_elements = readNameList(element, "elements");
    LogicCondition::load(element);
}

} // namespace Conditions
