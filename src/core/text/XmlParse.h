#pragma once

#include <tinyxml.h>

#include <string_view>

// Deeper than any file of ours nests, and far from what the parser's recursion needs to
// run out of stack (also on a thread's smaller stack).
constexpr int kMaxXmlNesting = 128;

// Parses an XML text, up to its first zero byte, into the document; true when it parsed
// without error (the document tells why otherwise). A text that would nest deeper than
// kMaxXmlNesting is not parsed: it is logged and the document holds an error.
// TinyXML takes a multi-byte UTF-8 lead byte together with the bytes after it, even when
// they run past the text's terminator, and reads on from there: it is given a copy with
// zero bytes after the text, never the caller's buffer.
bool parseXml(TiXmlDocument& document, std::string_view text, TiXmlEncoding encoding = TIXML_ENCODING_UTF8);
