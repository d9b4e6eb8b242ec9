#pragma once

// The frame's small utility layer: resource paths, the log, time, random numbers,
// arithmetic, number/text conversions and formatting. Free functions; none touches GL,
// so every thread may call them.

#include "core/geom/ofPoint.h"

#include <cstdarg>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct NumberSource;

#if defined(__GNUC__) || defined(__clang__)
#define VY_PRINTF_FORMAT(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
#else
#define VY_PRINTF_FORMAT(fmtIndex, firstArg)
#endif

enum ofLogLevel : int {
    OF_VERBOSE = 0,
    OF_NOTICE = 1,
    OF_WARNING = 2,
    OF_ERROR = 3,
    OF_FATAL_ERROR = 4,
};

// Paths --------------------------------------------------------------------

// Drops the first "{loc}" with the character after it, then (while the data path is on)
// puts the data root in front of relative paths. The file system is not consulted.
// The make-absolute flag changes nothing; it is kept for callers that pass it.
std::string ofToDataPath(const std::string& path, bool makeAbsolute = false);
void ofSetDataPathRoot(const std::string& root);
// Switches the data-root prefix off for the rest of the run.
void ofDisableDataPath();

// Log ----------------------------------------------------------------------

// Lines below this level are dropped; OF_WARNING unless set.
void ofSetLogLevel(int level);
// One time-stamped line on standard output, flushed; levels below the log level are dropped.
void ofLog(int level, const char* format, ...) VY_PRINTF_FORMAT(2, 3);
void ofLog(int level, const std::string& message);
// The module form: the level prefix ("OF_ERROR: ") and the message, no time stamp.
// The module name is not written.
void ofLog(const char* module, int level, const char* format, ...) VY_PRINTF_FORMAT(3, 4);
// The level prefix and the message, no time stamp, not flushed.
void ofLogPlain(int level, const char* format, ...) VY_PRINTF_FORMAT(2, 3);
// Every message passes through this before it is written, so that text from outside
// (archive entry names, file contents, server answers) cannot break a log line or drive
// the terminal: control bytes (C0, DEL, the UTF-8 forms of C1) and bytes that are not
// UTF-8 become "\xNN", line feed, carriage return and tab "\n", "\r", "\t", and a
// backslash "\\". Well-formed UTF-8 text passes unchanged.
std::string escapeForLog(std::string_view text);

// Text and numbers -----------------------------------------------------------

std::string ofToString(int value);
std::string ofToString(unsigned value);
std::string ofToString(long value);
std::string ofToString(unsigned long value);
std::string ofToString(long long value);
std::string ofToString(unsigned long long value);
// Fixed notation with exactly `precision` digits after the point.
std::string ofToString(double value, int precision);

// Through the strict reader (NumberReader.h): a text that is not wholly one number (in int
// range, finite) is logged with the source and gives the default.
int ofToInt(const std::string& text, int defaultValue, const NumberSource& source);
float ofToFloat(const std::string& text, float defaultValue, const NumberSource& source);

// Pieces between runs of delimiter characters; no empty pieces, no trimming.
std::vector<std::string> ofSplitString(const std::string& text, const std::string& delimiters);

// printf-style formatting with the frame's own formatter: d i u o x X c s p %, the long
// forms D O U, flags - + blank # 0 ('), width and precision as digits or *, and the length
// modifiers hh h l ll z j t L. Floating-point conversions (f e g a) are not printed: the
// letter alone is written, though the argument is still taken (as is n's, which is never
// written through); any other letter is written alone and takes no argument. A null format
// gives the empty text. For formats written in code only;
// a format that comes from data goes through ofFormatStringChecked.
std::string ofFormatString(const char* format, ...) VY_PRINTF_FORMAT(1, 2);
// The same over an argument list; the result holds at most 9998 characters.
std::string ofFormatStringV(const char* format, va_list args);

// One argument of a checked format: an integer, a text or a pointer.
class ofFormatArg {
public:
    enum class Kind { Signed, Unsigned, Text, Pointer };

    template <typename T>
    requires std::is_integral_v<T> ofFormatArg(T value)
    {
        if constexpr (std::is_signed_v<T>) {
            m_kind = Kind::Signed;
            m_signed = static_cast<long long>(value);
        } else {
            m_kind = Kind::Unsigned;
            m_unsigned = static_cast<unsigned long long>(value);
        }
    }
    ofFormatArg(const char* text)
        : m_kind(Kind::Text), m_text(text ? std::string_view(text) : std::string_view()), m_isNull(text == nullptr)
    {
    }
    ofFormatArg(const std::string& text) : m_kind(Kind::Text), m_text(text) { }
    ofFormatArg(std::string_view text) : m_kind(Kind::Text), m_text(text) { }
    ofFormatArg(const void* pointer) : m_kind(Kind::Pointer), m_pointer(pointer) { }

    Kind kind() const { return m_kind; }
    long long asSigned() const { return m_kind == Kind::Signed ? m_signed : static_cast<long long>(m_unsigned); }
    unsigned long long asUnsigned() const
    {
        return m_kind == Kind::Signed ? static_cast<unsigned long long>(m_signed) : m_unsigned;
    }
    std::string_view text() const { return m_text; }
    bool isNullText() const { return m_isNull; }
    const void* pointer() const { return m_pointer; }

private:
    Kind m_kind = Kind::Signed;
    long long m_signed = 0;
    unsigned long long m_unsigned = 0;
    std::string_view m_text;
    bool m_isNull = false;
    const void* m_pointer = nullptr;
};

// The frame formatter over a bounded, typed argument list: safe for formats that come
// from data (translations, XML). A conversion with no argument left, or whose argument
// has the wrong kind (a text for %d, a number for %s), is written as it stands in the
// format and takes nothing; integers of any kind fit d i u o x X c, and pointers fit p.
// Such a format is logged once as an error; arguments left over are allowed.
std::string ofFormatStringArgs(const char* format, std::span<const ofFormatArg> args);

template <typename... Args> std::string ofFormatStringChecked(const char* format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return ofFormatStringArgs(format, {});
    } else {
        const ofFormatArg list[] = {ofFormatArg(args)...};
        return ofFormatStringArgs(format, list);
    }
}

// Time ---------------------------------------------------------------------------

// Milliseconds since the epoch.
std::int64_t ofGetSystemTime();
// Seconds since application start (or the last reset).
float ofGetElapsedTimef();
void ofResetElapsedTimeCounter();
// Fields of the local time.
int ofGetSeconds();
int ofGetMinutes();
int ofGetHours();
// The same fields under the names the application core uses.
int localTimeHour();
int localTimeMinute();
int localTimeSecond();
void ofSleepMillis(int millis);

// Random numbers and arithmetic ------------------------------------------------------

// Seeds the random source with (seconds ^ microseconds of now) ^ process id.
void ofSeedRandom();
// [min, max) whichever bound comes first; x when x == y.
float ofRandom(float x, float y);
// [-1, 1)
float ofRandomf();
// [0, 1)
float ofRandomuf();

float ofClamp(float value, float lo, float hi);
float ofDist(float x1, float y1, float x2, float y2);
float ofSign(float value);
float ofRadToDeg(float radians);
float ofDegToRad(float degrees);
float ofLerp(float a, float b, float t);
// Interpolates along the shorter way round; the result is not normalised.
float ofLerpDegrees(float a, float b, float t);
// Smallest power of two, from 1 up, not below n.
int ofNextPow2(int n);
