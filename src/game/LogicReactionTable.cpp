/*
 * Fills a reaction table from a resource file and judges whether the file was whole. load picks
 * the CSV or XML reader by the form set beforehand; both build records, insert them into a set
 * keyed by sources and count what they skip, and their result becomes the damaged mark. Messages
 * go through logOnce, which consults a thread-local set installed by SharedReading, so several
 * tables reading one file within that scope do not repeat a message.
 */
#include "game/LogicReactionTable.h"

#include "core/device/Device.h"
#include "core/localization/CSVParser.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"

#include <tinyxml.h>

#include <cstdarg>
#include <cstdio>
#include <set>
#include <utility>

namespace {

// The files whose fault was told in the current shared reading; null outside one.
thread_local std::set<std::string>* t_told = nullptr;

void logOnce(int level, const char* format, ...) VY_PRINTF_FORMAT(2, 3);
void logOnce(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = ofFormatStringV(format, args);
    va_end(args);
    // Outside a shared reading every message is logged. Inside one, insert tells whether the text
    // is new; the key is the whole formatted message, and since the path is part of it, the same
    // fault in another file is still told.
    if (t_told == nullptr || t_told->insert(message).second)
        ofLog(level, "%s", message.c_str());
}

// "$name=+value": the action is the one character after the first "="; a cell that
// ends at the "=" gives an empty action, which no sum counts.
ReactionProperty parseProperty(const std::string& cell)
{
    // The caller must pass a cell that starts with "$" and contains "=". For "$score=+5" the "="
    // is at 6, so the name is the 5 characters from 1, "score", the action is "+" and the value
    // "5".
    const std::size_t equals = cell.find('=');
    ReactionProperty property;
    property.name = cell.substr(1, equals - 1);
    if (equals + 1 < cell.size()) {
        property.action = cell.substr(equals + 1, 1);
        // When the action is the last character, equals + 2 is exactly the cell's length, which
        // substr accepts and answers with an empty string.
        property.value = cell.substr(equals + 2);
    }
    return property;
}

// "Steam(-+ Fire)(-- Lava)": the result name, then one qualifier per parenthesised group.
void parseResult(const std::string& cell, ReactionResult& results)
{
    const std::size_t open = cell.find('(');
    if (open == std::string::npos) {
        results.add(cell);
        return;
    }
    const std::string name = cell.substr(0, open);
    std::size_t start = open + 1;
    // Each pass handles one group. "Steam(-+ Fire)(-- Lava)" adds two qualifiers for Steam, and
    // the name itself is added once after the loop.
    while (true) {
        const std::size_t close = cell.find(')', start);
        const std::string group = cell.substr(start, close == std::string::npos ? std::string::npos : close - start);
        ResultQualifier qualifier;
        // Splits at the first blank: "-+ Fire" gives op "-+" and operand "Fire". A group without a
        // blank sets neither, yet its qualifier is still added.
        const std::size_t blank = group.find(' ');
        if (blank != std::string::npos) {
            qualifier.op = group.substr(0, blank);
            qualifier.operand = group.substr(blank + 1);
        }
        qualifier.element = name;
        results.addQualifier(qualifier);
        // A group that is never closed has taken the rest of the cell, so nothing can follow it.
        if (close == std::string::npos)
            break;
        const std::size_t next = cell.find('(', close + 1);
        if (next == std::string::npos)
            break;
        start = next + 1;
    }
    results.add(name);
}

// Reads the attributes prefix0, prefix1, ... up to the first missing or empty one.
template <class Names> void readNumberedAttributes(const TiXmlElement* element, const char* prefix, Names& names)
{
    char attribute[32];
    // Numbering must start at 0 and have no gaps: with e0, e1 and e3 present, e3 is not read.
    for (int i = 0;; ++i) {
        std::snprintf(attribute, sizeof attribute, "%s%d", prefix, i);
        const char* value = element->Attribute(attribute);
        if (!value || !*value)
            return;
        names.add(value);
    }
}

void logSkipped(const std::string& path, int shortEntries, int duplicates)
{
    if (shortEntries > 0 || duplicates > 0)
        logOnce(OF_WARNING, "Reactions file %s: skipped %d incomplete and %d repeated reactions.", path.c_str(),
                shortEntries, duplicates);
}

} // namespace

LogicReactionTable::SharedReading::SharedReading()
{
    // Only the outermost reading installs its set; a nested one leaves the pointer alone and its
    // own m_told stays unused.
    if (t_told == nullptr) {
        t_told = &m_told;
        m_owner = true;
    }
}

LogicReactionTable::SharedReading::~SharedReading()
{
    // The pointer refers to a member of the owner, so it must be reset before that member is
    // destroyed. A nested reading leaves it in place for the outer one.
    if (m_owner)
        t_told = nullptr;
}

void LogicReactionTable::load(const std::string& path)
{
    m_reactions.clear();
    // Damage is assumed until a reader has finished, so the early return below needs no mark of
    // its own.
    m_damaged = true;
    std::string text;
    Device* device = Device::instance();
    if (!device || !device->readResourceFile(path, text)) {
        logOnce(OF_ERROR, "Reactions file %s cannot be read; the episode has no reactions.", path.c_str());
        return;
    }
    // Damage does not empty the table: when some rows are too short, the complete ones stay and
    // can still be found.
    m_damaged = !(m_csv ? loadCsv(text, path) : loadXml(text, path));
    // An empty or blank table reads without a fault, and no combination works.
    if (!m_damaged && m_reactions.empty()) {
        logOnce(OF_ERROR, "Reactions file %s holds no reactions; the episode has no reactions.", path.c_str());
        m_damaged = true;
    }
}

const LogicReactionInfo* LogicReactionTable::find(const ReactionInfoBase& sources) const
{
    // The comparator is transparent, so the set is searched with bare sources and no record is
    // built. The returned pointer refers into the set and holds until the table is cleared or
    // loaded again.
    const auto it = m_reactions.find(sources);
    return it == m_reactions.end() ? nullptr : &*it;
}

bool LogicReactionTable::loadCsv(std::string_view text, const std::string& path)
{
    CSVParser parser(',', '"');
    parser.parseText(text);
    int shortRows = 0;
    int duplicates = 0;
    const unsigned rows = parser.rowCount();
    for (unsigned row = 0; row < rows; ++row) {
        const unsigned columns = parser.columnCount(row);
        // A usable row needs two source cells and at least one more for a result or property.
        if (columns < 3) {
            // A blank line parses as one empty cell; only real rows count as skipped.
            if (columns > 1 || !parser.cell(0, row).empty())
                ++shortRows;
            continue;
        }
        LogicReactionInfo record(ReactionSource(parser.cell(0, row), parser.cell(1, row)));
        for (unsigned column = 2; column < columns; ++column) {
            const std::string cell = parser.cell(column, row);
            // "Fire,Water,Steam,$score=+5" yields one result and one property. A "$" cell without
            // "=" is read as a result, which also keeps parseProperty's precondition.
            if (!cell.empty() && cell[0] == '$' && cell.find('=') != std::string::npos)
                record.addProperty(parseProperty(cell));
            else
                parseResult(cell, record.getResults());
        }
        // The set compares sources alone, so the first row of a pair wins and a later one is
        // dropped, even if its results differ.
        if (!m_reactions.insert(std::move(record)).second)
            ++duplicates;
    }
    logSkipped(path, shortRows, duplicates);
    // Our tables end with a line break: without one the file may stop at a row's end and
    // lose the rest unseen.
    const bool cut = !text.empty() && text.back() != '\n' && text.back() != '\r';
    if (cut)
        logOnce(OF_ERROR, "Reactions file %s does not end with a line break: it is cut short.", path.c_str());
    // Repeated rows do not count as damage. An empty text passes here too and is marked damaged by
    // load, which finds no reactions.
    return shortRows == 0 && !cut;
}

bool LogicReactionTable::loadXml(const std::string& text, const std::string& path)
{
    TiXmlDocument document;
    parseXml(document, text);
    if (document.Error()) {
        logOnce(OF_ERROR, "Reactions file %s is not valid XML (%s, row %d); the episode has no reactions.",
                path.c_str(), document.ErrorDesc(), document.ErrorRow());
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement("Reactions");
    if (!root) {
        logOnce(OF_ERROR, "Reactions file %s has no Reactions element; the episode has no reactions.", path.c_str());
        return false;
    }
    int shortReactions = 0;
    int duplicates = 0;
    for (const TiXmlElement* reaction = root->FirstChildElement("Reaction"); reaction;
         reaction = reaction->NextSiblingElement("Reaction")) {
        LogicReactionInfo record;
        readNumberedAttributes(reaction, "e", record.getSources());
        readNumberedAttributes(reaction, "r", record.getResults());
        // At least e0, e1 and r0 are needed. More than two sources are accepted here;
        // isPairReaction tells the pairs apart.
        if (record.getSources().size() < 2 || record.getResults().isEmpty()) {
            ++shortReactions;
            continue;
        }
        if (!m_reactions.insert(std::move(record)).second)
            ++duplicates;
    }
    logSkipped(path, shortReactions, duplicates);
    // No line-break test as in loadCsv: a file cut before the root's end tag already fails as
    // invalid XML.
    return shortReactions == 0;
}
