/*
 * Breaks a text into lines by walking it character by character and looking back for a place to
 * break once the width is passed. wrapPlainText copies the text into a work buffer with one class
 * per byte, records its breaks in that buffer, and only then writes the output; two offset tables
 * carry the caller's positions from text to buffer to output. wrapText works around it: it takes
 * the colour tags out, has their offsets moved along, and puts the tags back.
 */
#include "render/font/TextLayout.h"

#include "core/text/OfUtils.h"
#include "render/font/ScalingFont.h"
#include "render/font/Utf8.h"

#include <cmath>
#include <string_view>

namespace {

// Far above any text of ours (a few thousand pixels), far below int's end.
constexpr long long kMaxTextHeight = 1 << 24;

enum class CharClass : unsigned char {
    Ordinary,
    Continuation, // a later byte of a multi-byte character
    Opportunity,  // blank or "_"
    Hard,         // newline
    Mark,         // "|" or the blank inserted after it
    Forced,       // an ordinary character a new line starts before
};

struct WorkBuffer {
    std::string bytes;
    std::vector<CharClass> classes;
    std::vector<bool> inserted; // the blank inserted after a "|"
};

std::string_view charAt(const WorkBuffer& b, std::size_t i)
{
    const int length = decodeUTF8(b.bytes.data() + i, b.bytes.data() + b.bytes.size()).length;
    return std::string_view(b.bytes).substr(i, static_cast<std::size_t>(length));
}

} // namespace

std::string wrapPlainText(const ScalingFont& font, const std::string& plain, int width, int lineHeight, int* widestLine,
                          int* height, std::vector<std::size_t>& positions)
{
    // This returns before the out parameters are set, so the caller's values stay as they were.
    if (width < 1)
        return plain;
    if (widestLine != nullptr)
        *widestLine = 0;
    if (height != nullptr)
        *height = 0;

    // Work buffer: one class per byte; every "|" gets a blank after it.
    WorkBuffer b;
    b.bytes.reserve(plain.size() * 2);
    std::vector<std::size_t> plainToBuffer(plain.size() + 1, 0);
    const char* begin = plain.data();
    const char* end = begin + plain.size();
    for (const char* p = begin; p < end;) {
        const int length = decodeUTF8(p, end).length;
        const std::size_t at = static_cast<std::size_t>(p - begin);
        for (int k = 0; k < length; ++k)
            plainToBuffer[at + k] = b.bytes.size() + k;
        const char c = *p;
        CharClass cls = CharClass::Ordinary;
        if (length == 1) {
            if (c == '\n')
                cls = CharClass::Hard;
            else if (c == ' ' || c == '_')
                cls = CharClass::Opportunity;
            else if (c == '|')
                cls = CharClass::Mark;
        }
        b.bytes.append(p, static_cast<std::size_t>(length));
        b.classes.push_back(cls);
        b.inserted.push_back(false);
        for (int k = 1; k < length; ++k) {
            b.classes.push_back(CharClass::Continuation);
            b.inserted.push_back(false);
        }
        // The blank is a place kept for a newline, so a break needs no insertion: "co|op" is held
        // as "co| op" and comes out as "co-", newline, "op" if the break is used, or as "coop" if
        // not.
        if (cls == CharClass::Mark) {
            b.bytes.push_back(' ');
            b.classes.push_back(CharClass::Mark);
            b.inserted.push_back(true);
        }
        p += length;
    }
    plainToBuffer[plain.size()] = b.bytes.size();
    for (std::size_t& position : positions)
        position = plainToBuffer[std::min(position, plain.size())];

    const std::size_t n = b.bytes.size();
    const std::size_t maxLines = plain.size();
    // An empty text skips the loop and still counts as one line.
    std::size_t lines = 1;
    std::size_t g = 0;
    while (g < n) {
        // Walk one line from g.
        float sum = 0;
        std::string_view previous;
        std::size_t i = g;
        std::size_t overflow = n;
        std::size_t next = n;
        while (i < n) {
            const CharClass cls = b.classes[i];
            const std::string_view ch = charAt(b, i);
            if (cls == CharClass::Hard) {
                next = i + 1;
                break;
            }
            if (cls != CharClass::Mark) {
                // Each advance is cut to whole units before it is added, so three of 7.8 count as
                // 21, not 23.4. A sum equal to the width still fits.
                sum += std::trunc(font.charWidth(ch, previous, false, false));
                previous = ch;
                if (sum > static_cast<float>(width)) {
                    overflow = i;
                    break;
                }
            }
            i += ch.size();
        }
        if (overflow == n) {
            // A newline that ends the text opens no further counted line.
            if (next >= n || lines >= maxLines)
                break;
            ++lines;
            g = next;
            continue;
        }
        // The length guard: no more lines than the text has bytes.
        if (lines >= maxLines)
            break;

        // Overflow: look back for a place to break; position 0 is never examined.
        bool found = false;
        // The search starts at the overflowing character itself, so a blank that is one too many
        // becomes the newline and need not fit.
        for (std::size_t j = overflow; j >= std::max<std::size_t>(g, 1); --j) {
            const CharClass cls = b.classes[j];
            if (cls == CharClass::Opportunity) {
                b.classes[j] = CharClass::Hard;
                b.bytes[j] = '\n';
                next = j + 1;
                found = true;
                break;
            }
            if (cls == CharClass::Hard)
                break;
            if (cls == CharClass::Mark && b.inserted[j]) {
                const std::size_t bar = j - 1;
                b.bytes[bar] = '-';
                // The line is measured with the hyphen in place, as the walk gave the mark no
                // width; if it is too wide, the "|" is put back and the search goes on to the
                // left.
                const float used =
                    font.rangeWidth(b.bytes.data() + g, b.bytes.data() + bar + 1, false, b.bytes.data() + n);
                if (std::trunc(used) <= static_cast<float>(width)) {
                    b.classes[j] = CharClass::Hard;
                    b.bytes[j] = '\n';
                    // As a Mark the hyphen would be dropped from the output.
                    b.classes[bar] = CharClass::Ordinary;
                    next = j + 1;
                    found = true;
                    break;
                }
                b.bytes[bar] = '|';
                if (bar == 0)
                    break;
                j = bar; // the loop steps on to bar - 1
                continue;
            }
            if (j == 0)
                break;
        }
        if (!found) {
            // The walk steps by whole characters, so this is a first byte and the newline cannot
            // split a sequence.
            b.classes[overflow] = CharClass::Forced;
            next = overflow;
        }
        g = next;
        ++lines;
    }

    // Output: unused marks dropped, a newline before every forced break.
    std::string out;
    out.reserve(n + lines);
    std::vector<std::size_t> bufferToOut(n + 1, 0);
    std::size_t lineStart = 0;
    float widest = 0;
    auto endLine = [&]() {
        if (widestLine != nullptr && out.size() > lineStart) {
            widest =
                std::max(widest, std::trunc(font.rangeWidth(out.data() + lineStart, out.data() + out.size(), true)));
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        const CharClass cls = b.classes[i];
        if (cls == CharClass::Forced) {
            endLine();
            out.push_back('\n');
            lineStart = out.size();
        }
        // Taken after a forced newline, so a tag before that character lands on the new line; a
        // dropped mark maps to the next byte written.
        bufferToOut[i] = out.size();
        if (cls == CharClass::Mark)
            continue;
        if (cls == CharClass::Hard) {
            endLine();
            out.push_back('\n');
            lineStart = out.size();
            continue;
        }
        out.push_back(b.bytes[i]);
    }
    bufferToOut[n] = out.size();
    endLine();
    for (std::size_t& position : positions)
        position = bufferToOut[std::min(position, n)];

    if (widestLine != nullptr)
        *widestLine = static_cast<int>(widest);
    if (height != nullptr) {
        const long long lh = lineHeight != 0 ? lineHeight : static_cast<long long>(font.getLineHeight());
        // lines × line height overflowed int for long texts with a large line height.
        const long long total = static_cast<long long>(lines) * lh;
        if (total > kMaxTextHeight || total < -kMaxTextHeight) {
            ofLog(OF_ERROR, "wrapped text of %zu lines %lld high passes the limit of %lld; the limit is used", lines,
                  lh, kMaxTextHeight);
            *height = static_cast<int>(total < 0 ? -kMaxTextHeight : kMaxTextHeight);
        } else {
            *height = static_cast<int>(total);
        }
    }
    return out;
}

std::string wrapText(const ScalingFont& font, const std::string& text, int width, int lineHeight, int* widestLine,
                     int* height)
{
    if (width < 1)
        return text;
    const bool reversed = isRightToLeftText(text);
    // Right-to-left text is reversed as a whole before the wrap and line by line after it, so the
    // first line takes the end of the stored text: "abc def" at a width for three letters becomes
    // "fed cba", then "fed" over "cba", then "def" over "abc".
    const std::string source = reversed ? reverseUtf8Characters(text, false) : text;

    std::vector<MarkupRun> runs;
    // The default colour given here does not reach the result: only closing runs hold it, and they
    // are written back as closing tags.
    const std::string plain = parseColorMarkup(source, 0xFFFFFFFF, runs);
    std::vector<std::size_t> positions;
    for (const MarkupRun& run : runs)
        positions.push_back(run.position);
    const std::string wrapped = wrapPlainText(font, plain, width, lineHeight, widestLine, height, positions);

    // Each run gets its own tag back; a run after the last character is not written.
    std::string result;
    result.reserve(wrapped.size() + runs.size() * 16);
    std::size_t next = 0;
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        // Runs come in text order and the moved positions keep it, so one index is enough; runs at
        // the same place are written in their order.
        for (; next < runs.size() && positions[next] <= i; ++next)
            result += runs[next].closing
                          ? std::string("{{/color}}")
                          : ofFormatString("{{color=%08lx}}", static_cast<unsigned long>(runs[next].color));
        result.push_back(wrapped[i]);
    }
    return reversed ? reverseUtf8Characters(result, true) : result;
}
