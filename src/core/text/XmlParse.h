#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>
#include <string_view>

// Parses an XML text, up to its first zero byte, into the document; true when it parsed
// without error (the document tells why otherwise). TinyXML takes a multi-byte UTF-8 lead
// byte together with the bytes after it, even when they run past the text's terminator,
// and reads on from there: it is given a copy with zero bytes after the text, never the
// caller's buffer.
inline bool parseXml(TiXmlDocument& document, std::string_view text, TiXmlEncoding encoding = TIXML_ENCODING_UTF8)
{
    constexpr std::size_t kSlack = 8; // more than the longest UTF-8 sequence
    const std::string_view whole = text.substr(0, text.find('\0'));
    std::string padded;
    padded.reserve(whole.size() + kSlack);
    padded.append(whole);
    padded.append(kSlack, '\0');
    document.Parse(padded.c_str(), nullptr, encoding);
    return !document.Error();
}
