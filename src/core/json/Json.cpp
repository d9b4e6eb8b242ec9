#include "core/json/Json.h"

#include "core/json/BlockAllocator.h"
#include "core/json/JsonParser.h"
#include "core/json/JsonWriter.h"
#include "core/text/OfUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {
constexpr std::size_t kBlockSize = 1024;
// Every name and string of a parsed text is shorter than the text, so this keeps them
// within what a node records. No document of the game comes near it.
constexpr std::size_t kMaxTextLength = json_value::kMaxNameLength;
constexpr std::size_t kLoggedExcerpt = 40;
} // namespace

Json::Json() : Json(std::string_view())
{
}

Json::Json(std::string_view text) : m_allocator(std::make_unique<block_allocator>(kBlockSize))
{
    parse(text.empty() ? std::string_view("{}") : text);
}

Json::~Json() = default;

Json::Json(Json&& other) noexcept
    : m_allocator(std::move(other.m_allocator)),
      m_text(std::exchange(other.m_text, nullptr)),
      m_textLength(std::exchange(other.m_textLength, 0)),
      m_root(std::exchange(other.m_root, nullptr)),
      m_errorPosition(std::exchange(other.m_errorPosition, 0)),
      m_errorMessage(std::exchange(other.m_errorMessage, nullptr)),
      m_errorLine(std::exchange(other.m_errorLine, 0))
{
}

Json& Json::operator=(Json&& other) noexcept
{
    if (this != &other) {
        m_allocator = std::move(other.m_allocator);
        m_text = std::exchange(other.m_text, nullptr);
        m_textLength = std::exchange(other.m_textLength, 0);
        m_root = std::exchange(other.m_root, nullptr);
        m_errorPosition = std::exchange(other.m_errorPosition, 0);
        m_errorMessage = std::exchange(other.m_errorMessage, nullptr);
        m_errorLine = std::exchange(other.m_errorLine, 0);
    }
    return *this;
}

void Json::parse(std::string_view text)
{
    if (text.size() > kMaxTextLength) {
        m_errorMessage = "Text too long";
        m_errorLine = 1;
        ofLog(OF_ERROR, "Json: cannot parse a text of %zu bytes, the limit is %zu", text.size(), kMaxTextLength);
        return;
    }
    // The copy ends with a zero byte and padding so the parser may look a few bytes ahead.
    m_textLength = text.size();
    m_text = static_cast<char*>(m_allocator->malloc(m_textLength + 1 + kJsonParsePadding));
    std::memcpy(m_text, text.data(), m_textLength);
    std::memset(m_text + m_textLength, 0, 1 + kJsonParsePadding);

    char* errorPosition = nullptr;
    const char* errorMessage = nullptr;
    int errorLine = 0;
    m_root = json_parse(m_text, m_textLength, *m_allocator, &errorPosition, &errorMessage, &errorLine);
    if (m_root != nullptr) {
        return;
    }
    m_errorPosition = errorPosition != nullptr ? static_cast<std::size_t>(errorPosition - m_text) : 0;
    m_errorMessage = errorMessage != nullptr ? errorMessage : "Parse error";
    m_errorLine = errorLine;
    // Quote the original text: the copy has been rewritten in place.
    std::string_view excerpt = text.substr(std::min(m_errorPosition, text.size()), kLoggedExcerpt);
    excerpt = excerpt.substr(0, excerpt.find_first_of(std::string_view("\r\n\0", 3)));
    ofLog(OF_ERROR, "Json: %s at line %d, offset %zu, near \"%.*s\"", m_errorMessage, m_errorLine, m_errorPosition,
          static_cast<int>(excerpt.size()), excerpt.data());
}

std::string Json::toString(std::string_view separator) const
{
    std::string out;
    if (m_root != nullptr) {
        // The written form is a little longer than a compact source text.
        out.reserve(std::max<std::size_t>(64, m_textLength + m_textLength / 2));
        writeJson(out, root(), separator, std::string_view(), true);
    }
    return out;
}
