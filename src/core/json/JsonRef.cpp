/*
 * Reads and edits a tree of json_value nodes through handles that pair a node with the allocator
 * used for new nodes and texts. Children form a singly linked list, so a lookup by index or name
 * walks it from the front. A failed lookup answers with a null handle, which the readers accept,
 * so calls can be chained without a check in between. A setter writes straight into the shared
 * node, so other handles on that node see the change at once.
 */
#include "core/json/JsonRef.h"

#include "core/json/BlockAllocator.h"
#include "core/json/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

std::string_view JsonRef::name() const
{
    if (m_node == nullptr || m_node->name == nullptr) {
        return {};
    }
    return {m_node->name, m_node->nameLength};
}

JsonRef JsonRef::firstChild() const
{
    // An empty container gives a handle whose node is null, so a loop over the children tests
    // isNull() before it uses the first one.
    return isContainer() ? JsonRef(m_node->firstChild, m_allocator) : JsonRef();
}

bool JsonRef::next()
{
    if (m_node == nullptr) {
        return false;
    }
    m_node = m_node->next;
    return m_node != nullptr;
}

JsonRef JsonRef::at(int index) const
{
    if (!isArray() || index >= static_cast<int>(m_node->size)) {
        return {};
    }
    // A negative index skips the loop and yields the first child; in an empty array that pointer
    // is null, so the result is a null handle again.
    json_value* child = m_node->firstChild;
    for (int i = 0; i < index; ++i) {
        child = child->next;
    }
    return {child, m_allocator};
}

JsonRef JsonRef::get(std::string_view name) const
{
    if (!isContainer()) {
        return {};
    }
    for (json_value* child = m_node->firstChild; child != nullptr; child = child->next) {
        // Comparing the lengths first keeps memcmp inside both names. An empty name skips memcmp,
        // since its data pointer may be null.
        if (child->name != nullptr && child->nameLength == name.size() &&
            (name.empty() || std::memcmp(child->name, name.data(), name.size()) == 0)) {
            return {child, m_allocator};
        }
    }
    return {};
}

JsonRef JsonRef::add(std::string_view name, JsonType type) const
{
    // Only containers take children: nothing would ever read or write those of a scalar.
    if (m_allocator == nullptr || !isContainer() || name.size() > json_value::kMaxNameLength) {
        return {};
    }
    if (!name.empty()) {
        // The child found is returned whatever its type, so a setter called on the result does
        // nothing when that type differs from the requested one.
        if (JsonRef existing = get(name); !existing.isNull()) {
            return existing;
        }
    }
    auto* node = new (m_allocator->malloc(sizeof(json_value))) json_value;
    node->setType(type);
    if (!name.empty()) {
        node->name = m_allocator->copyString(name.data(), name.size());
        node->nameLength = static_cast<std::uint32_t>(name.size());
    }
    // No last-child link: documents built in code are small, and get() above walks the
    // children anyway.
    json_value** link = &m_node->firstChild;
    // link addresses the pointer to be filled, either firstChild or the last next, so an empty
    // list needs no case of its own.
    while (*link != nullptr) {
        link = &(*link)->next;
    }
    *link = node;
    // at() checks its index against size alone, so size has to match the length of the list.
    ++m_node->size;
    return {node, m_allocator};
}

int JsonRef::asIntOr(int defaultValue) const
{
    if (m_node == nullptr) {
        return defaultValue;
    }
    if (m_node->type() == JsonType::Integer) {
        return m_node->integer;
    }
    if (m_node->type() == JsonType::Float) {
        // Truncation toward zero; values beyond the int range saturate instead of
        // being undefined.
        const float value = m_node->number;
        if (std::isnan(value)) {
            return 0;
        }
        // The bound is 2^31 because a float holds it exactly, while 2147483647 would round up to
        // it. So 2147483648.0f gives 2147483647, and -2.7f reaches the cast and gives -2.
        if (value >= 2147483648.0f) {
            return std::numeric_limits<int>::max();
        }
        if (value <= -2147483648.0f) {
            return std::numeric_limits<int>::min();
        }
        return static_cast<int>(value);
    }
    return defaultValue;
}

float JsonRef::asFloatOr(float defaultValue) const
{
    if (m_node == nullptr) {
        return defaultValue;
    }
    if (m_node->type() == JsonType::Float) {
        return m_node->number;
    }
    if (m_node->type() == JsonType::Integer) {
        return static_cast<float>(m_node->integer);
    }
    return defaultValue;
}

bool JsonRef::asBoolOr(bool defaultValue) const
{
    if (m_node == nullptr || m_node->type() != JsonType::Bool) {
        return defaultValue;
    }
    return m_node->integer != 0;
}

std::string JsonRef::toString(std::string_view defaultValue) const
{
    if (m_node == nullptr) {
        return std::string(defaultValue);
    }
    // The longest text is a float near -3.4e38: a sign, 39 digits, the point and 7 decimals make
    // 48 characters, so to_chars has room in each case.
    char buffer[64];
    switch (m_node->type()) {
    case JsonType::Null:
        return "null";
    case JsonType::String:
        if (m_node->string == nullptr) {
            return std::string(defaultValue);
        }
        return std::string(m_node->string, m_node->size);
    case JsonType::Integer: {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, m_node->integer);
        return std::string(buffer, result.ptr);
    }
    case JsonType::Float: {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(m_node->number),
                                          std::chars_format::fixed, 7);
        return std::string(buffer, result.ptr);
    }
    case JsonType::Bool:
        return m_node->integer != 0 ? "true" : "false";
    default:
        return std::string(defaultValue);
    }
}

void JsonRef::setInt(int value) const
{
    if (m_node != nullptr && m_node->type() == JsonType::Integer) {
        m_node->integer = value;
    }
}

void JsonRef::setFloat(float value) const
{
    if (m_node != nullptr && m_node->type() == JsonType::Float) {
        m_node->number = value;
    }
}

void JsonRef::setBool(bool value) const
{
    if (m_node != nullptr && m_node->type() == JsonType::Bool) {
        m_node->integer = value ? 1 : 0;
    }
}

void JsonRef::setString(std::string_view value) const
{
    if (m_node == nullptr || m_node->type() != JsonType::String || m_allocator == nullptr ||
        value.size() > std::numeric_limits<std::uint32_t>::max()) {
        return;
    }
    // With a null string toString() falls back to its default, while the writer still puts out an
    // empty pair of quotes.
    if (value.empty()) {
        m_node->string = nullptr;
        m_node->size = 0;
        return;
    }
    m_node->string = m_allocator->copyString(value.data(), value.size());
    m_node->size = static_cast<std::uint32_t>(value.size());
}

std::string JsonRef::write(std::string_view separator) const
{
    return writeJson(*this, separator, std::string_view(), false);
}
