#include "game/SaveText.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

const char* flag(bool value) { return value ? "1" : "0"; }

bool needsEncoding(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
    });
}

void writeNames(SaveTextWriter& writer, const char* listName, const ReactionInfoBase& names)
{
    writer.open(listName);
    for (const std::string& name : names) {
        writer.open("Element");
        writer.attribute("name", name);
        writer.close();
    }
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

SaveTextWriter::SaveTextWriter(std::string& out, int depth)
    : m_out(out)
    , m_depth(static_cast<std::size_t>(std::max(depth, 0)))
{
}

void SaveTextWriter::indent(std::size_t depth) { m_out.append(m_depth + depth, '\t'); }

void SaveTextWriter::encoded(std::string_view text)
{
    if (!needsEncoding(text)) {
        m_out += text;
        return;
    }
    // The tree's own encoder, quirks included, so both forms stay the same bytes.
    TiXmlBase::EncodeString(std::string(text), &m_out);
}

void SaveTextWriter::open(const char* name)
{
    if (m_startTagOpen)
        m_out += ">\n";
    indent(m_open.size());
    m_out += '<';
    m_out += name;
    m_open.push_back(name);
    m_startTagOpen = true;
}

void SaveTextWriter::attribute(const char* name, std::string_view value)
{
    // The tree quotes with ' when the value holds a ".
    const char quote = value.find('"') == std::string_view::npos ? '"' : '\'';
    m_out += ' ';
    encoded(name);
    m_out += '=';
    m_out += quote;
    encoded(value);
    m_out += quote;
}

void SaveTextWriter::textElement(const char* name, std::string_view text)
{
    open(name);
    if (text.empty()) {
        close();
        return;
    }
    m_out += '>';
    encoded(text);
    m_out += "</";
    m_out += name;
    m_out += ">\n";
    m_open.pop_back();
    m_startTagOpen = false;
}

void SaveTextWriter::close()
{
    const char* name = m_open.back();
    m_open.pop_back();
    if (m_startTagOpen) {
        m_out += " />\n";
    } else {
        indent(m_open.size());
        m_out += "</";
        m_out += name;
        m_out += ">\n";
    }
    m_startTagOpen = false;
}

void writeSaveElementText(SaveTextWriter& writer, const Game::ElementInfo& element)
{
    writer.open("Element");
    writer.attribute("ghost_time", std::to_string(element.getGhostTime()));
    writer.attribute("count", std::to_string(element.getCount()));
    writer.attribute("initial", std::to_string(element.getInitial()));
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

void writeSaveReactionText(SaveTextWriter& writer, const LogicReactionInfo& reaction)
{
    writer.open("Reaction");
    writeReactionBody(writer, reaction);
    writer.textElement("Time", std::to_string(reaction.getTime()));
    writer.close();
}

void writeSaveAllReactionText(SaveTextWriter& writer, const Game::ReactionInfo& reaction)
{
    writer.open("Reaction");
    writer.attribute("count", std::to_string(reaction.getCount()));
    writeReactionBody(writer, reaction);
    writer.close();
}
