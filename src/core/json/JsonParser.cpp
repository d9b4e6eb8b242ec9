/*
 * Parses a zero-terminated, padded text in one pass, without recursion, into a tree of json_value
 * nodes. Parser::run looks at one token per round, passes strings and numbers to parseString and
 * parseNumber, and tracks the open containers on a stack of its own. Strings are unescaped inside
 * the text buffer and nodes point straight at them, so the buffer must outlive the tree; nodes and
 * stack come from the caller's allocator. A failure is recorded by fail and ends the parse with
 * null, while nodes built so far stay in the allocator.
 */
#include "core/json/JsonParser.h"

#include "core/json/BlockAllocator.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The messages are literals because callers receive and keep the bare pointer after the parser is
// gone.
constexpr const char* kUnexpectedCharacter = "Unexpected character";
constexpr const char* kSecondRoot = "Second root. Only one root allowed";
constexpr const char* kMismatch = "Mismatch closing brace/bracket";
constexpr const char* kControlCharacter = "Control characters not allowed in strings";
constexpr const char* kBadUnicode = "Bad unicode codepoint";
constexpr const char* kBadEscape = "Unrecognized escape sequence";
constexpr const char* kUnknownIdentifier = "Unknown identifier";
constexpr const char* kBadInteger = "Bad integer number";
constexpr const char* kIntegerRange = "Integer number does not fit in 32 bits";
constexpr const char* kBadFloat = "Bad float number";
constexpr const char* kFloatRange = "Float number too large";
constexpr const char* kNotClosed = "Not all objects/arrays have been properly closed";
constexpr const char* kEmptyText = "Empty text";

// Characters that end a number token (the zero byte is the end of the text).
constexpr std::array<bool, 256> kNumberEnd = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {' ', '\t', '\r', '\n', ',', ';', ']', '}', '\0'}) {
        table[c] = true;
    }
    return table;
}();

#if !defined(__SSE2__)
// Characters that stop the copy of plain string bytes.
constexpr std::array<bool, 256> kStringSpecial = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) {
        table[c] = true;
    }
    table['"'] = true;
    table['\\'] = true;
    return table;
}();
#endif

// First byte at or after `s` that is a quote, a backslash or below 0x20. The text ends
// with a zero byte and padding, so the scan always stops inside the buffer.
inline char* findStringSpecial(char* s)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    for (;;) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        // The unsigned minimum with 0x1F equals the byte itself just for values up to 0x1F, so
        // UTF-8 bytes from 0x80 up are not mistaken for control characters, as a signed comparison
        // would do.
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                                          _mm_cmpeq_epi8(_mm_min_epu8(chunk, control), chunk));
        // Bit i stands for byte i of the chunk, so the number of trailing zero bits is the offset
        // of the first hit.
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) {
            return s + __builtin_ctz(static_cast<unsigned>(mask));
        }
        s += 16;
    }
#else
    while (!kStringSpecial[static_cast<unsigned char>(*s)]) {
        ++s;
    }
    return s;
#endif
}

inline int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads four hex digits at s; on failure returns -1 and sets `bad` to the first non-digit.
inline int readHex4(char* s, char** bad)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        // The zero byte after the text is no hex digit, so a cut-off escape stops here instead of
        // reading on.
        const int digit = hexValue(s[i]);
        if (digit < 0) {
            *bad = s + i;
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

// Writes one to four bytes and returns the new end; 0xE9 becomes C3 A9. Writing over the source
// works because an escape of six characters yields at most three bytes, and a surrogate pair of
// twelve yields four.
inline char* writeUtf8(char* out, std::uint32_t codePoint)
{
    if (codePoint < 0x80) {
        *out++ = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = static_cast<char>(0xC0 | (codePoint >> 6));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (codePoint >> 12));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (codePoint >> 18));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

// Rough decimal exponent of a float token that from_chars found out of range, enough to
// tell overflow (positive) from underflow (negative).
long long decimalExponent(const char* s, const char* end)
{
    if (s != end && (*s == '-' || *s == '+')) {
        ++s;
    }
    long long integerDigits = 0;
    long long leadingZeros = 0;
    bool seenNonZero = false;
    for (; s != end && *s >= '0' && *s <= '9'; ++s) {
        if (seenNonZero || *s != '0') {
            seenNonZero = true;
            ++integerDigits;
        }
    }
    if (s != end && *s == '.') {
        for (++s; s != end && *s >= '0' && *s <= '9'; ++s) {
            if (!seenNonZero) {
                if (*s == '0') {
                    // Counts only zeros between the point and the first non-zero digit, and only
                    // when the integer part is zero.
                    ++leadingZeros;
                } else {
                    seenNonZero = true;
                }
            }
        }
    }
    long long exponent = 0;
    if (s != end && (*s == 'e' || *s == 'E')) {
        ++s;
        bool negative = false;
        if (s != end && (*s == '-' || *s == '+')) {
            negative = *s == '-';
            ++s;
        }
        for (; s != end && *s >= '0' && *s <= '9'; ++s) {
            // Capped so that a very long exponent cannot overflow the sum below; the sign of the
            // result is unaffected for texts of ordinary length.
            exponent = std::min(exponent * 10 + (*s - '0'), 1000000000000LL);
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    // "123.4e40" has three integer digits and gives 3 - 1 + 40 = 42; "0.001e-50" has two leading
    // zeros and gives -50 - 2 - 1 = -53.
    return integerDigits > 0 ? integerDigits - 1 + exponent : exponent - leadingZeros - 1;
}

// State of a single parse. m_top equals the last stack entry, or null outside the root; a pending
// name waits for the next value appended to the innermost object.
class Parser {
public:
    Parser(char* text, std::size_t length, block_allocator& allocator)
        : m_text(text), m_end(text + length), m_allocator(allocator)
    {
    }

    json_value* run(char** errorPosition, const char** errorMessage, int* errorLine);

private:
    // Only records the error; the caller must still return at once, since nothing else stops the
    // loop in run.
    json_value* fail(char* at, const char* message)
    {
        m_errorPosition = at;
        m_errorMessage = message;
        return nullptr;
    }

    // A node of the pending name (then cleared), appended to the current container.
    // While a container is open its firstChild slot holds the last child, whose next
    // link points back to the first: appending needs no extra field in the node.
    json_value* append(JsonType type)
    {
        auto* node = new (m_allocator.malloc(sizeof(json_value))) json_value;
        node->setType(type);
        node->name = m_pendingName;
        node->nameLength = m_pendingNameLength;
        m_pendingName = nullptr;
        m_pendingNameLength = 0;
        json_value* const last = m_top->firstChild;
        // The children form a ring while the container is open. After a, b and c the slot holds c
        // and c->next is a; a new d takes a as its next, c links to d, and the slot moves to d.
        if (last != nullptr) {
            node->next = last->next;
            last->next = node;
        } else {
            node->next = node;
        }
        m_top->firstChild = node;
        ++m_top->size;
        return node;
    }

    void open(json_value* container)
    {
        // Doubling relies on a capacity above zero, which run sets before the first container
        // opens.
        if (m_depth == m_capacity) {
            // Grown inside the document's allocator; the old stack is simply left behind.
            const std::size_t capacity = m_capacity * 2;
            auto** stack = static_cast<json_value**>(m_allocator.malloc(capacity * sizeof(json_value*)));
            std::memcpy(stack, m_stack, m_depth * sizeof(json_value*));
            m_stack = stack;
            m_capacity = capacity;
        }
        m_stack[m_depth++] = container;
        m_top = container;
    }

    void close()
    {
        // Cuts the ring into a plain list: the slot gets the first child and the last one ends in
        // null. Without this step readers would start at the last child and never find an end.
        json_value* const last = m_top->firstChild;
        if (last != nullptr) {
            m_top->firstChild = last->next;
            last->next = nullptr;
        }
        --m_depth;
        // Becomes null when the root closes, which is how run knows that no further value may
        // follow.
        m_top = m_depth != 0 ? m_stack[m_depth - 1] : nullptr;
    }

    bool parseString(char*& p);
    bool parseNumber(char*& p);

    char* m_text;
    char* m_end;
    block_allocator& m_allocator;
    json_value* m_root = nullptr;
    json_value* m_top = nullptr;    // the innermost open container
    json_value** m_stack = nullptr; // open containers, outermost first
    std::size_t m_depth = 0;
    std::size_t m_capacity = 0;
    // Null means that no name is waiting. An empty name still points into the text, so it is not
    // confused with a missing one.
    const char* m_pendingName = nullptr;
    std::uint32_t m_pendingNameLength = 0;
    int m_line = 1;
    char* m_errorPosition = nullptr;
    const char* m_errorMessage = nullptr;
};

// p is at the opening quote; on success p is after the closing quote.
bool Parser::parseString(char*& p)
{
    char* const start = p + 1;
    char* read = findStringSpecial(start);
    // Everything before the first special byte is already in place. From here write never passes
    // read, because no escape grows when decoded.
    char* write = read;
    while (*read != '"') {
        const char c = *read;
        // Also catches a string without closing quote, since the scan then stops at the zero byte
        // that ends the text.
        if (static_cast<unsigned char>(c) < 0x20) {
            fail(start, kControlCharacter);
            return false;
        }
        if (c != '\\') {
            char* const runEnd = findStringSpecial(read);
            // The two ranges can overlap, as decoded escapes move the rest only a few bytes to the
            // left; memcpy would not allow that.
            std::memmove(write, read, static_cast<std::size_t>(runEnd - read));
            write += runEnd - read;
            read = runEnd;
            continue;
        }
        const char escape = read[1];
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            *write++ = escape;
            break;
        case 'b':
            *write++ = '\b';
            break;
        case 'f':
            *write++ = '\f';
            break;
        case 'n':
            *write++ = '\n';
            break;
        case 'r':
            *write++ = '\r';
            break;
        case 't':
            *write++ = '\t';
            break;
        case 'u': {
            char* bad = nullptr;
            int codePoint = readHex4(read + 2, &bad);
            if (codePoint < 0) {
                fail(bad, kBadUnicode);
                return false;
            }
            read += 6;
            // A high surrogate followed by an escaped low one is one code point, so the
            // text stays valid UTF-8. Lone surrogates are kept as they come.
            if (codePoint >= 0xD800 && codePoint <= 0xDBFF && read[0] == '\\' && read[1] == 'u') {
                char* ignored = nullptr;
                // A malformed second escape is not reported here. It stays unread, and the next
                // round of the loop decodes it alone and fails there.
                const int low = readHex4(read + 2, &ignored);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
                    read += 6;
                }
            }
            write = writeUtf8(write, static_cast<std::uint32_t>(codePoint));
            continue;
        }
        default:
            fail(start, kBadEscape);
            return false;
        }
        read += 2;
    }
    const auto length = static_cast<std::uint32_t>(write - start);
    *write = '\0';
    p = read + 1;
    // In an object the first string becomes the name and the next one its value; in an array each
    // string is a value. The decision rests on the pending name alone, not on a colon.
    if (m_top->type() == JsonType::Object && m_pendingName == nullptr) {
        m_pendingName = start;
        m_pendingNameLength = length;
    } else {
        json_value* node = append(JsonType::String);
        node->string = start;
        node->size = length;
    }
    return true;
}

// Tries a 32-bit integer first and falls back to a float when the digits do not reach the end of
// the token. On success p is at the character that ended the token.
bool Parser::parseNumber(char*& p)
{
    char* const start = p;
    char* s = p;
    const bool negative = *s == '-';
    if (negative) {
        ++s;
    }
    char* const digits = s;
    std::uint64_t magnitude = 0;
    while (static_cast<unsigned>(*s - '0') < 10u) {
        // Saturates just above the largest magnitude, so long tokens cannot wrap.
        magnitude = std::min<std::uint64_t>(magnitude * 10 + static_cast<unsigned>(*s - '0'), 1ULL << 32);
        ++s;
    }
    if (s != digits && kNumberEnd[static_cast<unsigned char>(*s)]) {
        // The negative range reaches one further: -2147483648 is accepted, 2147483648 is refused.
        const std::uint64_t limit = negative ? 0x80000000ULL : 0x7FFFFFFFULL;
        if (magnitude > limit) {
            fail(start, kIntegerRange);
            return false;
        }
        json_value* node = append(JsonType::Integer);
        // Negated in 64 bits, because the magnitude 2147483648 has no positive 32-bit form.
        node->integer = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                                           : static_cast<std::int64_t>(magnitude));
        p = s;
        return true;
    }

    char* end = s;
    bool isFloat = false;
    while (!kNumberEnd[static_cast<unsigned char>(*end)]) {
        isFloat = isFloat || *end == '.' || *end == 'e' || *end == 'E';
        ++end;
    }
    // Without a point or exponent the token was meant as an integer, so "12x" or a lone "-" is
    // reported as a bad integer.
    if (!isFloat) {
        fail(start, kBadInteger);
        return false;
    }
    float value = 0.0f;
    const auto [stop, error] = std::from_chars(start, end, value, std::chars_format::general);
    // Tested before the range error: for a number out of range from_chars still moves past the
    // whole match, so trailing characters as in "1e99x" are reported as a bad number.
    if (stop != end) {
        fail(start, kBadFloat);
        return false;
    }
    if (error == std::errc::result_out_of_range) {
        // "1e39" gives 39 and fails, whereas "1e-60" gives -60 and is read as zero with its sign
        // kept. The zero is set by hand because from_chars leaves the value untouched on a range
        // error.
        if (decimalExponent(start, end) > 0) {
            fail(start, kFloatRange);
            return false;
        }
        value = negative ? -0.0f : 0.0f;
    } else if (error != std::errc() || !std::isfinite(value)) {
        // from_chars also reads "nan(...)" forms, which are no JSON.
        fail(start, kBadFloat);
        return false;
    }
    json_value* node = append(JsonType::Float);
    node->number = value;
    p = end;
    return true;
}

// Handles one token per round and then skips blanks. Since blanks are skipped only after a token,
// a text that starts with one is refused. Separators are checked for their container but build
// nothing.
json_value* Parser::run(char** errorPosition, const char** errorMessage, int* errorLine)
{
    char* p = m_text;
    const auto finish = [&]() -> json_value* {
        *errorPosition = m_errorPosition;
        *errorMessage = m_errorMessage;
        *errorLine = m_line;
        return nullptr;
    };
    if (p == m_end) {
        fail(p, kEmptyText);
        return finish();
    }
    m_capacity = 32;
    m_stack = static_cast<json_value**>(m_allocator.malloc(m_capacity * sizeof(json_value*)));
    for (;;) {
        const char c = *p;
        switch (c) {
        case '{':
        case '[': {
            const JsonType type = c == '{' ? JsonType::Object : JsonType::Array;
            json_value* node;
            if (m_top == nullptr) {
                if (m_root != nullptr) {
                    fail(p + 1, kSecondRoot);
                    return finish();
                }
                // Made by hand because append needs an open container to link into; the root has
                // no name and no siblings.
                node = new (m_allocator.malloc(sizeof(json_value))) json_value;
                node->setType(type);
                m_root = node;
            } else {
                node = append(type);
            }
            open(node);
            ++p;
            break;
        }
        case '}':
        case ']':
            // A closing character with nothing open counts as a mismatch too.
            if (m_top == nullptr || m_top->type() != (c == '}' ? JsonType::Object : JsonType::Array)) {
                fail(p, kMismatch);
                return finish();
            }
            // A name left without a value belongs to the closed object only.
            m_pendingName = nullptr;
            m_pendingNameLength = 0;
            close();
            ++p;
            break;
        case ':':
        case '=':
            if (m_top == nullptr || m_top->type() != JsonType::Object) {
                fail(p, kUnexpectedCharacter);
                return finish();
            }
            ++p;
            break;
        case ',':
        case ';':
            if (m_top == nullptr) {
                fail(p, kUnexpectedCharacter);
                return finish();
            }
            ++p;
            break;
        case '"':
            if (m_top == nullptr) {
                fail(p, kUnexpectedCharacter);
                return finish();
            }
            if (!parseString(p)) {
                return finish();
            }
            break;
        case 't':
        case 'f':
        case 'n': {
            if (m_top == nullptr) {
                fail(p, kUnexpectedCharacter);
                return finish();
            }
            // The text is padded with zero bytes, so comparing five bytes stays inside.
            if (std::memcmp(p, "true", 4) == 0) {
                append(JsonType::Bool)->integer = 1;
                p += 4;
            } else if (std::memcmp(p, "false", 5) == 0) {
                append(JsonType::Bool)->integer = 0;
                p += 5;
            } else if (std::memcmp(p, "null", 4) == 0) {
                append(JsonType::Null);
                p += 4;
            } else {
                fail(p, kUnknownIdentifier);
                return finish();
            }
            break;
        }
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            if (m_top == nullptr) {
                fail(p, kUnexpectedCharacter);
                return finish();
            }
            if (!parseNumber(p)) {
                return finish();
            }
            break;
        case '\0':
            // The position decides, not the byte: a zero byte inside the text is an error, the one
            // at m_end is the regular end.
            if (p == m_end) {
                if (m_top != nullptr) {
                    fail(p, kNotClosed);
                    return finish();
                }
                // Not null here, since a non-empty text gets past its first character only by
                // opening the root.
                return m_root;
            }
            fail(p, kUnexpectedCharacter);
            return finish();
        default:
            fail(p, kUnexpectedCharacter);
            return finish();
        }

        char w = *p;
        while (w == ' ' || w == '\t' || w == '\r' || w == '\n') {
            if (w == '\n') {
                // The only place that counts lines. Tokens cannot span a newline, because strings
                // refuse raw control characters and numbers end there, so a reported line is the
                // one where the failing token begins.
                ++m_line;
            }
            w = *++p;
        }
    }
}

} // namespace

// The three error outputs are written only on failure, so the caller must give them starting
// values. The text is rewritten even when parsing fails.
json_value* json_parse(char* text, std::size_t length, block_allocator& allocator, char** errorPosition,
                       const char** errorMessage, int* errorLine)
{
    Parser parser(text, length, allocator);
    return parser.run(errorPosition, errorMessage, errorLine);
}
