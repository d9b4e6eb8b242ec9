/*
 * Turns CSV bytes into rows of fields with two states that hand over to each other. The context
 * owns both states and the rows, and each handleChar returns the state for the next byte. The text
 * state collects a field in its buffer and stores it at a NUL, or at a separator or line feed
 * outside quotes. A last line without a line feed therefore needs a closing NUL to be stored.
 */
#include "core/localization/CSVParserState.h"

#include <utility>

CSVParserContext::CSVParserContext(char separatorChar, char quoteChar) : separator(separatorChar), quote(quoteChar)
{
    states[kOutside] = std::make_unique<CSVParserStateOutside>(*this);
    states[kText] = std::make_unique<CSVParserStateText>(*this);
    currentState = states[kOutside].get();
}

CSVParserContext::~CSVParserContext() = default;

void CSVParserContext::startRow()
{
    rows.emplace_back();
}

void CSVParserContext::addField(std::string text)
{
    if (rows.empty()) {
        rows.emplace_back();
    }
    rows.back().push_back(std::move(text));
}

CSVParserState* CSVParserStateOutside::handleChar(char c)
{
    if (c == '\n') {
        m_context.startRow();
        return this;
    }
    if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\0') {
        return this;
    }
    // A separator met here means an empty field: in a,,b the first comma ends a in the text state
    // and the second lands here.
    if (c == m_context.separator) {
        m_context.addField(std::string());
        return this;
    }
    CSVParserState* text = state(CSVParserContext::kText);
    text->enter();
    return text->handleChar(c);
}

void CSVParserStateText::enter()
{
    m_buffer.clear();
    m_previous = 0;
    m_inQuotes = false;
}

CSVParserState* CSVParserStateText::handleChar(char c)
{
    CSVParserState* next = this;
    if (c == m_context.quote) {
        // A quote right after a quote that closed the field is an escaped quote.
        if (m_previous == m_context.quote && !m_inQuotes) {
            m_buffer.push_back(c);
        }
        // For "a""b" the four quotes switch on, off, on (adding one quote) and off, so the field
        // is a"b.
        m_inQuotes = !m_inQuotes;
    } else if (c == m_context.separator && !m_inQuotes) {
        m_context.addField(std::move(m_buffer));
        next = state(CSVParserContext::kOutside);
    } else if (c == '\0') {
        m_context.addField(std::move(m_buffer));
        next = state(CSVParserContext::kOutside);
    } else if (c == '\r') {
        // dropped, inside quotes too
    } else if (c == '\n' && !m_inQuotes) {
        m_context.addField(std::move(m_buffer));
        m_context.startRow();
        next = state(CSVParserContext::kOutside);
    } else {
        m_buffer.push_back(c);
    }
    m_previous = c;
    if (next != this) {
        m_buffer.clear();
    }
    return next;
}
