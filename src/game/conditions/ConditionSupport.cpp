/*
 * Gives the conditions their parsed name lists and the current game, fetched from GameServices at
 * each call.
 */
#include "game/conditions/ConditionSupport.h"

#include "core/localization/CSVParser.h"
#include "game/GameServices.h"

#include <tinyxml.h>

namespace Conditions {

std::vector<std::string> readNameList(const TiXmlElement* element, const char* attribute)
{
    std::vector<std::string> names;
    const char* text = element != nullptr ? element->Attribute(attribute) : nullptr;
    if (text == nullptr)
        return names;
    CSVParser parser(',', '"');
    parser.parseText(text);
    // Empty text may give no row, and row 0 must exist before its columns are read. Later rows are
    // ignored.
    if (parser.rowCount() == 0)
        return names;
    const unsigned columns = parser.columnCount(0);
    names.reserve(columns);
    for (unsigned column = 0; column < columns; ++column)
        names.push_back(parser.cell(column, 0));
    return names;
}

Game* currentGame()
{
    return GameServices::instance().getCurrentGame();
}

} // namespace Conditions
