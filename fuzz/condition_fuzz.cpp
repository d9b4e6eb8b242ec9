// Arbitrary text as a condition expression: it must evaluate or raise ParserException,
// never crash or recurse without bound; the same text always gives the same value, and a
// text without ")" or NUL evaluates to the opposite of its negation.
#include "render/widgets/ConditionExpression.h"
#include "render/widgets/ParserException.h"
#include "render/widgets/SymbolResolver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Answers every symbol with its key, so resolution changes the text.
class EchoResolver : public SymbolResolver {
public:
    std::string resolve(const std::string& symbol) override
    {
        const std::size_t dot = symbol.find('.');
        return dot == std::string::npos ? std::string() : symbol.substr(dot + 1);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    EchoResolver resolver;
    const std::optional<bool> first = tryEvaluateCondition(text, &resolver);
    const std::optional<bool> second = tryEvaluateCondition(text, &resolver);
    if (first != second)
        std::abort();
    (void)tryEvaluateCondition(text, nullptr);

    if (first && text.find(')') == std::string::npos && text.find('\0') == std::string::npos) {
        const std::optional<bool> negated = tryEvaluateCondition("!( " + text + " )", &resolver);
        if (negated && *negated == *first)
            std::abort();
    }
    return 0;
}
