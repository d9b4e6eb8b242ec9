/*
 * Turns a node and everything below it into JSON text, appended to one string. The walk goes depth
 * first along firstChild and next, and a vector of open containers stands in for the parent links
 * that the nodes lack. A container writes its opening bracket when it is reached and its closing
 * one after its last child; scalars are written on the spot. Names and string values share one
 * escaping routine driven by a table.
 */
#include "core/json/JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// 0: copied as it is; otherwise the letter of a short escape, or 'u' for \u00XX.
constexpr std::array<char, 256> kEscape = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c) {
        table[c] = 'u';
    }
    table['\b'] = 'b';
    table['\f'] = 'f';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

void appendEscaped(std::string& out, const char* text, std::size_t length)
{
    out += '"';
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // The cast matters where char is signed: a byte such as 0xC3 would otherwise become a
        // negative index.
        const char escape = kEscape[static_cast<unsigned char>(text[i])];
        if (escape == 0) {
            continue;
        }
        // Plain bytes are gathered into runs and appended in one go. For a, line feed, b the run
        // "a" is flushed at i = 1, the escape follows, and the append after the loop adds "b".
        out.append(text + runStart, i - runStart);
        runStart = i + 1;
        if (escape == 'u') {
            static constexpr char kHex[] = "0123456789abcdef";
            const auto c = static_cast<unsigned char>(text[i]);
            const char code[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            out.append(code, 6);
        } else {
            out += '\\';
            out += escape;
        }
    }
    out.append(text + runStart, length - runStart);
    out += '"';
}

void appendScalar(std::string& out, const json_value* node)
{
    // The longest float takes a sign, 39 digits, the point and 6 decimals, 47 characters, so 64
    // are enough.
    char buffer[64];
    switch (node->type()) {
    case JsonType::String:
        if (node->string == nullptr) {
            out += "\"\"";
        } else {
            appendEscaped(out, node->string, node->size);
        }
        break;
    case JsonType::Integer: {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, node->integer);
        out.append(buffer, result.ptr);
        break;
    }
    case JsonType::Float: {
        // Infinity and NaN have no JSON form; null keeps the text parseable.
        if (!std::isfinite(node->number)) {
            out += "null";
            break;
        }
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(node->number),
                                          std::chars_format::fixed, 6);
        out.append(buffer, result.ptr);
        break;
    }
    case JsonType::Bool:
        out += node->integer != 0 ? "true" : "false";
        break;
    default:
        out += "null";
        break;
    }
}

bool isContainer(const json_value* node)
{
    return node->type() == JsonType::Object || node->type() == JsonType::Array;
}

} // namespace

void writeJson(std::string& out, JsonRef ref, std::string_view separator, std::string_view indent, bool withName)
{
    const json_value* const top = ref.node();
    if (top == nullptr) {
        return;
    }
    const bool compact = separator.empty();
    // An object with two members gives { "a" : 1, "b" : 2 } in the compact form. The separator
    // follows each opening bracket and comma and precedes each closing bracket, so an empty
    // container gets it twice.
    const std::string_view between = compact ? std::string_view(" ") : separator;
    // Children of arrays, and of objects in the indented form, sit two blanks deeper.
    const auto deeper = [compact](const json_value* container) {
        return container->type() == JsonType::Array || !compact;
    };
    const auto close = [&](const json_value* container, const std::string& indentation) {
        const char bracket = container->type() == JsonType::Object ? '}' : ']';
        if (compact) {
            out += ' ';
        } else {
            out += separator;
            out += indentation;
        }
        out += bracket;
    };

    // Walked without recursion, so deeply nested documents cannot exhaust the stack.
    std::vector<const json_value*> open; // containers whose children are being written
    std::string indentation(indent);
    const json_value* node = top;
    // Each round writes one node: the outer loop goes down into children, the inner one moves
    // sideways or back up.
    for (;;) {
        // Array elements never write a name: "name" : value is no array syntax.
        const bool nameWanted = open.empty() ? withName : open.back()->type() != JsonType::Array;
        if (nameWanted && node->name != nullptr) {
            out += indentation;
            appendEscaped(out, node->name, node->nameLength);
            out += " : ";
        }
        if (isContainer(node)) {
            out += node->type() == JsonType::Object ? '{' : '[';
            out += between;
            if (node->firstChild != nullptr) {
                if (deeper(node)) {
                    indentation += "  ";
                }
                open.push_back(node);
                node = node->firstChild;
                continue;
            }
            close(node, indentation);
        } else {
            appendScalar(out, node);
        }
        // Step to the next sibling, closing every container that ends here.
        for (;;) {
            // This test has to come before the look at next: with no open container the node is
            // the top one, and its own siblings must not be written.
            if (open.empty()) {
                return;
            }
            if (node->next != nullptr) {
                out += ',';
                out += between;
                node = node->next;
                break;
            }
            // The closed container becomes the current node, so the next round of this loop looks
            // for its sibling.
            node = open.back();
            open.pop_back();
            // deeper() gives the same answer here as when the container was opened, so exactly the
            // two blanks added then are removed.
            if (deeper(node)) {
                indentation.resize(indentation.size() - 2);
            }
            close(node, indentation);
        }
    }
}

std::string writeJson(JsonRef node, std::string_view separator, std::string_view indent, bool withName)
{
    std::string out;
    writeJson(out, node, separator, indent, withName);
    return out;
}
