/*
 * Loads a ranking of letters or whole texts from XML and compares texts by it. A comparison
 * reduces each text to a key, looks up the rank of that key and lets the ranks decide, with the
 * bytes of the texts as the fallback. The free functions at the end first turn names into their
 * display texts through Localization, so a list is sorted by what is shown.
 */
#include "core/localization/AlphabetSortOrder.h"

#include "core/device/Device.h"
#include "core/localization/Localization.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

std::string asciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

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
    // A missing attribute means lexical order; a present one counts only when it is exactly
    // "true".
    m_lexicalOrder = lexical == nullptr || std::string(lexical) == "true";
    int rank = 0;
    for (const TiXmlElement* entry = root->FirstChildElement("SortOrder"); entry;
         entry = entry->NextSiblingElement("SortOrder")) {
        const char* text = entry->GetText();
        // Ranks follow the order in the file, from 0. A repeated key keeps its last rank, and an
        // entry without text ranks the empty key, which is what sortKey() gives for an empty text.
        m_ranks[text ? text : ""] = rank++;
    }
}

std::string AlphabetSortOrder::sortKey(std::string_view text) const
{
    if (!m_lexicalOrder)
        return asciiLower(text);
    if (text.empty())
        return {};
    // A lead byte may announce more bytes than the text still holds: the key stops at its end.
    const std::size_t length =
        std::min(static_cast<std::size_t>(utf8LeadLength(static_cast<unsigned char>(text[0]))), text.size());
    return asciiLower(text.substr(0, length));
}

bool AlphabetSortOrder::less(std::string_view a, std::string_view b) const
{
    const auto rankA = m_ranks.find(sortKey(a));
    const auto rankB = m_ranks.find(sortKey(b));
    return lessRanked(rankA != m_ranks.end() ? std::optional<int>(rankA->second) : std::nullopt, a,
                      rankB != m_ranks.end() ? std::optional<int>(rankB->second) : std::nullopt, b);
}

bool AlphabetSortOrder::lessRanked(std::optional<int> rankA, std::string_view a, std::optional<int> rankB,
                                   std::string_view b)
{
    // Two ranked texts never reach the byte comparison: in lexical order "Zoe" and "Zed" share the
    // key "z", so with a rank for it neither is less than the other.
    if (rankA && rankB)
        return *rankA < *rankB;
    if (rankA.has_value() != rankB.has_value())
        return rankA.has_value();
    // string_view compares as unsigned bytes (char_traits<char>), a prefix first.
    return a < b;
}

bool compareByAlphabet(const AlphabetSortOrder& order, const std::string& a, const std::string& b)
{
    const Localization* localization = Localization::instance();
    if (localization == nullptr)
        return order.less(a, b);
    return order.less(localization->mapLetters(localization->getText(a)),
                      localization->mapLetters(localization->getText(b)));
}

bool compareByAlphabet(const std::string& a, const std::string& b)
{
    // It has no ranks, so each text counts as unranked and lessRanked() falls through to comparing
    // bytes.
    static const AlphabetSortOrder kByteOrder;
    const Localization* localization = Localization::instance();
    return compareByAlphabet(localization != nullptr ? localization->sortOrder() : kByteOrder, a, b);
}
