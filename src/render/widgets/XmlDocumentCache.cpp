/*
 * Reads layout files through the device and keeps one parsed document per path, owned by the map.
 * A lookup that misses reads the text, checks its nesting, parses it and stores the document
 * whatever the outcome, so a failed path is not tried again until clear(). Clearing destroys the
 * documents, so pointers from get() must not be kept across it.
 */
#include "render/widgets/XmlDocumentCache.h"

#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

XmlDocumentCache& XmlDocumentCache::instance()
{
    static XmlDocumentCache s_cache;
    return s_cache;
}

XmlDocumentCache::XmlDocumentCache() = default;
XmlDocumentCache::~XmlDocumentCache() = default;

bool XmlDocumentCache::parse(TiXmlDocument& document, const std::string& text, const std::string& name)
{
    if (text.empty())
        return false;
    const int depth = xmlNestingDepth(text);
    if (depth > kMaxDepth) {
        ofLog(OF_ERROR, "Layout %s nests elements %d deep (at most %d); not read.", name.c_str(), depth, kMaxDepth);
        return false;
    }
    parseXml(document, text);
    if (document.Error()) {
        ofLog(OF_ERROR, "Layout %s is not valid XML (%s, row %d).", name.c_str(), document.ErrorDesc(),
              document.ErrorRow());
        // Drops the nodes built before the error, so callers find no root element instead of half
        // a layout.
        document.Clear();
        return false;
    }
    return true;
}

TiXmlDocument* XmlDocumentCache::get(const std::string& path)
{
    auto it = m_documents.find(path);
    if (it != m_documents.end())
        return it->second.get();
    auto document = std::make_unique<TiXmlDocument>(path.c_str());
    std::string text;
    Device* device = Device::instance();
    if (device && device->readResourceFile(path, text))
        parse(*document, text, path);
    // Taken before the move empties the unique_ptr; the document itself stays where it is.
    TiXmlDocument* raw = document.get();
    m_documents.emplace(path, std::move(document));
    return raw;
}

void XmlDocumentCache::clear()
{
    m_documents.clear();
}
