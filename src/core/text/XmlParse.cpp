/*
 * Bounds an XML text's nesting before TinyXML's recursive parser sees it, then parses a
 * zero-padded copy, so both refusals and parse errors end up in the document.
 */
#include "core/text/XmlParse.h"

#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"

#include <cstddef>
#include <string>

bool parseXml(TiXmlDocument& document, std::string_view text, TiXmlEncoding encoding)
{
    const std::string_view whole = text.substr(0, text.find('\0'));
    if (xmlNestingDepth(whole, encoding, kMaxXmlNesting) > kMaxXmlNesting) {
        ofLog(OF_ERROR, "XML text nests elements deeper than %d levels; not parsed.", kMaxXmlNesting);
        document.Clear();
        // TinyXML keeps the first error it is given, so an older one must go before SetError can
        // take effect.
        document.ClearError();
        document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, encoding);
        return false;
    }
    constexpr std::size_t kSlack = 8; // more than the longest UTF-8 sequence
    std::string padded;
    padded.reserve(whole.size() + kSlack);
    padded.append(whole);
    padded.append(kSlack, '\0');
    document.Parse(padded.c_str(), nullptr, encoding);
    return !document.Error();
}
