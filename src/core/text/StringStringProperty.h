#pragma once

#include "core/app/ISerializable.h"
#include "core/text/PropertyContainer.h"

#include <string>

// The free string properties of widgets, screens, games and the application, saved
// as a "Properties" element with one "Property" child (attribute "key", value as
// text) per key.
class StringStringProperty : public PropertyContainer<std::string, std::string>, public ISerializable {
public:
    // Appends the Properties element as the node's last child.
    bool saveXml(TiXmlNode* node) override;
    // Replaces the properties with those of every Properties child of the element;
    // false when it has none.
    bool loadXml(const TiXmlElement* element) override;
};
