#include "core/localization/AlphabetSortOrder.h"

#include "core/device/Device.h"
#include "core/text/XmlParse.h"

#include <tinyxml.h>

void AlphabetSortOrder::load(const std::string& path)
{
    m_ranks.clear();
    std::string content;
    Device* device = Device::instance();
    if (!device || !device->readResourceFile(path, content) || content.empty()) {
        return;
    }
    TiXmlDocument document;
    parseXml(document, content);
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "Alphabet") {
        return;
    }
    const char* lexical = root->Attribute("lexical_order");
    m_lexicalOrder = lexical == nullptr || std::string(lexical) == "true";
    int rank = 0;
    for (const TiXmlElement* entry = root->FirstChildElement("SortOrder"); entry;
         entry = entry->NextSiblingElement("SortOrder")) {
        const char* text = entry->GetText();
        m_ranks[text ? text : ""] = rank++;
    }
}
