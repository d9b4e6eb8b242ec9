/*
 * Splits separated text into rows of fields and answers queries on the result. Parsing feeds the
 * text one character at a time to the current state, which returns the state for the next
 * character; rows, states and the cached width live in one context. Before the first parse the
 * queries report an empty table.
 */
#include "core/localization/CSVParser.h"

#include "core/device/Device.h"
#include "core/localization/CSVParserState.h"

#include <algorithm>

CSVParser::CSVParser(char separator, char quote) : m_separator(separator), m_quote(quote)
{
}

// Defined here because the header only declares CSVParserContext, and unique_ptr needs the
// complete type to delete it.
CSVParser::~CSVParser() = default;

void CSVParser::parseFile(const std::string& path)
{
    std::string content;
    if (Device* device = Device::instance()) {
        if (!device->readResourceFile(path, content)) {
            content.clear();
        }
    }
    parseText(content);
}

void CSVParser::parseText(std::string_view text)
{
    if (!m_context) {
        m_context = std::make_unique<CSVParserContext>(m_separator, m_quote);
    }
    CSVParserContext& context = *m_context;
    // Zero means not computed yet; without this reset widestRow() would return the width of the
    // previous text.
    context.widestRowCache = 0;
    context.rows.clear();
    context.currentState = context.states.at(CSVParserContext::kOutside).get();
    for (char c : text) {
        context.currentState = context.currentState->handleChar(c);
    }
    // The closing NUL ends a field still in progress.
    context.currentState = context.currentState->handleChar('\0');
}

unsigned CSVParser::rowCount() const
{
    return m_context ? static_cast<unsigned>(m_context->rows.size()) : 0;
}

unsigned CSVParser::columnCount(unsigned row) const
{
    if (!m_context || row >= m_context->rows.size()) {
        return 0;
    }
    return static_cast<unsigned>(m_context->rows[row].size());
}

unsigned CSVParser::widestRow()
{
    if (!m_context) {
        return 0;
    }
    if (m_context->widestRowCache != 0) {
        return m_context->widestRowCache;
    }
    std::size_t widest = 0;
    for (const auto& row : m_context->rows) {
        widest = std::max(widest, row.size());
    }
    m_context->widestRowCache = static_cast<unsigned>(widest);
    return m_context->widestRowCache;
}

std::string CSVParser::cell(unsigned column, unsigned row) const
{
    if (!m_context || row >= m_context->rows.size()) {
        return std::string();
    }
    const auto& fields = m_context->rows[row];
    // Rows may differ in length, so the column is checked against this row: with 3 and 2 fields,
    // cell(2, 1) is empty.
    return column < fields.size() ? fields[column] : std::string();
}
