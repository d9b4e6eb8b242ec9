#pragma once

#include <map>
#include <memory>
#include <string>

class TiXmlDocument;

// Parsed layout documents by resource path, each read and parsed the first time it is asked
// for and kept (parsed or not) until the cache is emptied, when the application leaves the
// foreground. Main thread only.
class XmlDocumentCache {
public:
    // Elements nested deeper than this are refused: the parser recurses once per level.
    static constexpr int kMaxDepth = 64;

    static XmlDocumentCache& instance();

    XmlDocumentCache();
    ~XmlDocumentCache();
    XmlDocumentCache(const XmlDocumentCache&) = delete;
    XmlDocumentCache& operator=(const XmlDocumentCache&) = delete;

    // Never null; a document without a root element when the file is missing, empty,
    // broken or too deeply nested.
    TiXmlDocument* get(const std::string& path);
    void clear();
    std::size_t size() const { return m_documents.size(); }

    // Parses text into the document after the nesting check; false (logged with the name)
    // when the text is refused or does not parse.
    static bool parse(TiXmlDocument& document, const std::string& text, const std::string& name);

private:
    std::map<std::string, std::unique_ptr<TiXmlDocument>> m_documents;
};
