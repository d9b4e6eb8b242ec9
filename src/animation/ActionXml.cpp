/*
 * Reads typed attributes of action elements and words the messages about bad ones. A missing
 * attribute quietly gives the caller's default. An unreadable one also gives the default, but goes
 * through fail(), which logs it and clears m_ok. A load() method can thus read all its attributes
 * in a row and check ok() once at the end; createAction() then drops the action if load() returns
 * false.
 */
#include "animation/ActionXml.h"

#include "core/text/NumberReader.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"

#include <tinyxml.h>

#include <optional>
#include <vector>

namespace {

// For "  ff00 " first is 2 and last is 5, so 4 characters are kept: "ff00". Text of blanks alone
// gives an empty string.
std::string stripBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

// "nan" and "inf" are refused: a widget went to (nan, nan), a delay of nan never ended.
bool parseWholeFloat(const std::string& text, float& value)
{
    // On failure value is not written, so a caller's preset stays in place.
    const std::optional<float> parsed = readNumber<float>(text);
    if (parsed)
        value = *parsed;
    return parsed.has_value();
}

bool parseWholeInt(const std::string& text, int& value)
{
    const std::optional<int> parsed = readNumber<int>(text);
    if (parsed)
        value = *parsed;
    return parsed.has_value();
}

std::string xmlFileOf(const TiXmlElement* element)
{
    if (!element)
        return {};
    const TiXmlDocument* document = element->GetDocument();
    // Both pointers are tested because an element may belong to no document, and building a
    // std::string from a null pointer is undefined.
    return document && document->Value() ? std::string(document->Value()) : std::string();
}

std::string actionOwner(const TiXmlElement* element)
{
    if (!element)
        return "no element";
    const char* name = element->Attribute("name");
    std::string text = std::string("action '") + (element->Value() ? element->Value() : "") + "'";
    if (name && *name)
        text += " (name '" + std::string(name) + "')";
    text += " at line " + std::to_string(element->Row());
    return text;
}

std::string actionContext(const TiXmlElement* element)
{
    return "file '" + xmlFileOf(element) + "', " + actionOwner(element);
}

bool ActionAttrReader::has(const char* name) const
{
    return m_element && m_element->Attribute(name) != nullptr;
}

std::string ActionAttrReader::getString(const char* name, const std::string& defaultValue) const
{
    const char* text = m_element ? m_element->Attribute(name) : nullptr;
    return text ? std::string(text) : defaultValue;
}

// m_ok is only ever cleared here, so a later attribute that reads well does not hide an earlier
// failure.
void ActionAttrReader::fail(const std::string& attribute, const std::string& text)
{
    m_ok = false;
    // Keeps the log entry short and on one line: a value of 70 characters is cut to 64 plus "...",
    // and control characters such as line breaks become "?". The cast matters where char is
    // signed, since bytes from 0x80 up would otherwise compare as negative and be replaced too.
    std::string value = text.size() > 64 ? text.substr(0, 64) + "..." : text;
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    ofLog(OF_ERROR, "%s: attribute '%s' has the unreadable value '%s'; the action is dropped",
          actionContext(m_element).c_str(), attribute.c_str(), value.c_str());
}

float ActionAttrReader::getFloat(const char* name, float defaultValue)
{
    const char* text = m_element ? m_element->Attribute(name) : nullptr;
    if (!text)
        return defaultValue;
    float value = defaultValue;
    if (!parseWholeFloat(text, value)) {
        fail(name, text);
        return defaultValue;
    }
    return value;
}

// A single piece "2" gives exactly 2, while the pieces "2" and "5" give a random number between
// them. The draw happens once per call, so an action that stores the result keeps it through its
// repeats.
float ActionAttrReader::getFloatOrRandom(const char* name, float defaultValue)
{
    const char* text = m_element ? m_element->Attribute(name) : nullptr;
    if (!text)
        return defaultValue;
    std::vector<std::string> pieces;
    splitString(pieces, text, " ,", true);
    std::vector<float> numbers;
    // Each piece must be readable, even those after the second, which are otherwise ignored.
    for (const std::string& piece : pieces) {
        float v = 0.0f;
        if (!parseWholeFloat(piece, v)) {
            fail(name, text);
            return defaultValue;
        }
        numbers.push_back(v);
    }
    if (numbers.empty()) {
        fail(name, text);
        return defaultValue;
    }
    if (numbers.size() == 1)
        return numbers[0];
    return ofRandom(numbers[0], numbers[1]);
}

int ActionAttrReader::getInt(const char* name, int defaultValue)
{
    const char* text = m_element ? m_element->Attribute(name) : nullptr;
    if (!text)
        return defaultValue;
    int value = defaultValue;
    if (!parseWholeInt(text, value)) {
        fail(name, text);
        return defaultValue;
    }
    return value;
}

std::uint32_t ActionAttrReader::getHex(const char* name, std::uint32_t defaultValue)
{
    const char* text = m_element ? m_element->Attribute(name) : nullptr;
    if (!text)
        return defaultValue;
    bool ok = false;
    std::string stripped = stripBlanks(text);
    // For blank text ok stays false, so an attribute that is present but empty counts as
    // unreadable, not as 0.
    unsigned long value = stripped.empty() ? 0 : parseHex(stripped, ok);
    // The range test matters where unsigned long has 64 bits: "ff000000" passes as 4278190080, but
    // "1ffffffff" would lose its top digit in the cast below.
    if (!ok || value > 0xffffffffUL) {
        fail(name, text);
        return defaultValue;
    }
    return static_cast<std::uint32_t>(value);
}

// For "pos" this reads "pos_x" and "pos_y" independently, so an element may give just one of them
// and keep the default for the other.
ofPoint ActionAttrReader::getPointXY(const std::string& name, const ofPoint& defaultValue)
{
    ofPoint point = defaultValue;
    point.x = getFloat((name + "_x").c_str(), defaultValue.x);
    point.y = getFloat((name + "_y").c_str(), defaultValue.y);
    return point;
}
