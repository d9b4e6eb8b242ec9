#include "core/device/XmlSaveFile.h"

#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string_view>

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 character at `i`; 0 when the bytes there are not one.
std::size_t utf8CharAt(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xc2 && lead <= 0xdf ? 2
                               : lead >= 0xe0 && lead <= 0xef ? 3
                               : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                              : 0;
    if (length == 0 || text.size() - i < length || !isValidUtf8(text.substr(i, length)))
        return 0;
    return length;
}

std::size_t firstBadUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8CharAt(text, i);
        if (length == 0)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

// Each byte that starts no well-formed character becomes U+FFFD.
std::string withValidUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8CharAt(text, i);
        if (length == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

// The first name, attribute or text under `node` (itself included) that is not UTF-8: the
// element it belongs to, or null when all are. With `repair`, every such string is mended.
const TiXmlNode* findBadText(TiXmlNode* node, bool repair)
{
    const TiXmlNode* found = nullptr;
    const auto check = [&](const char* text, const TiXmlNode* owner, const auto& set) {
        if (text == nullptr || isValidUtf8(text))
            return;
        if (found == nullptr)
            found = owner;
        if (repair)
            set(withValidUtf8(text));
    };
    check(node->Value(), node, [node](const std::string& text) { node->SetValue(text.c_str()); });
    if (TiXmlElement* element = node->ToElement()) {
        for (TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next()) {
            check(attribute->Name(), node, [attribute](const std::string& text) { attribute->SetName(text.c_str()); });
            check(attribute->Value(), node,
                  [attribute](const std::string& text) { attribute->SetValue(text.c_str()); });
        }
    }
    for (TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling()) {
        const TiXmlNode* inChild = findBadText(child, repair);
        if (found == nullptr)
            found = inChild;
        if (found != nullptr && !repair)
            return found;
    }
    return found;
}

// The text as TinyXML reads it back once printed: a space is printed as it is, and the parser
// drops leading spaces and byte-order marks and squeezes inner runs of spaces to one. A space
// made by a reference ("&#32;") or left before a stray '&' that the parser drops would read
// back otherwise.
std::string asReadBack(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ')
            ++i;
        else if (text.substr(i, 3) == "\xEF\xBB\xBF" || text.substr(i, 3) == "\xEF\xBF\xBE" ||
                 text.substr(i, 3) == "\xEF\xBF\xBF")
            i += 3;
        else
            break;
    }
    std::string out;
    out.reserve(text.size() - i);
    bool space = false;
    for (; i < text.size(); ++i) {
        if (text[i] == ' ') {
            space = true;
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += text[i];
    }
    return out;
}

// Every text under `node` as it will read back (the writers print CDATA as plain text too); a
// text of white space alone, which the parser drops, goes.
void settleTexts(TiXmlNode* node)
{
    const auto blank = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    };
    for (TiXmlNode* child = node->FirstChild(); child != nullptr;) {
        TiXmlNode* next = child->NextSibling();
        if (TiXmlText* text = child->ToText()) {
            const std::string& value = text->ValueTStr();
            std::string settled = asReadBack(value);
            if (blank(settled))
                node->RemoveChild(child);
            else if (settled != value)
                text->SetValue(settled);
        } else {
            settleTexts(child);
        }
        child = next;
    }
}

const char* elementName(const TiXmlNode* node)
{
    while (node != nullptr && node->ToElement() == nullptr)
        node = node->Parent();
    return node != nullptr && isValidUtf8(node->Value()) ? node->Value() : "?";
}

} // namespace

XmlSaveFile::XmlSaveFile(std::string what, std::string fallback, int maxDepth)
    : m_what(std::move(what)), m_fallback(std::move(fallback)), m_maxDepth(maxDepth)
{
}

bool XmlSaveFile::parse(const std::string& text, const std::string& path, TiXmlDocument& document) const
{
    if (xmlNestingDepth(text, TIXML_ENCODING_UTF8, m_maxDepth) > m_maxDepth) {
        ofLog(OF_ERROR, "%s %s nests deeper than %d levels, far more than it holds; %s.", m_what.c_str(), path.c_str(),
              m_maxDepth, m_fallback.c_str());
        return false;
    }
    // The parser reads up to the first zero byte. Bytes that are not UTF-8 would be written
    // back as they came, and TinyXML may then take a quote or a '<' into a broken character:
    // the next read would fail and lose the file.
    const std::string_view read(text.c_str());
    if (const std::size_t bad = firstBadUtf8(read); bad != std::string_view::npos) {
        ofLog(OF_ERROR, "%s %s is not UTF-8 text (byte 0x%02X at offset %zu); %s.", m_what.c_str(), path.c_str(),
              static_cast<unsigned>(static_cast<unsigned char>(read[bad])), bad, m_fallback.c_str());
        return false;
    }
    if (!parseXml(document, text) || document.RootElement() == nullptr) {
        ofLog(OF_ERROR, "%s %s is not XML (%s); %s.", m_what.c_str(), path.c_str(),
              document.Error() ? document.ErrorDesc() : "no element", m_fallback.c_str());
        return false;
    }
    // A character reference such as "&#xD800;" reads as bytes that are not UTF-8.
    if (const TiXmlNode* bad = findBadText(&document, false)) {
        ofLog(OF_ERROR, "%s %s refers to a character that is not UTF-8 text in <%s>; %s.", m_what.c_str(), path.c_str(),
              elementName(bad), m_fallback.c_str());
        return false;
    }
    settleTexts(&document);
    return true;
}

bool XmlSaveFile::parseMended(const std::string& text, const std::string& path, TiXmlDocument& document,
                              bool& mended) const
{
    mended = false;
    const std::string_view read(text.c_str());
    const std::size_t bad = firstBadUtf8(read);
    // Each bad byte becomes U+FFFD on its own, so no quote or '<' is taken into a character.
    const std::string source = bad != std::string_view::npos ? withValidUtf8(read) : std::string(read);
    if (xmlNestingDepth(source, TIXML_ENCODING_UTF8, m_maxDepth) > m_maxDepth) {
        ofLog(OF_ERROR, "%s %s nests deeper than %d levels, far more than it holds; %s.", m_what.c_str(), path.c_str(),
              m_maxDepth, m_fallback.c_str());
        return false;
    }
    if (!parseXml(document, source) || document.RootElement() == nullptr) {
        ofLog(OF_ERROR, "%s %s is not XML (%s); %s.", m_what.c_str(), path.c_str(),
              document.Error() ? document.ErrorDesc() : "no element", m_fallback.c_str());
        return false;
    }
    if (bad != std::string_view::npos) {
        ofLog(OF_ERROR, "%s %s is not UTF-8 text (byte 0x%02X at offset %zu); each such byte is read as U+FFFD.",
              m_what.c_str(), path.c_str(), static_cast<unsigned>(static_cast<unsigned char>(read[bad])), bad);
        mended = true;
    }
    // A character reference such as "&#xD800;" reads as bytes that are not UTF-8.
    if (const TiXmlNode* found = findBadText(&document, false)) {
        ofLog(OF_ERROR, "%s %s refers to a character that is not UTF-8 text in <%s>; it is read as U+FFFD.",
              m_what.c_str(), path.c_str(), elementName(found));
        (void)findBadText(&document, true);
        mended = true;
    }
    settleTexts(&document);
    return true;
}

void XmlSaveFile::load(const std::string& path, const std::function<bool(const std::string&)>& apply)
{
    std::string text;
    if (m_broken.read(path, text) != BrokenFile::Read::Read)
        return;
    // A blank file holds nothing to keep.
    if (!apply(text) && text.find_first_not_of(" \t\r\n") != std::string::npos)
        m_broken.noteCopy(path, text);
}

std::string XmlSaveFile::print(const TiXmlElement& root, bool* mended)
{
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    // Only checked, not changed, here; only a tree that needs mending is copied.
    const bool bad = findBadText(const_cast<TiXmlElement*>(&root), false) != nullptr;
    if (mended != nullptr)
        *mended = bad;
    if (!bad) {
        root.Accept(&printer);
        return printer.Str();
    }
    TiXmlElement copy(root);
    (void)findBadText(&copy, true);
    copy.Accept(&printer);
    return printer.Str();
}

void XmlSaveFile::save(const std::string& path, const TiXmlElement& root)
{
    if (!m_broken.keepAside(m_what.c_str()))
        return;
    bool mended = false;
    std::string text = print(root, &mended);
    if (mended && !m_mendLogged) {
        m_mendLogged = true;
        ofLog(OF_ERROR, "%s %s is written with U+FFFD for bytes of its state that are not UTF-8 text.", m_what.c_str(),
              path.c_str());
    }
    Device* device = Device::instance();
    // The device replaces the file whole, off the main thread where it can: a failed write
    // leaves the previous file.
    if (device == nullptr || !device->writeFileLater(path, std::move(text)))
        ofLog(OF_ERROR, "%s %s could not be written; the state is kept in memory.", m_what.c_str(), path.c_str());
}
