#include "core/text/StringStringProperty.h"

#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>

namespace {

// A value as it reads back from the plain text it is written as: TinyXML writes spaces bare
// (every other control character as a reference) and its reader drops them at the ends and
// folds runs into one. Spaces that came from references or CDATA are folded the same way, so
// that a loaded store always writes and reloads to itself. A value of white space alone
// (line breaks from references, say) is a text the reader drops whole: it reads as empty.
std::string asWritten(const std::string& value)
{
    const bool blank = std::all_of(value.begin(), value.end(),
                                   [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    if (blank)
        return {};
    std::string folded;
    folded.reserve(value.size());
    bool space = false;
    for (const char c : value) {
        if (c == ' ') {
            space = true;
            continue;
        }
        if (space && !folded.empty())
            folded += ' ';
        space = false;
        folded += c;
    }
    return folded;
}

} // namespace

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
            const std::string value = getElementText(property, "");
            // TinyXML reads a UTF-8 lead byte together with the bytes after it, whatever they
            // are: a stray one would swallow different bytes once the text is written again.
            if (!isValidUtf8(key) || !isValidUtf8(value)) {
                ofLog(OF_ERROR, "%s: property \"%s\" is not UTF-8 text; it is left out.", xmlFileName(property).c_str(),
                      isValidUtf8(key) ? key.c_str() : "(not UTF-8)");
                continue;
            }
            properties()[key] = asWritten(value);
        }
    }
    return found;
}
