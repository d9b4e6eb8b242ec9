#pragma once

#include <string>
#include <utility>

// One quotation or pair message: the key it is stored under, the text and its author.
class Quote {
public:
    Quote() = default;
    Quote(std::string key, std::string text, std::string author)
        : m_key(std::move(key)), m_text(std::move(text)), m_author(std::move(author))
    {
    }

    // True for the empty quote and for the generic quotations (stored under the empty key).
    bool isEmpty() const { return m_key.empty(); }

    const std::string& getKey() const { return m_key; }
    const std::string& getText() const { return m_text; }
    const std::string& getAuthor() const { return m_author; }
    void setText(std::string text) { m_text = std::move(text); }

    bool operator==(const Quote&) const = default;

private:
    std::string m_key;
    std::string m_text;
    std::string m_author;
};
