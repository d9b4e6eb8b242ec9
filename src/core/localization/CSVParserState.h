#pragma once

// The parsing context of CSVParser and its two states. Internal to the parser; kept in a
// header of its own so the states stay one class each.

#include <map>
#include <memory>
#include <string>
#include <vector>

class CSVParserState;

struct CSVParserContext {
    CSVParserContext(char separatorChar, char quoteChar);
    ~CSVParserContext();

    void startRow();
    // Appends a field to the last row, making a row first when there is none.
    void addField(std::string text);

    static constexpr int kOutside = 0;
    static constexpr int kText = 1;

    char separator;
    char quote;
    unsigned widestRowCache = 0;
    std::vector<std::vector<std::string>> rows;
    CSVParserState* currentState = nullptr;
    std::map<int, std::unique_ptr<CSVParserState>> states;
};

class CSVParserState {
public:
    explicit CSVParserState(CSVParserContext& context) : m_context(context) { }
    virtual ~CSVParserState() = default;
    CSVParserState(const CSVParserState&) = delete;
    CSVParserState& operator=(const CSVParserState&) = delete;

    // Called when the machine switches into this state from the other one.
    virtual void enter() = 0;
    // Takes one byte; returns the state that receives the next one.
    virtual CSVParserState* handleChar(char c) = 0;

protected:
    CSVParserState* state(int id) const { return m_context.states.at(id).get(); }

    CSVParserContext& m_context;
};

// Between fields.
class CSVParserStateOutside : public CSVParserState {
public:
    using CSVParserState::CSVParserState;
    void enter() override { }
    CSVParserState* handleChar(char c) override;
};

// Inside a field, quoted or not.
class CSVParserStateText : public CSVParserState {
public:
    using CSVParserState::CSVParserState;
    void enter() override;
    CSVParserState* handleChar(char c) override;

private:
    std::string m_buffer;
    char m_previous = 0;
    bool m_inQuotes = false;
};
