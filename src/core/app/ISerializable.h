#pragma once

class TiXmlElement;
class TiXmlNode;

// Objects that save themselves into, and load themselves from, an XML element.
class ISerializable {
public:
    virtual ~ISerializable() = default;
    virtual bool saveXml(TiXmlNode* node) = 0;
    virtual bool loadXml(const TiXmlElement* element) = 0;
};
