#pragma once

#include <string>

class TiXmlElement;

// Numbers of the cutscene scripts and their widgets: a decimal attribute, or the default when
// it is absent; a text that is not wholly a number keeps the default and is logged with the
// file, attribute and text.
float readScriptNumber(const TiXmlElement* element, const char* name, float fallback, const std::string& file);
