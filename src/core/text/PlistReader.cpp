/*
 * Looks up text in XML property lists held as resources. A lookup reads and parses its file anew
 * through one shared helper, which logs failures and returns the top dictionary, and then walks
 * key and value elements that stand side by side as siblings. The nodes belong to the caller's
 * document, which has to outlive them; results are copied into strings.
 */
#include "core/text/PlistReader.h"

#include "core/app/Application.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"

#include <tinyxml.h>

#include <cstring>
#include <vector>

namespace {

// Splits at every "."; a trailing "." adds no empty component.
std::vector<std::string> splitPath(const std::string& path)
{
    // Empty components before the end are kept: "a..b" gives "a", "" and "b".
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t dot = path.find('.', start);
        if (dot == std::string::npos) {
            parts.push_back(path.substr(start));
            break;
        }
        parts.push_back(path.substr(start, dot - start));
        start = dot + 1;
    }
    return parts;
}

std::string textOf(const TiXmlElement* element)
{
    // GetText gives null for an element that is empty or starts with a child element, such as a
    // filled nested dictionary.
    const char* text = element->GetText();
    return text ? text : "";
}

// The element right after the first "key" child whose text is `key`; null when none.
const TiXmlElement* valueOf(const TiXmlElement* dict, const std::string& key)
{
    // Only direct children are compared, so keys inside nested dictionaries cannot match.
    for (const TiXmlElement* child = dict->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Value(), "key") == 0 && textOf(child) == key)
            return child->NextSiblingElement();
    }
    return nullptr;
}

} // namespace

namespace {

// The top dictionary of the resource file; null (logged with `what`) when the file cannot be
// read or holds none.
const TiXmlElement* topDictionary(const std::string& file, const std::string& what, TiXmlDocument& document)
{
    // Resource names are relative to the resource folder; before an Application exists the
    // name is taken as a path.
    const Application* application = Application::instance();
    const std::string resolved = application ? application->resourcePath(file) : file;
    Device* device = Device::instance();
    std::string content;
    if (!device || !device->readResourceFile(resolved, content)) {
        ofLog(OF_ERROR, "PlistReader: cannot read \"%s\" for %s", resolved.c_str(), what.c_str());
        return nullptr;
    }
    parseXml(document, content, TIXML_DEFAULT_ENCODING);
    if (document.Error()) {
        ofLog(OF_ERROR, "PlistReader: \"%s\" is not valid XML (%s, row %d)", resolved.c_str(), document.ErrorDesc(),
              document.ErrorRow());
        return nullptr;
    }
    const TiXmlElement* root = document.RootElement();
    // The root's own name is not checked, but its first child element has to be the dictionary.
    const TiXmlElement* dict = root ? root->FirstChildElement() : nullptr;
    if (!dict || std::strcmp(dict->Value(), "dict") != 0) {
        ofLog(OF_ERROR, "PlistReader: \"%s\" holds no dictionary; %s is not found", resolved.c_str(), what.c_str());
        return nullptr;
    }
    return dict;
}

} // namespace

std::map<std::string, std::string> PlistReader::getDictionary(const std::string& file)
{
    std::map<std::string, std::string> values;
    TiXmlDocument document;
    const TiXmlElement* dict = topDictionary(file, "its dictionary", document);
    if (!dict)
        return values;
    for (const TiXmlElement* child = dict->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Value(), "key") != 0)
            continue;
        const TiXmlElement* value = child->NextSiblingElement();
        // A key at the end or directly before another key has no value and is skipped; the next
        // round treats that other key as an entry of its own.
        if (!value || std::strcmp(value->Value(), "key") == 0)
            continue;
        // For a repeated key emplace keeps the first entry. The value's element type is not
        // checked here, unlike in getValue.
        values.emplace(textOf(child), textOf(value));
    }
    return values;
}

std::string PlistReader::getValue(const std::string& file, const std::string& path)
{
    const std::vector<std::string> parts = splitPath(path);
    if (parts.empty())
        return "";
    TiXmlDocument document;
    const TiXmlElement* dict = topDictionary(file, "key \"" + path + "\"", document);
    if (!dict)
        return "";

    // Goes down one dictionary per component. For "a.b", "a" must hold a dict and "b" inside it a
    // string; a missing key, another type on the way or a last value such as an integer gives the
    // empty string without a log line.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const TiXmlElement* value = valueOf(dict, parts[i]);
        if (!value)
            return "";
        const bool last = i + 1 == parts.size();
        if (last)
            return std::strcmp(value->Value(), "string") == 0 ? textOf(value) : "";
        if (std::strcmp(value->Value(), "dict") != 0)
            return "";
        dict = value;
    }
    return "";
}
