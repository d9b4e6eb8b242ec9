#include "core/device/XmlSaveFile.h"

#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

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
    if (!parseXml(document, text) || document.RootElement() == nullptr) {
        ofLog(OF_ERROR, "%s %s is not XML (%s); %s.", m_what.c_str(), path.c_str(),
              document.Error() ? document.ErrorDesc() : "no element", m_fallback.c_str());
        return false;
    }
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

std::string XmlSaveFile::print(const TiXmlElement& root)
{
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    root.Accept(&printer);
    return printer.Str();
}

void XmlSaveFile::save(const std::string& path, const TiXmlElement& root)
{
    if (!m_broken.keepAside(m_what.c_str()))
        return;
    Device* device = Device::instance();
    // The device replaces the file whole, off the main thread where it can: a failed write
    // leaves the previous file.
    if (device == nullptr || !device->writeFileLater(path, print(root)))
        ofLog(OF_ERROR, "%s %s could not be written; the state is kept in memory.", m_what.c_str(), path.c_str());
}
