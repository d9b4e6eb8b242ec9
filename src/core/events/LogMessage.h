#pragma once

#include "core/text/OfUtils.h"

#include <string>

// One module log line: the level prefix, then "hh:mm:ss.mmm: Class::method(): message".
// The message is cut to 4095 characters.
void logMessage(int level, const std::string& methodName, const char* format, ...) VY_PRINTF_FORMAT(3, 4);

// "virtual bool Manager::processEvent(Event *)" gives "Manager::processEvent()".
std::string methodNameFromSignature(const std::string& signature);
