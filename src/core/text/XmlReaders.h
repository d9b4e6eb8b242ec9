#pragma once

// Typed readers of XML attributes and element texts with defaults, and the small writers
// of save files. Every reader gives the default for a null element, an empty name or a
// missing or empty attribute/text; numbers go through the strict reader (NumberReader.h):
// a text that is not wholly one number is logged with its file and gives the default.

#include "core/geom/ofPoint.h"
#include "core/text/XmlParse.h"

#include <tinyxml.h>

#include <cstdint>
#include <string>
#include <string_view>

// The file the element's document was read from (its value), or "XML text" when it has none;
// log lines of refused values name it.
std::string xmlFileName(const TiXmlElement* element);

std::string getAttrString(const TiXmlElement* element, const std::string& name, const std::string& defaultValue);
int getAttrInt(const TiXmlElement* element, const std::string& name, int defaultValue);
// The default also when the text is not wholly hexadecimal.
std::uint32_t getAttrHex(const TiXmlElement* element, const std::string& name, std::uint32_t defaultValue);
// Written as numbers: non-zero is true.
bool getAttrBool(const TiXmlElement* element, const std::string& name, bool defaultValue);
float getAttrFloat(const TiXmlElement* element, const std::string& name, float defaultValue);
// "a,b" or "a b" gives a random value in [min, max); one number gives it.
float getAttrFloatOrRandom(const TiXmlElement* element, const std::string& name, float defaultValue);
// x from name + "_x" and y from name + "_y", each defaulting to the point's own value.
ofPoint getAttrPointXY(const TiXmlElement* element, const std::string& name, ofPoint& point);
// One attribute "x y" or "x,y"; missing pieces leave the coordinate.
ofPoint getAttrPoint(const TiXmlElement* element, const std::string& name, ofPoint& point);

// The text of the element's first child when that child is a text node.
std::string getElementText(const TiXmlElement* element, const std::string& defaultValue);
int getElementTextInt(const TiXmlElement* element, int defaultValue);
bool getElementTextBool(const TiXmlElement* element, bool defaultValue);
float getElementTextFloat(const TiXmlElement* element, float defaultValue);

// Appends a text child (nothing for an empty text); returns the node, null for a null node.
TiXmlNode* addXmlText(TiXmlNode* node, const std::string& text);
TiXmlNode* addXmlTextInt(TiXmlNode* node, int value);
// Appends a new child element; null (and nothing added) for a null node or an empty name.
TiXmlElement* addXmlElement(TiXmlNode* node, const std::string& name);

// The element nesting TinyXML reaches when it parses the text: the deepest level of
// elements whose content it reads before it finishes or stops at an error. The parser
// recurses once per level, so files from outside are checked against a bound first
// (parseXml does it for every text; readers with a smaller bound check it themselves).
// The walk stops at the first level past `limit` and answers limit + 1: a deep text costs
// no more than that.
int xmlNestingDepth(std::string_view text, TiXmlEncoding encoding = TIXML_ENCODING_UTF8, int limit = kMaxXmlNesting);
