/*
 * Moves a game's element and reaction records between the save file's XML and the game model.
 * Numbers read from the file go through parseWhole, which takes the whole text or nothing, so a
 * damaged value is logged and replaced by a fallback while the rest of its entry is still read.
 * readSaveElement changes the Game directly, and an attribute it can't read leaves the flag
 * already in the record, so the elements must be defined and reset before it runs. Reactions are
 * instead read into a record the caller passes in, and both reaction writers share
 * writeReactionBody.
 */
#include "game/GameSaveXml.h"

#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

#include <charconv>
#include <cstring>
#include <limits>

namespace {

// from_chars skips no blanks and takes no plus sign, and demanding that it stop at the end refuses
// trailing text: "12" gives 12, while "12 ", "+12", "12x" and "" give nothing. A number too large
// for T is an error as well, so it never wraps.
template <class T> std::optional<T> parseWhole(const char* text)
{
    if (text == nullptr)
        return std::nullopt;
    const char* end = text + std::strlen(text);
    T value{};
    const auto [stop, error] = std::from_chars(text, end, value, 10);
    if (error != std::errc() || stop != end || stop == text)
        return std::nullopt;
    return value;
}

void logBadValue(const std::string& file, const TiXmlElement* element, const char* key, const char* text)
{
    // The name may be missing, and a null must not reach %s, so both the name and the blank before
    // it become empty strings.
    const char* name = element->Attribute("name");
    ofLog(OF_ERROR, "%s: attribute %s of %s%s%s holds \"%s\", which is not a valid number; it is ignored.",
          file.c_str(), key, element->Value(), name ? " " : "", name ? name : "", text);
}

// A missing attribute is silent and a bad one is logged, yet both return nothing. A caller that
// must tell them apart has to look for the attribute itself, as readSaveReaction does for the
// count.
template <class T> std::optional<T> readAttribute(const TiXmlElement* element, const char* key, const std::string& file)
{
    const char* text = element != nullptr ? element->Attribute(key) : nullptr;
    if (text == nullptr)
        return std::nullopt;
    std::optional<T> value = parseWhole<T>(text);
    if (!value)
        logBadValue(file, element, key, text);
    return value;
}

void readNames(const TiXmlElement* list, ReactionInfoBase& names)
{
    // Clearing first means that a second list of the same kind in one reaction replaces the first
    // instead of adding to it.
    names.clear();
    for (const TiXmlElement* entry = list->FirstChildElement("Element"); entry;
         entry = entry->NextSiblingElement("Element")) {
        if (const char* name = entry->Attribute("name"))
            names.add(name);
    }
}

// The list element is added even when there are no names.
void writeNames(TiXmlElement* parent, const char* listName, const ReactionInfoBase& names)
{
    TiXmlElement* list = addXmlElement(parent, listName);
    for (const std::string& name : names)
        addXmlElement(list, "Element")->SetAttribute("name", name);
}

// Property attributes are written with capitals ("Name"), unlike the "name" of the list entries.
// XML names are case-sensitive and readSaveReaction looks up these spellings, so both sides must
// change together.
void writeReactionBody(TiXmlElement* entry, const LogicReactionInfo& reaction)
{
    writeNames(entry, "Source", reaction.getSources());
    writeNames(entry, "Result", reaction.getResults());
    TiXmlElement* properties = addXmlElement(entry, "Properties");
    for (const ReactionProperty& property : reaction.getProperties()) {
        TiXmlElement* saved = addXmlElement(properties, "Property");
        saved->SetAttribute("Name", property.name);
        saved->SetAttribute("Action", property.action);
        saved->SetAttribute("Value", property.value);
    }
}

} // namespace

std::optional<std::int64_t> readSaveInt(const TiXmlElement* element, const char* key, const std::string& file)
{
    return readAttribute<std::int64_t>(element, key, file);
}

// Text outside 32 bits is refused, not cut down: "2147483648" is logged and gives nothing.
std::optional<std::int32_t> readSaveInt32(const TiXmlElement* element, const char* key, const std::string& file)
{
    return readAttribute<std::int32_t>(element, key, file);
}

std::optional<std::uint64_t> readSaveUnsigned(const TiXmlElement* element, const char* key, const std::string& file)
{
    return readAttribute<std::uint64_t>(element, key, file);
}

bool readSaveElement(Game& game, const TiXmlElement* element, const std::string& file)
{
    if (element == nullptr || element->ValueStr() != "Element")
        return true;
    const char* nameText = element->Attribute("name");
    if (nameText == nullptr)
        return true;
    const std::string name = nameText;
    Game::ElementInfo* record = game.findElement(name);
    // An unknown name leaves here before anything in the game has changed.
    if (record == nullptr)
        return false;

    // Ghost times are seconds since 1970: 64-bit, never negative.
    std::int64_t ghostTime = 0;
    // Reading the time as unsigned refuses a minus sign, but it also admits values above the
    // signed maximum. 9223372036854775808 parses, fails the range check, is logged, and leaves the
    // time at 0.
    if (const std::optional<std::uint64_t> ghost = readSaveUnsigned(element, "ghost_time", file)) {
        if (*ghost <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            ghostTime = static_cast<std::int64_t>(*ghost);
        else
            logBadValue(file, element, "ghost_time", element->Attribute("ghost_time"));
    }
    std::optional<std::int64_t> count = readSaveInt(element, "count", file);
    // From here on a negative count is treated like a missing one, so it can't open the element.
    if (count && *count < 0) {
        logBadValue(file, element, "count", element->Attribute("count"));
        count.reset();
    }
    // Opening must come before the lookup and setCount below: the lookup decides whether the count
    // is kept, and the saved count has to be the last one written. A count of 3 opens the element
    // and then sets 3; a count of 0 skips the opening, and an element still closed gets 0.
    if (count && *count != 0)
        game.openElement(name, ghostTime, false);

    const bool opened = game.getAllOpenedElements().contains(name);
    // The saved count is what the game holds. An element left closed holds nothing, also
    // when its count is missing or unreadable: the start count the reset put in its record
    // would be written and open it at the next load. Only an element that is open anyway
    // (listed twice) keeps at least its one piece.
    if (!opened)
        record->setCount(0);
    else if (count && *count != 0)
        record->setCount(*count);
    // Read for a closed element too: a used-up start element stays one that was given.
    if (const std::optional<std::int64_t> initial = readSaveInt(element, "initial", file))
        record->setInitial(*initial == 1 ? 1 : 0);
    // Any number but 0 means discovered, while initial accepts 1 alone: a 2 sets discovered but
    // turns initial into 0.
    if (const std::optional<std::int64_t> discovered = readSaveInt(element, "discovered", file))
        record->setDiscovered(*discovered != 0);
    return true;
}

bool readSaveReaction(const TiXmlElement* element, Game::ReactionInfo& reaction, const std::string& file)
{
    if (element == nullptr || element->ValueStr() != "Reaction")
        return false;
    // Starting from a fresh record lets a caller reuse one object for many entries without old
    // names or properties carrying over. A false return above leaves the caller's record
    // untouched.
    reaction = Game::ReactionInfo();
    if (element->Attribute("count") != nullptr)
        reaction.setCount(readSaveUnsigned(element, "count", file).value_or(1));

    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& kind = child->ValueStr();
        if (kind == "Source") {
            readNames(child, reaction.getSources());
        } else if (kind == "Result") {
            readNames(child, reaction.getResults());
        } else if (kind == "Properties") {
            for (const TiXmlElement* property = child->FirstChildElement("Property"); property;
                 property = property->NextSiblingElement("Property")) {
                const char* name = property->Attribute("Name");
                // A property without a name is dropped, while one that lacks only its action or
                // value is kept with an empty string there.
                if (name == nullptr)
                    continue;
                reaction.addProperty(
                    {name, getAttrString(property, "Action", ""), getAttrString(property, "Value", "")});
            }
        } else if (kind == "Time") {
            // The time is element text, not an attribute, so it can't go through readAttribute.
            // GetText gives null for an empty element; parseWhole accepts that, and the fresh
            // record's time stays.
            const char* text = child->GetText();
            if (const std::optional<std::int64_t> time = parseWhole<std::int64_t>(text))
                reaction.setTime(*time);
            else
                ofLog(OF_ERROR, "%s: the Time of reaction %s holds \"%s\", which is not a valid number; 0 is used.",
                      file.c_str(), reaction.getSources().toString().c_str(), text ? text : "");
        }
    }
    return true;
}

// No count is written here, so such an entry reads back with the count of a fresh record.
void writeSaveReaction(TiXmlElement* parent, const LogicReactionInfo& reaction)
{
    TiXmlElement* entry = addXmlElement(parent, "Reaction");
    if (entry == nullptr)
        return;
    writeReactionBody(entry, reaction);
    addXmlText(addXmlElement(entry, "Time"), std::to_string(reaction.getTime()));
}

void writeSaveAllReaction(TiXmlElement* parent, const Game::ReactionInfo& reaction)
{
    TiXmlElement* entry = addXmlElement(parent, "Reaction");
    if (entry == nullptr)
        return;
    // TinyXML's integer overload of SetAttribute takes an int, so the count goes in as text to
    // keep large values such as 3000000000 whole.
    entry->SetAttribute("count", std::to_string(reaction.getCount()));
    writeReactionBody(entry, reaction);
}
