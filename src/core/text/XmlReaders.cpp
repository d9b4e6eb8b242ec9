#include "core/text/XmlReaders.h"

#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"

#include <tinyxml.h>

#include <vector>

namespace {

// The attribute text, or null when the element, the name or the attribute is missing.
const char* attributeText(const TiXmlElement* element, const std::string& name)
{
    if (!element || name.empty())
        return nullptr;
    return element->Attribute(name.c_str());
}

std::vector<std::string> numberPieces(const char* text)
{
    std::vector<std::string> pieces;
    splitString(pieces, text, " ,", true);
    return pieces;
}

} // namespace

std::string getAttrString(const TiXmlElement* element, const std::string& name, const std::string& defaultValue)
{
    const char* text = attributeText(element, name);
    return text ? std::string(text) : defaultValue;
}

int getAttrInt(const TiXmlElement* element, const std::string& name, int defaultValue)
{
    const char* text = attributeText(element, name);
    return text ? ofToInt(text) : defaultValue;
}

std::uint32_t getAttrHex(const TiXmlElement* element, const std::string& name, std::uint32_t defaultValue)
{
    const char* text = attributeText(element, name);
    return text ? parseHexOr(text, defaultValue) : defaultValue;
}

bool getAttrBool(const TiXmlElement* element, const std::string& name, bool defaultValue)
{
    return getAttrInt(element, name, defaultValue ? 1 : 0) != 0;
}

float getAttrFloat(const TiXmlElement* element, const std::string& name, float defaultValue)
{
    const char* text = attributeText(element, name);
    return text ? ofToFloat(text) : defaultValue;
}

float getAttrFloatOrRandom(const TiXmlElement* element, const std::string& name, float defaultValue)
{
    const char* text = attributeText(element, name);
    if (!text)
        return defaultValue;
    const std::vector<std::string> pieces = numberPieces(text);
    if (pieces.size() >= 2)
        return ofRandom(ofToFloat(pieces[0]), ofToFloat(pieces[1]));
    if (pieces.size() == 1)
        return ofToFloat(pieces[0]);
    return defaultValue;
}

ofPoint getAttrPointXY(const TiXmlElement* element, const std::string& name, ofPoint& point)
{
    if (name.empty())
        return point;
    point.x = getAttrFloat(element, name + "_x", point.x);
    point.y = getAttrFloat(element, name + "_y", point.y);
    return point;
}

ofPoint getAttrPoint(const TiXmlElement* element, const std::string& name, ofPoint& point)
{
    const char* text = attributeText(element, name);
    if (!text)
        return point;
    const std::vector<std::string> pieces = numberPieces(text);
    if (!pieces.empty())
        point.x = ofToFloat(pieces[0]);
    if (pieces.size() >= 2)
        point.y = ofToFloat(pieces[1]);
    return point;
}

std::string getElementText(const TiXmlElement* element, const std::string& defaultValue)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? std::string(text) : defaultValue;
}

int getElementTextInt(const TiXmlElement* element, int defaultValue)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? ofToInt(text) : defaultValue;
}

bool getElementTextBool(const TiXmlElement* element, bool defaultValue)
{
    return getElementTextInt(element, defaultValue ? 1 : 0) != 0;
}

float getElementTextFloat(const TiXmlElement* element, float defaultValue)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? ofToFloat(text) : defaultValue;
}

TiXmlNode* addXmlText(TiXmlNode* node, const std::string& text)
{
    if (!node)
        return nullptr;
    if (!text.empty())
        node->LinkEndChild(new TiXmlText(text.c_str()));
    return node;
}

TiXmlNode* addXmlTextInt(TiXmlNode* node, int value)
{
    return addXmlText(node, ofToString(value));
}

TiXmlElement* addXmlElement(TiXmlNode* node, const std::string& name)
{
    if (!node || name.empty())
        return nullptr;
    auto* element = new TiXmlElement(name.c_str());
    node->LinkEndChild(element);
    return element;
}
