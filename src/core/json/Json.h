#pragma once

#include "core/json/JsonRef.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class block_allocator;

// A JSON document: the text is copied once and parsed in place into nodes that live in
// the document's own allocator; members are read through JsonRef handles whose readers
// take defaults. The parser accepts ";" for "," and "=" for ":", and wants the text to
// begin with "{" or "[". A text that does not parse gives a document without root:
// empty, every get() a null handle, toString() "". Moving a document keeps its handles
// valid; destroying it ends them.
class Json {
public:
    // An empty document, the same as Json("{}").
    Json();
    // An empty text counts as "{}". A parse failure is logged and kept in the error report.
    explicit Json(std::string_view text);
    ~Json();

    Json(Json&& other) noexcept;
    Json& operator=(Json&& other) noexcept;
    Json(const Json&) = delete;
    Json& operator=(const Json&) = delete;

    JsonRef get(std::string_view name) const { return root().get(name); }
    JsonRef add(std::string_view name, JsonType type) { return root().add(name, type); }
    JsonRef firstChild() const { return root().firstChild(); }
    // The root node; the null handle when the text did not parse.
    JsonRef root() const { return JsonRef(m_root, m_allocator.get()); }
    bool isEmpty() const { return m_root == nullptr || m_root->firstChild == nullptr; }
    // The whole document as text (compact for an empty separator); "" without root.
    std::string toString(std::string_view separator = std::string_view()) const;

    // The parse error report: offset of the offending character in the text, message,
    // and line (1-based). Empty message and offset 0 when the text parsed.
    bool hasError() const { return m_errorMessage != nullptr; }
    std::size_t errorPosition() const { return m_errorPosition; }
    const char* errorMessage() const { return m_errorMessage != nullptr ? m_errorMessage : ""; }
    int errorLine() const { return m_errorLine; }

private:
    void parse(std::string_view text);

    std::unique_ptr<block_allocator> m_allocator;
    char* m_text = nullptr; // the document's copy, rewritten by the parser
    std::size_t m_textLength = 0;
    json_value* m_root = nullptr;
    std::size_t m_errorPosition = 0;
    const char* m_errorMessage = nullptr;
    int m_errorLine = 0;
};
