/*
 * Turns the download queue into XML text and back, leaving the file access to the caller. Only the
 * names, the query and the two counts are written; an item's state and delegates are not, so a
 * queue read back holds items in their default state whose delegates must be added again. Reading
 * fails as a whole only on a wrong document or root; a bad count costs just that value, and the
 * items still need isValid() before their names are used as paths.
 */
#include "online/DownloadQueueFile.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"

#include <cstring>

namespace download_queue_file {

namespace {

// Far more files than the game ever queues at once.
constexpr std::size_t kMaxItems = 10000;

// Attribute() gives null for a missing attribute, and a std::string must not be built from null.
std::string attributeText(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value != nullptr ? value : "";
}

std::int64_t attributeCount(const TiXmlElement& element, const char* name, const std::string& path)
{
    const char* value = element.Attribute(name);
    // A missing count is 0 without a word in the log; only a present text goes to the number
    // reader.
    if (value == nullptr)
        return 0;
    return readNumberOr<std::int64_t>(value, 0, {path, name}, 0);
}

} // namespace

std::string write(const std::vector<const DownloadItem*>& items)
{
    TiXmlElement root("DownloadQueue");
    // Each pointer is followed without a test, so the caller must pass no null.
    for (const DownloadItem* item : items) {
        TiXmlElement* element = addXmlElement(&root, "QueueElement");
        element->SetAttribute("downloadUrlPath", item->downloadUrlPath);
        element->SetAttribute("downloadFileName", item->downloadFileName);
        element->SetAttribute("downloadFileExt", item->downloadFileExt);
        element->SetAttribute("savePathRelative", item->savePathRelative);
        element->SetAttribute("saveFileName", item->saveFileName);
        element->SetAttribute("bytesLoaded", std::to_string(item->bytesLoaded));
        element->SetAttribute("bytesExpected", std::to_string(item->bytesExpected));
        // Only addresses with a query carry it, so plain queues read as before.
        if (!item->downloadQuery.empty())
            element->SetAttribute("downloadQuery", item->downloadQuery);
    }
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    root.Accept(&printer);
    return printer.Str();
}

std::optional<std::vector<DownloadItem>> read(const std::string& text, const std::string& path)
{
    TiXmlDocument document;
    // A text can parse without an error and still hold no element, hence the second test and the
    // "no element" in the log.
    if (!parseXml(document, text) || document.RootElement() == nullptr) {
        ofLog(OF_ERROR, "Download queue %s is not XML (%s); the queue starts empty.", path.c_str(),
              document.Error() ? document.ErrorDesc() : "no element");
        return std::nullopt;
    }
    const TiXmlElement* root = document.RootElement();
    if (std::strcmp(root->Value(), "DownloadQueue") != 0) {
        ofLog(OF_ERROR, "Download queue %s has the root \"%s\", not \"DownloadQueue\"; the queue starts empty.",
              path.c_str(), root->Value());
        return std::nullopt;
    }
    std::vector<DownloadItem> items;
    for (const TiXmlElement* element = root->FirstChildElement("QueueElement"); element != nullptr;
         element = element->NextSiblingElement("QueueElement")) {
        // Tested before the item is added, so exactly 10000 are kept and the 10001st ends the loop
        // with what was read so far.
        if (items.size() == kMaxItems) {
            ofLog(OF_ERROR, "Download queue %s holds more than %zu items; the rest are dropped.", path.c_str(),
                  kMaxItems);
            break;
        }
        DownloadItem item;
        item.downloadUrlPath = attributeText(*element, "downloadUrlPath");
        item.downloadFileName = attributeText(*element, "downloadFileName");
        item.downloadFileExt = attributeText(*element, "downloadFileExt");
        item.savePathRelative = attributeText(*element, "savePathRelative");
        item.saveFileName = attributeText(*element, "saveFileName");
        item.downloadQuery = attributeText(*element, "downloadQuery");
        item.bytesLoaded = attributeCount(*element, "bytesLoaded", path);
        item.bytesExpected = attributeCount(*element, "bytesExpected", path);
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace download_queue_file
