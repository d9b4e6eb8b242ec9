#pragma once

#include <cstdint>

// Value kinds of a Json node; the numbers are the document's type codes (5 is unused).
enum class JsonType : std::uint8_t {
    Null = 0,
    Object = 1,
    Array = 2,
    String = 3,
    Integer = 4,
    Float = 6,
    Bool = 7,
};

// One node of a Json document. Nodes live in the document's block_allocator and are
// never freed one by one. Names and parsed strings point into the document's copy of
// the text; both keep their length because an escaped \u0000 may sit inside them.
// The node is kept small (32 bytes) because a large document is mostly nodes: there is
// no parent or last-child link (the parser and the writer keep their own stack), and
// the type shares a word with the name length, so names are shorter than 2^29 bytes.
struct json_value {
    json_value* next = nullptr; // next sibling, in document order
    union {
        json_value* firstChild = nullptr; // object, array
        char* string;                     // string; null: no value (an empty string set in code)
        std::int32_t integer;             // integer; bool as 1 or 0
        float number;                     // float
    };
    const char* name = nullptr; // null: no name (array element, root)
    std::uint32_t size = 0;     // children of an object or array, bytes of a string
    std::uint32_t nameLength : 29 = 0;
    std::uint32_t typeCode : 3 = 0;

    static constexpr std::uint32_t kMaxNameLength = (1u << 29) - 1;

    JsonType type() const { return static_cast<JsonType>(typeCode); }
    void setType(JsonType type) { typeCode = static_cast<std::uint32_t>(type); }
};

static_assert(sizeof(json_value) == 32 || sizeof(void*) != 8, "json_value is meant to stay at 32 bytes");
