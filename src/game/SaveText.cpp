/*
 * Writes the XML text of elements and reactions straight into a string, without building a TinyXML
 * tree. SaveTextWriter uses the string as a growing buffer: m_length counts the text written and
 * finish cuts the spare bytes off. m_open holds the names of the open elements, whose number gives
 * the indent, and m_startTagOpen says that the last start tag still lacks its end. So attributes
 * must be written before any child, and each open needs its close.
 */
#include "game/SaveText.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iterator>

namespace {

const char* flag(bool value)
{
    return value ? "1" : "0";
}

// Copies `text` to `cursor` and returns the end.
char* copyText(char* cursor, std::string_view text)
{
    std::memcpy(cursor, text.data(), text.size());
    return cursor + text.size();
}

// The bytes the tree's encoder changes: control bytes and the five markup characters.
constexpr std::array<bool, 256> kEncoded = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 32; ++c)
        table[static_cast<std::size_t>(c)] = true;
    for (unsigned char c : {'&', '<', '>', '"', '\''})
        table[c] = true;
    return table;
}();

bool needsEncoding(std::string_view text)
{
    for (char c : text) {
        // Through unsigned char, since a plain char from 128 up may be negative and would index
        // outside the table.
        if (kEncoded[static_cast<unsigned char>(c)])
            return true;
    }
    return false;
}

// An empty set still leaves its element, self-closed.
void writeNames(SaveTextWriter& writer, std::string_view listName, const ReactionInfoBase& names)
{
    writer.open(listName);
    for (const std::string& name : names)
        writer.emptyElement("Element", "name", name);
    writer.close();
}

void writeReactionBody(SaveTextWriter& writer, const LogicReactionInfo& reaction)
{
    writeNames(writer, "Source", reaction.getSources());
    writeNames(writer, "Result", reaction.getResults());
    writer.open("Properties");
    for (const ReactionProperty& property : reaction.getProperties()) {
        writer.open("Property");
        writer.attribute("Name", property.name);
        writer.attribute("Action", property.action);
        writer.attribute("Value", property.value);
        writer.close();
    }
    writer.close();
}

} // namespace

// Text already in out is kept and new text follows it. A negative depth counts as 0.
SaveTextWriter::SaveTextWriter(std::string& out, int depth)
    : m_out(out), m_length(out.size()), m_depth(static_cast<std::size_t>(std::max(depth, 0)))
{
}

SaveTextWriter::~SaveTextWriter()
{
    finish();
}

// Until this runs, out may end in unused bytes, so it must not be read earlier.
void SaveTextWriter::finish()
{
    m_out.resize(m_length);
}

// The size at least doubles: a full string of 10000 bytes that needs 50 more goes to 20000, as
// 14146 is less. The 4096 spare bytes count for short strings: at 1000 bytes, 5146 beats 2000.
// Resizing can move the string, so a cursor from room holds only until the next call.
void SaveTextWriter::grow(std::size_t size)
{
    // Up to what is reserved first: no new block while the guess holds.
    m_out.resize(std::max({2 * m_out.size(), m_length + size + 4096, m_out.capacity()}));
}

void SaveTextWriter::put(std::string_view text)
{
    std::memcpy(room(text.size()), text.data(), text.size());
}

void SaveTextWriter::putEncoded(std::string_view text)
{
    if (!needsEncoding(text)) {
        put(text);
        return;
    }
    // The tree's own encoder, quirks included, so both forms stay the same bytes.
    std::string encoded;
    TiXmlBase::EncodeString(std::string(text), &encoded);
    put(encoded);
}

void SaveTextWriter::open(std::string_view name)
{
    // Counted before the push, so an element inside two open ones gets two tabs beyond m_depth.
    const std::size_t tabs = m_depth + m_open.size();
    // The parent's start tag waits until its first child shows that it is not empty; its two
    // missing bytes, the bracket and a newline, are written here.
    const std::size_t closing = m_startTagOpen ? 2 : 0;
    char* cursor = room(closing + tabs + 1 + name.size());
    if (m_startTagOpen) {
        cursor[0] = '>';
        cursor[1] = '\n';
    }
    cursor += closing;
    std::memset(cursor, '\t', tabs);
    cursor += tabs;
    *cursor++ = '<';
    std::memcpy(cursor, name.data(), name.size());
    // Only a view is kept, so the characters of name must stay alive until close.
    m_open.push_back(name);
    m_startTagOpen = true;
}

void SaveTextWriter::attribute(std::string_view name, std::string_view value)
{
    if (needsEncoding(name) || needsEncoding(value)) {
        // The tree quotes with ' when the value holds a ".
        const char quote = value.find('"') == std::string_view::npos ? '"' : '\'';
        put(" ");
        putEncoded(name);
        const char opening[2] = {'=', quote};
        put({opening, 2});
        putEncoded(value);
        put({&quote, 1});
        return;
    }
    char* cursor = room(name.size() + value.size() + 4);
    *cursor++ = ' ';
    std::memcpy(cursor, name.data(), name.size());
    cursor += name.size();
    *cursor++ = '=';
    *cursor++ = '"';
    std::memcpy(cursor, value.data(), value.size());
    cursor += value.size();
    *cursor = '"';
}

void SaveTextWriter::attribute(std::string_view name, std::int64_t value)
{
    // 24 is enough: the longest value, -9223372036854775808, takes 20 characters.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    attribute(name, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void SaveTextWriter::emptyElement(std::string_view name, std::string_view key, std::string_view value)
{
    // The path below writes one stretch without touching m_open; encoding can change the length of
    // the text, so such text takes the general calls.
    if (needsEncoding(key) || needsEncoding(value)) {
        open(name);
        attribute(key, value);
        close();
        return;
    }
    const std::size_t tabs = m_depth + m_open.size();
    const std::size_t closing = m_startTagOpen ? 2 : 0;
    // The 9 is made of 4 bytes for the opening bracket, space, equals sign and first quote, and 5
    // for the tail.
    char* cursor = room(closing + tabs + name.size() + key.size() + value.size() + 9);
    cursor = copyText(cursor, std::string_view(">\n", closing));
    std::memset(cursor, '\t', tabs);
    cursor += tabs;
    *cursor++ = '<';
    cursor = copyText(cursor, name);
    *cursor++ = ' ';
    cursor = copyText(cursor, key);
    *cursor++ = '=';
    *cursor++ = '"';
    cursor = copyText(cursor, value);
    copyText(cursor, "\" />\n");
    m_startTagOpen = false;
}

void SaveTextWriter::textElement(std::string_view name, std::string_view text)
{
    // Empty text gives a self-closed element, since close finds the start tag still open.
    if (text.empty() || needsEncoding(text)) {
        open(name);
        if (text.empty()) {
            close();
            return;
        }
        // Taken off by hand: close would put tabs before the end tag, which must follow the text
        // directly.
        m_open.pop_back();
        m_startTagOpen = false;
        put(">");
        putEncoded(text);
        put("</");
        put(name);
        put(">\n");
        return;
    }
    // One stretch: the usual case of a flag or a number.
    const std::size_t tabs = m_depth + m_open.size();
    const std::size_t closing = m_startTagOpen ? 2 : 0;
    char* cursor = room(closing + tabs + 2 * name.size() + text.size() + 6);
    cursor = copyText(cursor, std::string_view(">\n", closing));
    std::memset(cursor, '\t', tabs);
    cursor += tabs;
    *cursor++ = '<';
    cursor = copyText(cursor, name);
    *cursor++ = '>';
    cursor = copyText(cursor, text);
    *cursor++ = '<';
    *cursor++ = '/';
    cursor = copyText(cursor, name);
    *cursor++ = '>';
    *cursor = '\n';
    m_startTagOpen = false;
}

// Needs an open element, as back on an empty m_open is undefined. A start tag still open means no
// child was written, so the element closes itself.
void SaveTextWriter::close()
{
    const std::string_view name = m_open.back();
    m_open.pop_back();
    if (m_startTagOpen) {
        put(" />\n");
        m_startTagOpen = false;
        return;
    }
    // Counted after the pop, which gives the end tag the same indent as its start tag.
    const std::size_t tabs = m_depth + m_open.size();
    char* cursor = room(tabs + name.size() + 4);
    std::memset(cursor, '\t', tabs);
    cursor += tabs;
    cursor[0] = '<';
    cursor[1] = '/';
    std::memcpy(cursor + 2, name.data(), name.size());
    cursor[name.size() + 2] = '>';
    cursor[name.size() + 3] = '\n';
}

// The attributes must come before the first textElement, which ends the start tag.
void writeSaveElementText(SaveTextWriter& writer, const Game::ElementInfo& element)
{
    writer.open("Element");
    writer.attribute("ghost_time", element.getGhostTime());
    writer.attribute("count", element.getCount());
    writer.attribute("initial", std::int64_t{element.getInitial()});
    writer.attribute("discovered", flag(element.isDiscovered()));
    writer.attribute("name", element.getName());
    writer.attribute("tags", element.getTags());
    writer.attribute("jsondata", element.getJsonData());
    writer.textElement("Final", flag(element.isFinal()));
    writer.textElement("HasPair", flag(element.hasPair()));
    writer.textElement("Consumable", flag(element.isConsumable()));
    writer.textElement("RequiredForWin", flag(element.isRequiredForWin()));
    writer.textElement("Adult", flag(element.isAdult()));
    writer.textElement("Quest", flag(element.isQuest()));
    writer.textElement("AsLast", flag(element.isAsLast()));
    writer.textElement("Group", element.getGroup());
    writer.close();
}

// The time is a child element after the body, whereas the count in writeSaveAllReactionText is an
// attribute and so has to come before it.
void writeSaveReactionText(SaveTextWriter& writer, const LogicReactionInfo& reaction)
{
    writer.open("Reaction");
    writeReactionBody(writer, reaction);
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), reaction.getTime()).ptr;
    writer.textElement("Time", std::string_view(digits, static_cast<std::size_t>(end - digits)));
    writer.close();
}

void writeSaveAllReactionText(SaveTextWriter& writer, const Game::ReactionInfo& reaction)
{
    writer.open("Reaction");
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), reaction.getCount()).ptr;
    writer.attribute("count", std::string_view(digits, static_cast<std::size_t>(end - digits)));
    writeReactionBody(writer, reaction);
    writer.close();
}
