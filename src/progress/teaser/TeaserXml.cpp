/*
 * Reads one numeric attribute and answers a missing or unreadable one with the caller's default,
 * so callers need no check for a null element.
 */
#include "progress/teaser/TeaserXml.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"

#include <optional>
#include <tinyxml.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

float readScriptNumber(const TiXmlElement* element, const char* name, float fallback, const std::string& file)
{
    const char* text = element != nullptr ? element->Attribute(name) : nullptr;
    if (text == nullptr)
        return fallback;
    const std::optional<float> value = readNumber<float>(text);
    // Tests whether a number was read, not its value, so a text of "0" gives 0 and not the
    // default.
    if (!value) {
        ofLog(OF_ERROR, "%s: <%s> attribute %s=\"%s\" is not a number; %g is kept", file.c_str(),
              element->Value() != nullptr ? element->Value() : "", name, escapeForLog(text).c_str(),
              static_cast<double>(fallback));
        return fallback;
    }
    return *value;
}
