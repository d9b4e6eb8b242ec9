/*
 * Reads typed values out of TinyXML elements and appends text and elements to them. Attribute
 * readers fetch the raw text through attributeText, which answers null for whatever is missing;
 * decimal numbers then pass through strictNumber, which picks the default or hands the text to the
 * strict reader along with a place for the log. Booleans are built on the integer readers, and
 * points and random ranges split their text into pieces first. Nothing is cached between calls.
 */
#include "core/text/XmlReaders.h"

#include "core/text/NumberReader.h"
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

// A number through the strict reader; an empty text counts as absent, a refused one is
// logged with the document's file, the element and the attribute (or "text").
template <typename T> T strictNumber(const TiXmlElement* element, const char* text, const char* item, T defaultValue)
{
    // Null and empty end here without a log line, so only a text that is present and malformed is
    // reported.
    if (text == nullptr || *text == '\0')
        return defaultValue;
    // Element and item are joined for the log: attribute "speed" of <Enemy> is reported as "Enemy
    // speed".
    const std::string where = std::string(element->Value() != nullptr ? element->Value() : "") + " " + item;
    return readNumberOr<T>(text, defaultValue, {xmlFileName(element), where});
}

std::vector<std::string> numberPieces(const char* text)
{
    std::vector<std::string> pieces;
    splitString(pieces, text, " ,", true);
    return pieces;
}

} // namespace

std::string xmlFileName(const TiXmlElement* element)
{
    // A detached element has no document, and a document parsed from memory may have an empty
    // value; both lead to the fallback name.
    const TiXmlDocument* document = element != nullptr ? element->GetDocument() : nullptr;
    return document != nullptr && document->Value() != nullptr && *document->Value() != '\0' ? document->Value()
                                                                                             : "XML text";
}

std::string getAttrString(const TiXmlElement* element, const std::string& name, const std::string& defaultValue)
{
    const char* text = attributeText(element, name);
    return text ? std::string(text) : defaultValue;
}

int getAttrInt(const TiXmlElement* element, const std::string& name, int defaultValue)
{
    return strictNumber<int>(element, attributeText(element, name), name.c_str(), defaultValue);
}

// Only a missing attribute is answered here; an empty text goes on to parseHexOr, unlike in the
// decimal readers.
std::uint32_t getAttrHex(const TiXmlElement* element, const std::string& name, std::uint32_t defaultValue)
{
    const char* text = attributeText(element, name);
    if (text == nullptr)
        return defaultValue;
    const std::string where = std::string(element->Value() != nullptr ? element->Value() : "") + " " + name;
    return parseHexOr(text, defaultValue, {xmlFileName(element), where});
}

bool getAttrBool(const TiXmlElement* element, const std::string& name, bool defaultValue)
{
    // The default travels through the integer reader as 1 or 0, so "2" and "-1" read as true,
    // while a word such as "true" is refused as a number and gives the default.
    return getAttrInt(element, name, defaultValue ? 1 : 0) != 0;
}

float getAttrFloat(const TiXmlElement* element, const std::string& name, float defaultValue)
{
    return strictNumber<float>(element, attributeText(element, name), name.c_str(), defaultValue);
}

float getAttrFloatOrRandom(const TiXmlElement* element, const std::string& name, float defaultValue)
{
    const char* text = attributeText(element, name);
    if (!text)
        return defaultValue;
    const std::vector<std::string> pieces = numberPieces(text);
    // "2,5" draws between 2 and 5. Each piece falls back to the default on its own, so "2,x" with
    // default 1 calls ofRandom with 2 and 1. Pieces after the second are ignored.
    if (pieces.size() >= 2)
        return ofRandom(strictNumber<float>(element, pieces[0].c_str(), name.c_str(), defaultValue),
                        strictNumber<float>(element, pieces[1].c_str(), name.c_str(), defaultValue));
    if (pieces.size() == 1)
        return strictNumber<float>(element, pieces[0].c_str(), name.c_str(), defaultValue);
    return defaultValue;
}

// The point is both the default and the result: it is changed in place and a copy is returned.
ofPoint getAttrPointXY(const TiXmlElement* element, const std::string& name, ofPoint& point)
{
    // Without this check an empty name would look up the attributes "_x" and "_y".
    if (name.empty())
        return point;
    point.x = getAttrFloat(element, name + "_x", point.x);
    point.y = getAttrFloat(element, name + "_y", point.y);
    return point;
}

// Updates the caller's point in place, one coordinate at a time: "3 x" on the point (1, 2) logs
// the second piece and leaves (3, 2).
ofPoint getAttrPoint(const TiXmlElement* element, const std::string& name, ofPoint& point)
{
    const char* text = attributeText(element, name);
    if (!text)
        return point;
    const std::vector<std::string> pieces = numberPieces(text);
    if (!pieces.empty())
        point.x = strictNumber<float>(element, pieces[0].c_str(), name.c_str(), point.x);
    if (pieces.size() >= 2)
        point.y = strictNumber<float>(element, pieces[1].c_str(), name.c_str(), point.y);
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
    // The word "text" stands where attribute readers pass the attribute's name, so the log shows
    // that the element's content was refused.
    return strictNumber<int>(element, text, "text", defaultValue);
}

bool getElementTextBool(const TiXmlElement* element, bool defaultValue)
{
    return getElementTextInt(element, defaultValue ? 1 : 0) != 0;
}

float getElementTextFloat(const TiXmlElement* element, float defaultValue)
{
    const char* text = element ? element->GetText() : nullptr;
    return strictNumber<float>(element, text, "text", defaultValue);
}

// The new text node belongs to its parent, which frees it. The return value is the parent passed
// in, not the text node, so a null result means only that the node was null.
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

// The returned element is owned by the node: callers may fill it but must not delete it, and it
// goes when the node does.
TiXmlElement* addXmlElement(TiXmlNode* node, const std::string& name)
{
    if (!node || name.empty())
        return nullptr;
    auto* element = new TiXmlElement(name.c_str());
    node->LinkEndChild(element);
    return element;
}
