#pragma once

#include <string>
#include <vector>

namespace testsupport {

inline std::string repeatText(const std::string& piece, int times)
{
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// A way an XML text can hide element levels from a scan that does not read it as the parser
// does: `before`, then `open` once per level.
struct HostileXml {
    const char* name;
    std::string before;
    std::string open;
    bool reallyNested; // the parser reads the levels as elements

    std::string text(int levels) const { return before + repeatText(open, levels); }
};

inline std::vector<HostileXml> hostileXmlTexts()
{
    return {
        {"stray end tags before the root", repeatText("</x>", 200), "<a>", true},
        {"comment before", "<!-- <a><a> -->", "<a>", true},
        {"levels inside a comment", "<!--", "<a>", false},
        {"processing instruction before", "<?pi </a></a></a>", "<a>", true},
        {"levels after a processing instruction with a quote", "<?pi \">", "<a>", true},
        {"declaration with a quoted closer", "<?xml version=\"1.0>\" ?>", "<a>", true},
        {"doctype before", "<!DOCTYPE x SYSTEM \"a.dtd\">", "<a>", true},
        {"unknown tag with a quote", "<1 \">", "<a>", true},
        {"end tag with a quote before the root", "</x \">", "<a>", true},
        {"levels inside cdata", "<r><![CDATA[", "<a>", false},
        {"entity that swallows a quote", "<r b=\"&#x\"x;\">", "<a>", true},
        {"UTF-8 lead byte that swallows a quote", "<r b=\"\xf0\"xx\">", "<a>", true},
        {"comments between the levels", "", "<a><!-- </a> -->", true},
        {"processing instructions between the levels", "", "<a><?pi </a>?>", true},
        {"quote in an attribute between levels", "", "<a b='\"'>", true},
        {"byte order marks", "\xef\xbb\xbf", "<a \xef\xbb\xbf>", true},
    };
}

} // namespace testsupport
