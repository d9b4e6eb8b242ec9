#include "core/text/StringStringProperty.h"

#include "core/text/XmlReaders.h"

#include <tinyxml.h>

bool StringStringProperty::saveXml(TiXmlNode* node)
{
    TiXmlElement* list = addXmlElement(node, "Properties");
    if (!list)
        return false;
    for (const auto& [key, value] : properties()) {
        TiXmlElement* property = addXmlElement(list, "Property");
        property->SetAttribute("key", key);
        addXmlText(property, value);
    }
    return true;
}

bool StringStringProperty::loadXml(const TiXmlElement* element)
{
    clearProperties();
    if (!element)
        return false;
    bool found = false;
    for (const TiXmlElement* list = element->FirstChildElement("Properties"); list;
         list = list->NextSiblingElement("Properties")) {
        found = true;
        for (const TiXmlElement* property = list->FirstChildElement("Property"); property;
             property = property->NextSiblingElement("Property")) {
            const std::string key = getAttrString(property, "key", "");
            if (key.empty())
                continue;
            properties()[key] = getElementText(property, "");
        }
    }
    return found;
}
