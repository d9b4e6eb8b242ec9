/*
 * Loading keeps the operands as text plus the parsed number; check() asks GameServices for the
 * sums anew at each call, so the result follows the games' present state.
 */
#include "game/conditions/CheckReactionPropertyValue.h"

#include "core/text/XmlReaders.h"
#include "game/GameServices.h"

namespace Conditions {

void CheckReactionPropertyValue::load(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    m_property = getAttrString(element, "property", "");
    m_operator = getAttrString(element, "conditionOperator", "");
    m_value = getAttrString(element, "value", "");
    // Read once here, so a refused number is logged once with the file.
    m_number = !m_value.empty() && m_value.front() == '$' ? 0 : getAttrInt(element, "value", 0);
    LogicCondition::load(element);
}

bool CheckReactionPropertyValue::check()
{
    GameServices& services = GameServices::instance();
    // "$gold" compares with the sum of the property "gold", while "15" uses the number parsed on
    // load. An empty value compares with 0, and the test for empty has to come before front().
    const std::int32_t right = !m_value.empty() && m_value.front() == '$'
                                   ? services.sumReactionProperty(m_value.substr(1))
                                   : static_cast<std::int32_t>(m_number);
    const std::int32_t left = services.sumReactionProperty(m_property);
    if (m_operator == "<")
        return left < right;
    if (m_operator == ">")
        return left > right;
    if (m_operator == "==")
        return left == right;
    if (m_operator == ">=")
        return left >= right;
    if (m_operator == "<=")
        return left <= right;
    return false;
}

} // namespace Conditions
