/*
 * Converts an element definition to and from a TinyXML element: the name, tags and JSON text
 * become attributes, the flags and the group become child elements. saveXml and loadXml only
 * forward to the virtual save and load, so an override in a derived class is reached through
 * either entry. The child names are shared constants, while the attribute names are literals
 * repeated in save and load and must be changed in both.
 */
#include "game/LogicElementInfo.h"

#include "core/text/XmlReaders.h"

#include <tinyxml.h>

namespace {

constexpr const char* kConsumable = "Consumable";
constexpr const char* kRequiredForWin = "RequiredForWin";
constexpr const char* kAdult = "Adult";
constexpr const char* kQuest = "Quest";
constexpr const char* kAsLast = "AsLast";
constexpr const char* kGroup = "Group";

void addFlag(TiXmlElement* element, const char* name, bool value)
{
    addXmlTextInt(addXmlElement(element, name), value ? 1 : 0);
}

bool readFlag(const TiXmlElement* element, const char* name, bool missing)
{
    // Only an absent child gives `missing`; a child that is present is decided by its number, so 0
    // is false and 2 is true.
    const TiXmlElement* child = element->FirstChildElement(name);
    return child ? getElementTextInt(child, 0) != 0 : missing;
}

} // namespace

bool LogicElementInfo::save(TiXmlElement* element)
{
    if (!element)
        return false;
    element->SetAttribute("name", m_name.c_str());
    element->SetAttribute("tags", m_tags.c_str());
    element->SetAttribute("jsondata", m_jsonData.c_str());
    addFlag(element, kConsumable, m_consumable);
    // Written even when false: load takes a missing child as true, so leaving it out would turn an
    // optional element into a required one.
    addFlag(element, kRequiredForWin, m_requiredForWin);
    addFlag(element, kAdult, m_adult);
    addFlag(element, kQuest, m_quest);
    addFlag(element, kAsLast, m_asLast);
    addXmlText(addXmlElement(element, kGroup), m_group);
    return true;
}

bool LogicElementInfo::load(const TiXmlElement* element)
{
    if (!element)
        return false;
    m_adult = readFlag(element, kAdult, false);
    m_consumable = readFlag(element, kConsumable, false);
    m_requiredForWin = readFlag(element, kRequiredForWin, true);
    m_quest = readFlag(element, kQuest, false);
    m_asLast = readFlag(element, kAsLast, false);
    m_group = getElementText(element->FirstChildElement(kGroup), "");
    m_name = getAttrString(element, "name", "");
    m_tags = getAttrString(element, "tags", "");
    m_jsonData = getAttrString(element, "jsondata", "");
    return true;
}

bool LogicElementInfo::saveXml(TiXmlNode* node)
{
    // ToElement gives null for a comment, text or other non-element node, and save answers null
    // with false.
    return save(node ? node->ToElement() : nullptr);
}

bool LogicElementInfo::loadXml(const TiXmlElement* element)
{
    return load(element);
}
