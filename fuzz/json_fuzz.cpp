// Arbitrary bytes into the Json parser: it must refuse or parse, never crash. A parsed
// document, written compact and indented, must parse back to the same tree, and the
// second writing must equal the first.
#include "core/json/Json.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void failRoundTrip(const char* what, const std::string& written)
{
    std::fprintf(stderr, "json round trip: %s\nwritten: %s\n", what, written.c_str());
    std::abort();
}

bool sameScalar(JsonRef a, JsonRef b)
{
    switch (a.type()) {
    case JsonType::Float: {
        // The writer keeps six decimals.
        const float x = a.asFloat();
        const float y = b.asFloat();
        return std::fabs(x - y) <= 1e-6f + 1e-6f * std::fabs(x);
    }
    case JsonType::String:
        // An empty string written and read back has a value, one set in code had none.
        return a.toString() == b.toString();
    default:
        return a.toString() == b.toString();
    }
}

// Walks both trees side by side without recursion.
const char* compareTrees(JsonRef first, JsonRef second)
{
    std::vector<std::pair<JsonRef, JsonRef>> pending{{first, second}};
    while (!pending.empty()) {
        auto [a, b] = pending.back();
        pending.pop_back();
        if (a.type() != b.type()) {
            return "type differs";
        }
        const bool aNamed = a.node()->name != nullptr;
        const bool bNamed = b.node()->name != nullptr;
        if (aNamed != bNamed || a.name() != b.name()) {
            return "name differs";
        }
        if (a.isObject() || a.isArray()) {
            if (a.size() != b.size()) {
                return "size differs";
            }
            JsonRef ca = a.firstChild();
            JsonRef cb = b.firstChild();
            for (; !ca.isNull(); ca.next(), cb.next()) {
                if (cb.isNull()) {
                    return "child count differs";
                }
                pending.emplace_back(ca, cb);
            }
        } else if (!sameScalar(a, b)) {
            return "value differs";
        }
    }
    return nullptr;
}

// Readers must take any node without trouble.
void touchReaders(JsonRef root)
{
    // Unsigned, so that the sum wraps instead of overflowing.
    volatile unsigned sink = 0;
    std::vector<JsonRef> pending{root};
    while (!pending.empty()) {
        JsonRef node = pending.back();
        pending.pop_back();
        sink = sink + static_cast<unsigned>(node.asIntOr(1)) + (node.asFloatOr(0.0f) != 0.0f ? 1u : 0u) +
               (node.asBoolOr(false) ? 1u : 0u) + static_cast<unsigned>(node.toString("d").size()) +
               static_cast<unsigned>(node.size()) + static_cast<unsigned>(node.at(1).type());
        // get() finds a member of that name (the first one) in the parent.
        if (!node.name().empty() && node.firstChild().isNull() && node.get(node.name()).node() == node.node()) {
            std::abort();
        }
        for (JsonRef child = node.firstChild(); !child.isNull(); child.next()) {
            pending.push_back(child);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Json doc(std::string_view(reinterpret_cast<const char*>(data), size));
    if (doc.hasError()) {
        if (!doc.root().isNull() || !doc.isEmpty() || !doc.toString().empty()) {
            std::abort();
        }
        return 0;
    }
    touchReaders(doc.root());
    // The indented form indents each level two blanks deeper, so its length grows with the
    // square of the nesting: a 64 KB input of brackets would write gigabytes. That form is
    // checked up to a depth far beyond any document of ours.
    int depth = 0;
    int deepest = 0;
    for (std::size_t i = 0; i < size; ++i) {
        depth += data[i] == '[' || data[i] == '{' ? 1 : data[i] == ']' || data[i] == '}' ? -1 : 0;
        deepest = depth > deepest ? depth : deepest;
    }
    for (const char* separator : {"", "\n"}) {
        if (*separator != '\0' && deepest > 1000)
            continue;
        const std::string written = doc.toString(separator);
        const Json again(written);
        if (again.hasError()) {
            failRoundTrip(again.errorMessage(), written);
        }
        if (const char* difference = compareTrees(doc.root(), again.root())) {
            failRoundTrip(difference, written);
        }
        if (again.toString(separator) != written) {
            failRoundTrip("second writing differs", written);
        }
    }
    return 0;
}
