#include "progress/teaser/TeaserXml.h"

#include "core/text/OfUtils.h"

#include <tinyxml.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

float readScriptNumber(const TiXmlElement* element, const char* name, float fallback, const std::string& file)
{
    const char* text = element != nullptr ? element->Attribute(name) : nullptr;
    if (text == nullptr)
        return fallback;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == text || end == nullptr || *end != '\0' || errno == ERANGE || !std::isfinite(value)) {
        ofLog(OF_ERROR, "%s: <%s> attribute %s=\"%s\" is not a number; %g is kept", file.c_str(),
              element->Value() != nullptr ? element->Value() : "", name, escapeForLog(text).c_str(),
              static_cast<double>(fallback));
        return fallback;
    }
    return static_cast<float>(value);
}
