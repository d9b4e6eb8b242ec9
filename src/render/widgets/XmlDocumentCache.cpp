#include "render/widgets/XmlDocumentCache.h"

#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

namespace {
// Longer than the longest step the parser takes from one byte (a 4-byte sequence).
constexpr std::size_t kPadding = 8;
} // namespace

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
    // The parser steps over a UTF-8 sequence by its lead byte without looking for the end
    // of the text, so a sequence cut short at the end would take it past the terminator;
    // a few more NULs keep every such step inside the buffer.
    std::string padded;
    padded.reserve(text.size() + kPadding);
    padded.append(text);
    padded.append(kPadding, '\0');
    document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        ofLog(OF_ERROR, "Layout %s is not valid XML (%s, row %d).", name.c_str(), document.ErrorDesc(),
              document.ErrorRow());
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
    TiXmlDocument* raw = document.get();
    m_documents.emplace(path, std::move(document));
    return raw;
}

void XmlDocumentCache::clear() { m_documents.clear(); }
