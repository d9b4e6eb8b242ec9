#pragma once

#include "core/geom/ofPoint.h"

#include <cstdint>
#include <string>

class TiXmlElement;

// The file an element was read from ("" for a document parsed from memory).
std::string xmlFileOf(const TiXmlElement* element);
// "action 'Tag' (name 'N') at line L": the action within its file.
std::string actionOwner(const TiXmlElement* element);
// "file 'F', action ...": the context of every message about an action.
std::string actionContext(const TiXmlElement* element);

// Strict readers of an action element's attributes. An absent attribute gives the
// default; a present one that does not read wholly as its kind is logged with the file,
// the action, the attribute and the text, gives the default and marks the reader failed,
// so that the loader drops the action.
class ActionAttrReader {
public:
    explicit ActionAttrReader(const TiXmlElement* element) : m_element(element) { }

    bool ok() const { return m_ok; }
    bool has(const char* name) const;

    std::string getString(const char* name, const std::string& defaultValue) const;
    float getFloat(const char* name, float defaultValue);
    // One number gives it; two numbers (blank or comma between) give a random value
    // between them, drawn now.
    float getFloatOrRandom(const char* name, float defaultValue);
    int getInt(const char* name, int defaultValue);
    // Hexadecimal 0xAARRGGBB, with or without "0x".
    std::uint32_t getHex(const char* name, std::uint32_t defaultValue);
    // x from name + "_x", y from name + "_y"; z from the default.
    ofPoint getPointXY(const std::string& name, const ofPoint& defaultValue);

    // Logs a value of the element that a caller found unreadable and marks the failure.
    void fail(const std::string& attribute, const std::string& text);

private:
    const TiXmlElement* m_element;
    bool m_ok = true;
};

// Whole-text number readers (readNumber): blanks around the number allowed, "nan" and "inf" refused.
bool parseWholeFloat(const std::string& text, float& value);
bool parseWholeInt(const std::string& text, int& value);
// Whether an action's mode text ("ft", "fxo", ...) holds the letter.
inline bool hasLetter(const std::string& mode, char letter)
{
    return mode.find(letter) != std::string::npos;
}
