#include "core/text/XmlReaders.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

// TinyXML recurses once per element level and has no limit of its own. This walks a text
// the way TinyXML's parser does (the same node kinds in the same order, the same attribute,
// entity and UTF-8 rules, stopping where it stops with an error), so the depth it gives is
// the depth TinyXML will reach. A simpler scan that steps over quotes or counts end tags on
// its own drifts from the parser on crafted texts and hides levels from it. It stops as soon
// as a level passes the caller's limit, so a deep text costs neither time nor memory past it.

namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

// The byte count TinyXML takes for a UTF-8 lead byte.
int utf8Length(unsigned char lead)
{
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 1;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 127 || std::isalpha(u) != 0 || c == '_';
}

bool isNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 127 || std::isalnum(u) != 0 || c == '_' || c == '-' || c == '.' || c == ':';
}

class NestingWalk {
public:
    NestingWalk(std::string_view text, int limit) : m_text(text.substr(0, text.find('\0'))), m_limit(limit) { }

    int document(std::size_t p, TiXmlEncoding encoding);

private:
    char at(std::size_t p) const { return p < m_text.size() ? m_text[p] : '\0'; }
    bool startsWith(std::size_t p, std::string_view tag, bool ignoreCase = false) const;
    std::size_t skipSpace(std::size_t p, TiXmlEncoding encoding) const;
    std::size_t name(std::size_t p) const;
    std::size_t entity(std::size_t p) const;
    std::size_t character(std::size_t p, TiXmlEncoding encoding) const;
    std::size_t quoted(std::size_t p, char quote, TiXmlEncoding encoding) const;
    std::size_t attribute(std::size_t p, TiXmlEncoding encoding) const;
    std::size_t text(std::size_t p, TiXmlEncoding encoding) const;
    std::size_t declaration(std::size_t p, TiXmlEncoding encoding) const;
    std::size_t other(std::size_t p) const;
    std::size_t element(std::size_t p, TiXmlEncoding encoding);

    bool pastLimit() const { return m_deepest > m_limit; }

    std::string_view m_text;
    int m_limit;
    int m_deepest = 0;
};

bool NestingWalk::startsWith(std::size_t p, std::string_view tag, bool ignoreCase) const
{
    if (p >= m_text.size() || m_text.size() - p < tag.size())
        return false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        const auto a = static_cast<unsigned char>(m_text[p + i]);
        const auto b = static_cast<unsigned char>(tag[i]);
        if (ignoreCase ? std::tolower(a) != std::tolower(b) : a != b)
            return false;
    }
    return true;
}

std::size_t NestingWalk::skipSpace(std::size_t p, TiXmlEncoding encoding) const
{
    while (at(p) != '\0') {
        if (encoding == TIXML_ENCODING_UTF8 &&
            (startsWith(p, "\xef\xbb\xbf") || startsWith(p, "\xef\xbf\xbe") || startsWith(p, "\xef\xbf\xbf"))) {
            p += 3;
        } else if (isSpace(at(p))) {
            ++p;
        } else {
            break;
        }
    }
    return p;
}

std::size_t NestingWalk::name(std::size_t p) const
{
    if (!isNameStart(at(p)))
        return kNotFound;
    while (isNameChar(at(p)))
        ++p;
    return p;
}

// TinyXML's entity reader: a numeric reference runs to the next ';' and is checked only
// back to the nearest 'x' or '#', so it can swallow quotes and tags.
std::size_t NestingWalk::entity(std::size_t p) const
{
    if (at(p + 1) == '#' && at(p + 2) != '\0') {
        const bool hex = at(p + 2) == 'x';
        if (hex && at(p + 3) == '\0')
            return kNotFound;
        const std::size_t end = m_text.find(';', p + (hex ? 3 : 2));
        if (end == kNotFound)
            return kNotFound;
        for (std::size_t q = end - 1; at(q) != (hex ? 'x' : '#'); --q) {
            const auto c = static_cast<unsigned char>(at(q));
            if (hex ? std::isxdigit(c) == 0 : std::isdigit(c) == 0)
                return kNotFound;
        }
        return end + 1;
    }
    for (std::string_view named : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
        if (startsWith(p, named))
            return p + named.size();
    }
    return p + 1;
}

std::size_t NestingWalk::character(std::size_t p, TiXmlEncoding encoding) const
{
    const int length = encoding == TIXML_ENCODING_UTF8 ? utf8Length(static_cast<unsigned char>(at(p))) : 1;
    if (length == 1)
        return at(p) == '&' ? entity(p) : p + 1;
    return p + static_cast<std::size_t>(length);
}

// A quoted attribute value from just after its opening quote; the position after the
// closing quote.
std::size_t NestingWalk::quoted(std::size_t p, char quote, TiXmlEncoding encoding) const
{
    while (p != kNotFound && at(p) != '\0' && at(p) != quote)
        p = character(p, encoding);
    if (p == kNotFound || at(p) == '\0' || at(p + 1) == '\0')
        return kNotFound;
    return p + 1;
}

std::size_t NestingWalk::attribute(std::size_t p, TiXmlEncoding encoding) const
{
    p = name(skipSpace(p, encoding));
    if (p == kNotFound || at(p) == '\0')
        return kNotFound;
    p = skipSpace(p, encoding);
    if (at(p) != '=')
        return kNotFound;
    p = skipSpace(p + 1, encoding);
    if (at(p) == '\'' || at(p) == '"')
        return quoted(p + 1, at(p), encoding);
    while (at(p) != '\0' && !isSpace(at(p)) && at(p) != '/' && at(p) != '>') {
        if (at(p) == '\'' || at(p) == '"')
            return kNotFound;
        ++p;
    }
    return p;
}

// Character data up to the next '<' the parser sees; the position of that '<'.
std::size_t NestingWalk::text(std::size_t p, TiXmlEncoding encoding) const
{
    p = skipSpace(p, encoding);
    while (p != kNotFound && at(p) != '\0' && at(p) != '<')
        p = isSpace(at(p)) ? p + 1 : character(p, encoding);
    if (p == kNotFound || at(p) == '\0' || at(p + 1) == '\0')
        return kNotFound;
    return p;
}

std::size_t NestingWalk::declaration(std::size_t p, TiXmlEncoding encoding) const
{
    p += 5;
    while (p != kNotFound && at(p) != '\0') {
        if (at(p) == '>')
            return p + 1;
        p = skipSpace(p, encoding);
        if (startsWith(p, "version", true) || startsWith(p, "encoding", true) || startsWith(p, "standalone", true)) {
            p = attribute(p, encoding);
        } else {
            while (at(p) != '\0' && at(p) != '>' && !isSpace(at(p)))
                ++p;
        }
    }
    return kNotFound;
}

// A comment, CDATA section or unknown node ("<!DOCTYPE", "</x>" outside an element, "<1").
std::size_t NestingWalk::other(std::size_t p) const
{
    if (startsWith(p, "<!--")) {
        const std::size_t end = m_text.find("-->", p + 4);
        return end == kNotFound ? kNotFound : end + 3;
    }
    if (startsWith(p, "<![CDATA[")) {
        const std::size_t end = m_text.find("]]>", p + 9);
        return end == kNotFound || at(end + 3) == '\0' ? kNotFound : end + 3;
    }
    const std::size_t end = m_text.find('>', p + 1);
    return end == kNotFound ? kNotFound : end + 1;
}

// An element and everything in it, from its '<'; the position after it. The open elements
// are kept on a list instead of the call stack, so a deep text costs no stack here; the list
// never holds more than the limit and one.
std::size_t NestingWalk::element(std::size_t p, TiXmlEncoding encoding)
{
    std::vector<std::string_view> open;
    bool startTag = true;
    while (true) {
        if (startTag) {
            const std::size_t nameStart = skipSpace(p + 1, encoding);
            p = name(nameStart);
            if (p == kNotFound || at(p) == '\0')
                return kNotFound;
            const std::string_view elementName = m_text.substr(nameStart, p - nameStart);
            bool empty = false;
            while (true) {
                p = skipSpace(p, encoding);
                if (at(p) == '\0')
                    return kNotFound;
                if (at(p) == '/') {
                    if (at(p + 1) != '>')
                        return kNotFound;
                    p += 2;
                    empty = true;
                    break;
                }
                if (at(p) == '>') {
                    ++p;
                    break;
                }
                p = attribute(p, encoding);
                if (p == kNotFound || at(p) == '\0')
                    return kNotFound;
            }
            if (!empty) {
                open.push_back(elementName);
                m_deepest = std::max(m_deepest, static_cast<int>(open.size()));
                if (pastLimit())
                    return kNotFound;
            }
        }
        if (open.empty())
            return p;
        // The content of the innermost open element, up to its end tag or a child element.
        startTag = false;
        p = skipSpace(p, encoding);
        while (!startTag) {
            if (p == kNotFound || at(p) == '\0')
                return kNotFound;
            if (at(p) != '<') {
                p = text(p, encoding);
            } else if (startsWith(p, "</")) {
                if (!startsWith(p + 2, open.back()))
                    return kNotFound;
                p = skipSpace(p + 2 + open.back().size(), encoding);
                if (at(p) != '>')
                    return kNotFound;
                open.pop_back();
                if (open.empty())
                    return p + 1;
                p = skipSpace(p + 1, encoding);
            } else if (startsWith(p, "<?xml", true)) {
                p = declaration(p, encoding);
                p = p == kNotFound ? kNotFound : skipSpace(p, encoding);
            } else if (isNameStart(at(p + 1))) {
                startTag = true;
            } else {
                p = other(p);
                p = p == kNotFound ? kNotFound : skipSpace(p, encoding);
            }
        }
    }
}

int NestingWalk::document(std::size_t p, TiXmlEncoding encoding)
{
    if (encoding == TIXML_ENCODING_UNKNOWN && startsWith(p, "\xef\xbb\xbf"))
        encoding = TIXML_ENCODING_UTF8;
    p = skipSpace(p, encoding);
    while (p != kNotFound && at(p) == '<') {
        if (startsWith(p, "<?xml", true)) {
            p = declaration(p, encoding);
            if (p != kNotFound && encoding == TIXML_ENCODING_UNKNOWN) {
                // The declaration's encoding picks how the rest is read: follow both.
                const int utf8 = document(p, TIXML_ENCODING_UTF8);
                return pastLimit() ? m_deepest : std::max(utf8, document(p, TIXML_ENCODING_LEGACY));
            }
        } else if (isNameStart(at(p + 1))) {
            p = element(p, encoding);
        } else {
            p = other(p);
        }
        p = p == kNotFound ? kNotFound : skipSpace(p, encoding);
    }
    return m_deepest;
}

} // namespace

int xmlNestingDepth(std::string_view text, TiXmlEncoding encoding, int limit)
{
    NestingWalk walk(text, std::max(limit, 0));
    return walk.document(0, encoding);
}
