/*
 * Evaluates a condition text while parsing it, without building a tree. expression joins terms by
 * operator priority, term handles negation and parentheses, and comparison reads three tokens and
 * compares them. All of them advance the shared position m_pos, so the order of calls is the order
 * of the text. Failure travels as a ParserException, which the free functions turn into an empty
 * result or a logged false.
 */
#include "render/widgets/ConditionExpression.h"

#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "render/widgets/ParserException.h"
#include "render/widgets/SymbolResolver.h"

#include <cctype>
#include <cstdint>

namespace {

constexpr int kOpMarker = 0;
constexpr int kOpAnd = 1;
constexpr int kOpOr = 2;

bool isSpace(char c)
{
    // isspace is undefined for negative values, which a plain char can hold for non-ASCII bytes.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Both whole decimal integers (the empty text is 0): compared as 32-bit signed numbers;
// otherwise byte by byte.
int order(const std::string& left, const std::string& right)
{
    bool okLeft = false;
    bool okRight = false;
    const long l = parseLong(left, okLeft);
    const long r = parseLong(right, okRight);
    if (okLeft && okRight) {
        const auto a = static_cast<std::int32_t>(l);
        const auto b = static_cast<std::int32_t>(r);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    const int c = left.compare(right);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

class NestingGuard {
public:
    explicit NestingGuard(int& depth) : m_depth(depth)
    {
        if (++m_depth > ConditionExpression::kMaxNesting) {
            // A destructor does not run when its constructor throws, so the count is taken back
            // here.
            --m_depth;
            throw ParserException();
        }
    }
    ~NestingGuard() { --m_depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& m_depth;
};

} // namespace

bool ConditionExpression::evaluate(const std::string& text)
{
    m_text = text;
    m_pos = 0;
    m_depth = 0;
    return expression();
}

void ConditionExpression::skipSpace()
{
    while (m_pos < m_text.size() && isSpace(m_text[m_pos]))
        ++m_pos;
}

// Only white space, a NUL or ")" ends a token, so "a==b" is one token and operators need spaces
// around them. At the end of the text or at ")" the result is empty and nothing is consumed.
std::string ConditionExpression::token()
{
    skipSpace();
    const std::size_t start = m_pos;
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos];
        if (isSpace(c) || c == '\0' || c == ')')
            break;
        ++m_pos;
    }
    std::string result = m_text.substr(start, m_pos - start);
    skipSpace();
    // The resolver gets the name in its original case; comparison lowers the case only of what
    // comes back.
    if (m_resolver && !result.empty() && result.front() == '$')
        result = m_resolver->resolve(result);
    return result;
}

ConditionExpression::Entry ConditionExpression::readOperator()
{
    skipSpace();
    const char c = peek();
    if (m_pos < m_text.size() && c == '*') {
        ++m_pos;
        return {kOpAnd, 2, false};
    }
    if (m_pos < m_text.size() && c == '|') {
        ++m_pos;
        return {kOpOr, 1, false};
    }
    // Priority 0 makes expression reduce everything on its stack and return, leaving a ")" for
    // term to consume.
    return {kOpMarker, 0, false};
}

bool ConditionExpression::expression()
{
    NestingGuard guard(m_depth);
    std::vector<Entry> stack;
    stack.push_back({kOpMarker, 0, false});
    for (;;) {
        bool current = term();
        Entry next = readOperator();
        // Reducing on equal priority groups from the left. For "a == a | b == c * d == d", OR
        // waits with left true and AND with left false; at the end AND gives false, then OR gives
        // true, and the marker returns it.
        while (stack.back().priority >= next.priority) {
            const Entry top = stack.back();
            stack.pop_back();
            if (top.op == kOpMarker)
                return current;
            // Both operands have been parsed by now, so there is no short cut: the resolver is
            // asked even for tokens that cannot change the result.
            current = top.op == kOpOr ? (top.left || current) : (top.left && current);
        }
        next.left = current;
        stack.push_back(next);
    }
}

bool ConditionExpression::term()
{
    skipSpace();
    if (m_pos < m_text.size() && m_text[m_pos] == '!') {
        NestingGuard guard(m_depth);
        ++m_pos;
        // Negation covers one whole term: "!a == b * c == d" means (not a == b) and c == d.
        return !term();
    }
    if (m_pos < m_text.size() && m_text[m_pos] == '(') {
        ++m_pos;
        const bool value = expression();
        skipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != ')')
            throw ParserException();
        ++m_pos;
        return value;
    }
    return comparison();
}

bool ConditionExpression::comparison()
{
    const std::string left = toLower(token());
    const std::string op = token();
    const std::string right = toLower(token());
    if (op == "==" || op == "=")
        return left == right;
    if (op == "!=")
        return left != right;
    // An empty right token is found in every text, so "@" gives true for it and "!@" gives false.
    if (op == "@")
        return left.find(right) != std::string::npos;
    if (op == "!@")
        return !right.empty() && left.find(right) == std::string::npos;
    if (op == ">")
        return order(left, right) > 0;
    if (op == "<")
        return order(left, right) < 0;
    if (op == ">=")
        return order(left, right) >= 0;
    if (op == "<=")
        return order(left, right) <= 0;
    // An unknown or missing operator is false rather than an error, so a lone token is false too.
    return false;
}

std::optional<bool> tryEvaluateCondition(const std::string& expression, SymbolResolver* resolver)
{
    try {
        return ConditionExpression(resolver).evaluate(expression);
    } catch (const ParserException&) {
        return std::nullopt;
    }
}

bool evaluateConditionOrFalse(const std::string& expression, SymbolResolver* resolver, const std::string& file,
                              const std::string& owner, const char* attribute)
{
    if (std::optional<bool> value = tryEvaluateCondition(expression, resolver))
        return *value;
    ofLog(OF_ERROR, "Layout %s: %s \"%s\" of %s does not parse (unbalanced parenthesis); taken as false.",
          file.empty() ? "(none)" : file.c_str(), attribute, expression.c_str(),
          owner.empty() ? "(unnamed)" : owner.c_str());
    return false;
}
