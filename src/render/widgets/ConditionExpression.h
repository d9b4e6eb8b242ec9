#pragma once

#include <optional>
#include <string>
#include <vector>

class SymbolResolver;

// The boolean language of "create_if", "show_if", "unlocked_if", "start_if" and
// "repeat_if": comparisons of white-space separated tokens ("==", "=", "!=", "@", "!@",
// ">", "<", ">=", "<="), "!" negation, parentheses, AND "*" binding tighter than OR "|".
// Tokens beginning with "$" go through the resolver. Evaluated afresh each time.
class ConditionExpression {
public:
    // Deeper parenthesis or negation nesting is refused like a missing ")".
    static constexpr int kMaxNesting = 200;

    // The resolver is not owned and may be null ("$" tokens then stay as they are).
    explicit ConditionExpression(SymbolResolver* resolver = nullptr) : m_resolver(resolver) { }

    // Throws ParserException for a "(" without its ")".
    bool evaluate(const std::string& text);

private:
    struct Entry {
        int op;       // 0 start marker, 1 AND, 2 OR
        int priority; // 0, 2, 1
        bool left;
    };

    bool expression();
    bool term();
    bool comparison();
    std::string token();
    // The operator at the read position, consumed when it is one; priority 0 when none.
    Entry readOperator();
    void skipSpace();
    char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

    std::string m_text;
    std::size_t m_pos = 0;
    SymbolResolver* m_resolver;
    int m_depth = 0;
};

// The value of the expression, or nothing when it does not parse.
std::optional<bool> tryEvaluateCondition(const std::string& expression, SymbolResolver* resolver);
// The value of the expression; one that does not parse counts as false and is logged with
// the file, the owner (widget or action) and the attribute.
bool evaluateConditionOrFalse(const std::string& expression, SymbolResolver* resolver, const std::string& file,
                              const std::string& owner, const char* attribute);
