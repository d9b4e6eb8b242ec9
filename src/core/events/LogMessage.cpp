/*
 * Formats log lines with the local time and the calling method's name, and cuts that name out of a
 * full function signature.
 */
#include "core/events/LogMessage.h"

#include "core/time/Clock.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

void logMessage(int level, const std::string& methodName, const char* format, ...)
{
    char message[4096];
    // A null format leaves the message empty, but the line is still written with its time and
    // method name.
    message[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        // Longer text is cut to 4095 characters and stays terminated.
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    const std::int64_t now = Clock::nowMillis();
    const std::time_t seconds = static_cast<std::time_t>(now / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The remainder of the division above: 1234567 gives 1234 seconds and 567 here.
    const unsigned long millis = static_cast<unsigned long>(now % 1000);
    ofLogPlain(level, "%02d:%02d:%02d.%03lu: %s: %s", local.tm_hour, local.tm_min, local.tm_sec, millis,
               methodName.c_str(), message);
}

std::string methodNameFromSignature(const std::string& signature)
{
    // Looking for the blank only before the first "::" keeps spaces among the parameters out of
    // it: "void Foo::bar(int a)" starts at 5, ends at 13 and gives "Foo::bar()".
    const std::size_t scope = signature.find("::");
    const std::string_view head = std::string_view(signature).substr(0, scope);
    const std::size_t blank = head.rfind(' ');
    const std::size_t start = blank == std::string_view::npos ? 0 : blank + 1;
    std::size_t end = signature.rfind('(');
    if (end == std::string::npos || end < start)
        end = signature.size();
    return signature.substr(start, end - start) + "()";
}
