/*
 * Turns resource names into data paths, messages into log lines, and clock and random readings
 * into plain numbers. The log functions compare the level with a shared threshold, then format,
 * escape the message and hand one finished line to a single write. Threshold, data-path switch and
 * start time are atomics; the data root is a plain string that has to be set before other threads
 * read it.
 */
#include "core/text/OfUtils.h"

#include "core/text/NumberReader.h"

#include "core/time/Clock.h"
#include "core/time/Random.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <unistd.h>

namespace {

// Set on the main thread before other threads start; only read afterwards.
std::string& dataRoot()
{
    static std::string root = "data/";
    return root;
}

std::atomic<bool> g_dataPathEnabled{true};
std::atomic<std::int64_t> g_startMillis{Clock::nowMillis()};

std::atomic<int> g_logThreshold{OF_WARNING};

const char* levelName(int level)
{
    switch (level) {
    case OF_VERBOSE:
        return "OF_VERBOSE";
    case OF_NOTICE:
        return "OF_NOTICE";
    case OF_WARNING:
        return "OF_WARNING";
    case OF_ERROR:
        return "OF_ERROR";
    case OF_FATAL_ERROR:
        return "OF_FATAL_ERROR";
    default:
        return "";
    }
}

// Formats in two passes: the first measures on a copy, because a va_list can be walked only once,
// and the second writes into a buffer of that size plus the terminating null. A null format, an
// empty result and a formatting error all give the empty string.
std::string vformatStandard(const char* format, va_list args)
{
    if (!format)
        return {};
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return {};
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::tm localTimeOf(std::int64_t seconds)
{
    std::tm result{};
    const std::time_t t = static_cast<std::time_t>(seconds);
    localtime_r(&t, &result);
    return result;
}

std::string timeStamp()
{
    const std::int64_t millis = Clock::nowMillis();
    // Rounds down, so that the milliseconds left over stay within 0 to 999 before the epoch too:
    // -1 gives second -1 and 999 ms, where plain division would give second 0 and -1 ms.
    const std::int64_t seconds = millis >= 0 ? millis / 1000 : (millis - 999) / 1000;
    const std::tm tm = localTimeOf(seconds);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03ld", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long>(millis - seconds * 1000));
    return buffer;
}

// One write per line keeps lines of different threads whole.
void writeLine(const std::string& line, bool flush)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    if (flush)
        std::fflush(stdout);
}

void logStamped(int level, const std::string& message)
{
    // The line feed is added after escaping, which would otherwise turn the line's end into a
    // visible "\n". The flush gets the line out of the stdio buffer even if the process dies right
    // after.
    writeLine(timeStamp() + ": " + levelName(level) + ": " + escapeForLog(message) + "\n", true);
}

void logPlain(int level, const std::string& message)
{
    writeLine(std::string(levelName(level)) + ": " + escapeForLog(message) + "\n", false);
}

// The length of the well-formed UTF-8 sequence at text[at] of two or more bytes, or 0.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // Tested before the following bytes are read, so a sequence cut off by the end of the text
    // counts as malformed.
    if (at + length > text.size())
        return 0;
    // Only the second byte has a range that depends on the lead: ED A0 80 fails here because A0 is
    // above 9F, while E2 82 AC passes and gives 3.
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    }
    return length;
}

// Draws r / 2^31 in [0, 1); computed in double and kept below 1 after rounding to float.
float unitRandom()
{
    const double r = static_cast<double>(Random::next()) / 2147483648.0;
    // A quotient such as (2^31 - 1) / 2^31 needs more than float's 24 bits and rounds up to 1.0f;
    // the next line replaces that with the float just below 1.
    const float f = static_cast<float>(r);
    return f < 1.0f ? f : std::nextafter(1.0f, 0.0f);
}

} // namespace

// Paths ---------------------------------------------------------------------------

std::string ofToDataPath(const std::string& path, bool /*makeAbsolute*/)
{
    // The marker goes first, even with the data path off. With root "data/", "{loc}/a.png" becomes
    // "a.png" and then "data/a.png"; a bare "{loc}" becomes empty and gives the root.
    std::string result = path;
    if (result.size() >= 5) {
        const std::size_t pos = result.find("{loc}");
        if (pos != std::string::npos)
            result.erase(pos, std::min<std::size_t>(6, result.size() - pos));
    }
    if (!g_dataPathEnabled.load())
        return result;
    const std::string& root = dataRoot();
    if (result.empty())
        return root;
    // Absolute paths, names with a colon in second place and names already under the root stay as
    // they are, so converting a path twice adds the prefix once.
    if (result[0] == '/' || (result.size() >= 2 && result[1] == ':') || result.starts_with(root))
        return result;
    return root + result;
}

void ofSetDataPathRoot(const std::string& root)
{
    // Stored as given and later joined without a separator, so the root has to end in a slash:
    // "res" and "a.png" would give "resa.png".
    dataRoot() = root;
}

void ofDisableDataPath()
{
    g_dataPathEnabled = false;
}

// Log ------------------------------------------------------------------------------

std::string escapeForLog(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    const auto hexByte = [&out](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(text, i);
            // U+0080 to U+009F are the C1 controls (CSI among them).
            const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
            // Only this byte is replaced and the scan resumes at the next, so a good character
            // after a broken lead survives: E2 41 gives "\xe2A". A C1 pair takes two rounds, since
            // its second byte cannot start a sequence: C2 9B gives "\xc2\x9b".
            if (length == 0 || c1) {
                hexByte(c);
                ++i;
                continue;
            }
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        // Doubled so that a backslash in the text can be told from one that starts an escape.
        case '\\':
            out += "\\\\";
            break;
        default:
            if (c < 0x20 || c == 0x7F)
                hexByte(c);
            else
                out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

void ofSetLogLevel(int level)
{
    g_logThreshold.store(level, std::memory_order_relaxed);
}

// A string literal picks this overload over the std::string one, so a percent sign in it starts a
// conversion. Text that is not a format goes to the other overload as a std::string.
void ofLog(int level, const char* format, ...)
{
    if (level < g_logThreshold.load(std::memory_order_relaxed))
        return;
    va_list args;
    va_start(args, format);
    std::string message = vformatStandard(format, args);
    va_end(args);
    logStamped(level, message);
}

void ofLog(int level, const std::string& message)
{
    if (level < g_logThreshold.load(std::memory_order_relaxed))
        return;
    logStamped(level, message);
}

namespace {

void logPlainV(int level, const char* format, va_list args)
{
    if (level < g_logThreshold.load(std::memory_order_relaxed))
        return;
    logPlain(level, vformatStandard(format, args));
}

} // namespace

void ofLog(const char* /*module*/, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logPlainV(level, format, args);
    va_end(args);
}

void ofLogPlain(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logPlainV(level, format, args);
    va_end(args);
}

// Text and numbers ---------------------------------------------------------------

std::string ofToString(int value)
{
    return std::to_string(value);
}
std::string ofToString(unsigned value)
{
    return std::to_string(value);
}
std::string ofToString(long value)
{
    return std::to_string(value);
}
std::string ofToString(unsigned long value)
{
    return std::to_string(value);
}
std::string ofToString(long long value)
{
    return std::to_string(value);
}
std::string ofToString(unsigned long long value)
{
    return std::to_string(value);
}

// The clamp also settles negative precisions: -1 becomes 0, so 2.7 prints as "3", where printf
// would take a negative precision as absent and print six digits.
std::string ofToString(double value, int precision)
{
    precision = std::clamp(precision, 0, 100);
    const int length = std::snprintf(nullptr, 0, "%.*f", precision, value);
    if (length <= 0)
        return {};
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%.*f", precision, value);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

int ofToInt(const std::string& text, int defaultValue, const NumberSource& source)
{
    return readNumberOr<int>(text, defaultValue, source);
}

float ofToFloat(const std::string& text, float defaultValue, const NumberSource& source)
{
    return readNumberOr<float>(text, defaultValue, source);
}

// Each character of the delimiters separates on its own: "a,;b" with ",;" gives "a" and "b". Empty
// delimiters give the whole text as one piece; an empty text, or one made of delimiters, gives no
// pieces.
std::vector<std::string> ofSplitString(const std::string& text, const std::string& delimiters)
{
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = delimiters.empty() ? pos : text.find_first_not_of(delimiters, pos);
        if (start == std::string::npos)
            break;
        const std::size_t stop = delimiters.empty() ? std::string::npos : text.find_first_of(delimiters, start);
        if (stop == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, stop - start));
        pos = stop;
    }
    return pieces;
}

// Time ------------------------------------------------------------------------------

std::int64_t ofGetSystemTime()
{
    return Clock::nowMillis();
}

float ofGetElapsedTimef()
{
    // The narrowing to float comes last, on the small difference, because a float holds too few
    // digits for milliseconds since the epoch.
    return static_cast<float>(static_cast<double>(Clock::nowMillis() - g_startMillis.load()) / 1000.0);
}

void ofResetElapsedTimeCounter()
{
    g_startMillis = Clock::nowMillis();
}

// Reads the clock anew, as the minute and hour functions do, so fields from separate calls may
// belong to different moments: around 10:59:59 a caller can get hour 10 and then minute 0.
int ofGetSeconds()
{
    return localTimeOf(Clock::nowSeconds()).tm_sec;
}
int ofGetMinutes()
{
    return localTimeOf(Clock::nowSeconds()).tm_min;
}
int ofGetHours()
{
    return localTimeOf(Clock::nowSeconds()).tm_hour;
}
int localTimeHour()
{
    return ofGetHours();
}
int localTimeMinute()
{
    return ofGetMinutes();
}
int localTimeSecond()
{
    return ofGetSeconds();
}

void ofSleepMillis(int millis)
{
    if (millis > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(millis));
}

// Random numbers and arithmetic -------------------------------------------------------

void ofSeedRandom()
{
    const std::int64_t millis = Clock::nowMillis();
    const auto seconds = static_cast<std::uint32_t>(millis / 1000);
    const auto micros = static_cast<std::uint32_t>((millis % 1000) * 1000);
    Random::seed((seconds ^ micros) ^ static_cast<std::uint32_t>(getpid()));
}

// Equal bounds return before the draw, so such a call does not advance the random sequence.
// Otherwise the bounds are sorted and the draw scaled: ofRandom(5, 2) with r = 0.5 gives 2 + 3 *
// 0.5 = 3.5.
float ofRandom(float x, float y)
{
    if (x == y)
        return x;
    const float lo = std::min(x, y);
    const float hi = std::max(x, y);
    const double r = static_cast<double>(Random::next()) / 2147483648.0;
    const float value = static_cast<float>(lo + (static_cast<double>(hi) - lo) * r);
    // Rounding to float may land on the upper bound, which the range excludes.
    return value < hi ? value : std::nextafter(hi, lo);
}

float ofRandomf()
{
    return unitRandom() * 2.0f - 1.0f;
}

float ofRandomuf()
{
    return unitRandom();
}

// With lo above hi, a value below lo still gives lo, as that test comes first. NaN fails both
// comparisons and comes back as NaN.
float ofClamp(float value, float lo, float hi)
{
    return value < lo ? lo : std::min(value, hi);
}

float ofDist(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

float ofSign(float value)
{
    if (value > 0.0f)
        return 1.0f;
    if (value < 0.0f)
        return -1.0f;
    return 0.0f;
}

float ofRadToDeg(float radians)
{
    return radians * 57.29578f;
}

float ofDegToRad(float degrees)
{
    return degrees * 0.017453292f;
}

// t is not limited to 0 to 1: ofLerp(0, 10, 1.5) gives 15.
float ofLerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// From 350 to 10 the difference is -340, which one step turns into 20, so t = 0.5 gives 360. A
// difference of exactly 180 or -180 is kept, and its sign sets the direction.
float ofLerpDegrees(float a, float b, float t)
{
    float d = b - a;
    // Stepping by 360 alone never ends for huge differences, where a float step is lost.
    if (std::fabs(d) > 720.0f)
        d = std::fmod(d, 360.0f);
    while (d > 180.0f)
        d -= 360.0f;
    while (d < -180.0f)
        d += 360.0f;
    return a + d * t;
}

// Doubles p until it reaches n: 5 gives 8, 8 stays 8, and zero or less gives 1. Above 1 << 30 the
// result is held at that value, since the next doubling does not fit in an int.
int ofNextPow2(int n)
{
    constexpr int kLargest = 1 << 30;
    if (n > kLargest)
        return kLargest;
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}
