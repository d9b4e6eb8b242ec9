/*
 * Takes the double-brace tags out of a text and records each recognised one as a run at its place
 * in the text that remains; it also reverses UTF-8 text by whole characters and tests for
 * right-to-left text. The two public parsers share one scanner and differ only in whether picture
 * tags leave a run. The one shared state is the image manager pointer, which is handed out but not
 * owned.
 */
#include "render/font/TextLayout.h"

#include "core/localization/Localization.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "render/font/Utf8.h"

namespace {

ImageManager* g_imageManager = nullptr;

std::string parseMarkup(const std::string& text, std::uint32_t defaultColor, std::vector<MarkupRun>& runs, bool images)
{
    runs.clear();
    std::string out = text;
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = out.find("{{", from);
        if (open == std::string::npos)
            break;
        const std::size_t close = out.find("}}", open + 2);
        if (close == std::string::npos)
            break;
        const std::string tag = out.substr(open + 2, close - open - 2);
        out.erase(open, close + 2 - open);
        // The part before the cut is already scanned, so the offset of the cut is the run's final
        // position and the search goes on from there: "x", a colour tag, "y" and a closing tag
        // give "xy" with runs at 1 and 2. An unknown tag is cut out as well; opening braces that
        // are never closed stay in the text.
        from = open;
        if (tag.compare(0, 6, "color=") == 0) {
            const std::string value = tag.substr(6);
            bool ok = false;
            const unsigned long color = parseHex(value, ok);
            // unsigned long can be 64 bits wide, so the range is tested before the cast could drop
            // the upper digits.
            if (ok && color <= 0xFFFFFFFFul)
                runs.push_back({open, static_cast<std::uint32_t>(color), {}, false});
            else
                ofLog(OF_ERROR, "text markup: {{color=%s}} is not a hexadecimal colour of at most 8 digits; ignored.",
                      value.c_str());
        } else if (tag.compare(0, 6, "/color") == 0) {
            // No outer colour is remembered: closing an inner colour gives the default, not the
            // colour around it.
            runs.push_back({open, defaultColor, {}, true});
        } else if (images && tag.compare(0, 4, "img=") == 0 && tag.size() > 4) {
            runs.push_back({open, 0, tag.substr(4), false});
        }
    }
    return out;
}

} // namespace

std::string parseTextMarkup(const std::string& text, std::uint32_t defaultColor, std::vector<MarkupRun>& runs)
{
    return parseMarkup(text, defaultColor, runs, true);
}

std::string parseColorMarkup(const std::string& text, std::uint32_t defaultColor, std::vector<MarkupRun>& runs)
{
    return parseMarkup(text, defaultColor, runs, false);
}

std::string reverseUtf8Characters(const std::string& text, bool byLine)
{
    std::string out;
    out.reserve(text.size());
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto reverseRange = [&](const char* first, const char* last) {
        std::vector<std::pair<const char*, int>> chars;
        for (const char* p = first; p < last;) {
            // At least 1 while p is before last, so the loop moves on; an invalid byte counts as a
            // character of its own and is kept.
            const int length = decodeUTF8(p, last).length;
            chars.emplace_back(p, length);
            p += length;
        }
        for (auto it = chars.rbegin(); it != chars.rend(); ++it)
            out.append(it->first, static_cast<std::size_t>(it->second));
    };
    if (!byLine) {
        reverseRange(begin, end);
        return out;
    }
    const char* lineStart = begin;
    for (const char* p = begin; p < end; ++p) {
        if (*p == '\n') {
            reverseRange(lineStart, p);
            out.push_back('\n');
            lineStart = p + 1;
        }
    }
    reverseRange(lineStart, end);
    return out;
}

bool isRightToLeftText(const std::string& text)
{
    const Localization* localization = Localization::instance();
    if (localization == nullptr || !localization->isRightToLeft())
        return false;
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end;) {
        const Utf8Char c = decodeUTF8(p, end);
        if ((c.code >= 0x0621 && c.code <= 0x064A) || (c.code >= 0xFE80 && c.code <= 0xFEFF))
            return true;
        p += c.length;
    }
    return false;
}

void stripImagePieces(TextLines& lines)
{
    std::erase_if(lines, [](const TextPiece& piece) { return !piece.image.empty(); });
}

void setTextImageManager(ImageManager* manager)
{
    g_imageManager = manager;
}
ImageManager* textImageManager()
{
    return g_imageManager;
}
