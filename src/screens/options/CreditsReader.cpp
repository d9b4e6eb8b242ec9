/*
 * Turns the XML text of the credits into records, keeping the order of the file. Errors in the
 * document as a whole end the reading with an empty list, while a bad entry costs only itself.
 * Each entry passes its condition first and is checked for completeness last, so the result holds
 * only records with a page, a title, two elements and at least one name.
 */
#include "screens/options/CreditsReader.h"

#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "render/widgets/ConditionExpression.h"
#include "render/widgets/WidgetXmlSymbolResolver.h"

#include <tinyxml.h>

#include <optional>

std::vector<CreditRecord> readCredits(const std::string& text, const std::string& file)
{
    std::vector<CreditRecord> credits;
    TiXmlDocument document;
    parseXml(document, text);
    // One syntax error drops the whole document, even if complete credits stand before it.
    if (document.Error()) {
        ofLog(OF_ERROR, "Credits %s: not valid XML (%s, row %d); no credits are shown.", file.c_str(),
              document.ErrorDesc(), document.ErrorRow());
        return credits;
    }
    const TiXmlElement* list = document.FirstChildElement("Credits");
    if (list == nullptr) {
        ofLog(OF_ERROR, "Credits %s: no Credits element; no credits are shown.", file.c_str());
        return credits;
    }
    for (const TiXmlElement* entry = list->FirstChildElement("Credit"); entry != nullptr;
         entry = entry->NextSiblingElement("Credit")) {
        const std::string condition = getAttrString(entry, "create_if", "");
        // An entry without a condition is always considered.
        if (!condition.empty()) {
            WidgetXmlSymbolResolver resolver(nullptr);
            const std::optional<bool> value = tryEvaluateCondition(condition, &resolver);
            // No value means the expression could not be parsed, which is logged; a plain false
            // below is a normal result and skips the entry silently.
            if (!value) {
                ofLog(OF_ERROR, "Credits %s: create_if \"%s\" does not parse; that credit is skipped.", file.c_str(),
                      condition.c_str());
                continue;
            }
            if (!*value)
                continue;
        }
        CreditRecord credit;
        credit.xml = getAttrString(entry, "xml", "");
        credit.title = getAttrString(entry, "title", "");
        credit.first = getAttrString(entry, "e1", "");
        credit.second = getAttrString(entry, "e2", "");
        // A Name without a value adds an empty string. It still counts as a name, and it keeps the
        // names after it in their places.
        for (const TiXmlElement* name = entry->FirstChildElement("Name"); name != nullptr;
             name = name->NextSiblingElement("Name"))
            credit.names.push_back(getAttrString(name, "value", ""));
        // Incomplete entries are dropped without a log line.
        if (credit.xml.empty() || credit.title.empty() || credit.first.empty() || credit.second.empty() ||
            credit.names.empty())
            continue;
        credits.push_back(std::move(credit));
    }
    return credits;
}
