#pragma once

#include "core/json/JsonValue.h"

#include <string>
#include <string_view>

class block_allocator;

// Light handle on one node of a Json document, passed by value. Every reader accepts
// the null handle and answers with the caller's default; nothing here allocates except
// add() and setString(). A handle is valid while its document lives.
class JsonRef {
public:
    JsonRef() = default;
    JsonRef(json_value* node, block_allocator* allocator) : m_node(node), m_allocator(allocator) { }

    bool isNull() const { return m_node == nullptr; }
    bool isNullValue() const { return m_node == nullptr || m_node->type() == JsonType::Null; }
    bool isObject() const { return m_node != nullptr && m_node->type() == JsonType::Object; }
    bool isArray() const { return m_node != nullptr && m_node->type() == JsonType::Array; }
    JsonType type() const { return m_node != nullptr ? m_node->type() : JsonType::Null; }
    // The member name; "" for the null handle and for nodes without a name.
    std::string_view name() const;
    // Number of children; 0 for scalars and the null handle.
    int size() const { return isContainer() ? static_cast<int>(m_node->size) : 0; }

    JsonRef firstChild() const;
    // Moves this handle to the next sibling; false (and a null handle) at the end.
    bool next();
    // The i-th element of an array (an index of 0 or below gives the first); null otherwise.
    JsonRef at(int index) const;
    // The first child with exactly this name; null when none.
    JsonRef get(std::string_view name) const;
    // The existing child of that name (unchanged), or a new child appended with a zero
    // value; an empty name always appends an unnamed child.
    JsonRef add(std::string_view name, JsonType type) const;

    int asInt() const { return asIntOr(0); }
    int asIntOr(int defaultValue) const;
    float asFloat() const { return asFloatOr(0.0f); }
    float asFloatOr(float defaultValue) const;
    bool isTrue() const { return m_node != nullptr && m_node->type() == JsonType::Bool && m_node->integer != 0; }
    bool asBoolOr(bool defaultValue) const;
    // Text of a scalar (floats with 7 digits after the point); the default for objects,
    // arrays, the null handle and strings without a value.
    std::string toString() const { return toString(std::string_view()); }
    std::string toString(std::string_view defaultValue) const;

    // Each setter changes only a node of its own type.
    void setInt(int value) const;
    void setFloat(float value) const;
    void setBool(bool value) const;
    // An empty text leaves the string without a value.
    void setString(std::string_view value) const;

    // The node as JSON text, without its name; the separator is the line break of the
    // indented form, and the empty separator gives the compact form.
    std::string write(std::string_view separator = std::string_view()) const;

    json_value* node() const { return m_node; }
    block_allocator* allocator() const { return m_allocator; }

    friend bool operator==(const JsonRef& a, const JsonRef& b) { return a.m_node == b.m_node; }

private:
    bool isContainer() const { return isObject() || isArray(); }

    json_value* m_node = nullptr;
    block_allocator* m_allocator = nullptr;
};
