/*
 * Builds the record of a combination or of its undoing and carries it between screens as JSON
 * text. performCombination and undoOf fill a record, post writes it with toJson into a message
 * queue, and take reads it back through parse. The member names in toJson and parse must stay in
 * step, because parse puts a default in place of a name it does not find. Rectangles travel as
 * text through formatRect and parseRect.
 */
#include "play/reaction/ReactionRecord.h"

#include "core/events/MessageQueue.h"
#include "core/json/Json.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicReactionInfo.h"
#include "game/ReactionResult.h"
#include "game/ReactionSource.h"

#include <cstdio>
#include <limits>
#include <optional>

namespace {

void addString(const JsonRef& parent, std::string_view name, const std::string& value)
{
    parent.add(name, JsonType::String).setString(value);
}

int clampToInt(std::int64_t value)
{
    // The JSON integer is written as an int while the cost has 64 bits: 3000000000 is stored as
    // 2147483647 instead of wrapping to a negative number.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

void addResults(Json& document, const std::vector<ReactionRecord::Result>& results)
{
    JsonRef list = document.add("results", JsonType::Array);
    for (const ReactionRecord::Result& result : results) {
        JsonRef entry = list.add("", JsonType::Object);
        addString(entry, "name", result.name);
        entry.add("new", JsonType::Bool).setBool(result.isNew);
    }
}

void addSources(Json& document, const std::vector<std::string>& sources)
{
    JsonRef list = document.add("sources", JsonType::Array);
    for (const std::string& source : sources)
        list.add("", JsonType::String).setString(source);
}

} // namespace

std::string ReactionRecord::signedValue(const std::string& action, const std::string& value)
{
    // "-" with "1" gives "-1", an empty action with "1" gives "+1", and another action such as "="
    // with "5" gives just "5".
    if (action == "-")
        return "-" + value;
    if (action.empty() || action == "+")
        return "+" + value;
    return value;
}

std::string ReactionRecord::formatRect(const ofRectangle& rect)
{
    char text[160];
    std::snprintf(text, sizeof(text), "%.7f,%.7f,%.7f,%.7f", static_cast<double>(rect.x), static_cast<double>(rect.y),
                  static_cast<double>(rect.width), static_cast<double>(rect.height));
    return text;
}

bool ReactionRecord::parseRect(std::string_view text, ofRectangle& rect)
{
    float values[4] = {};
    std::size_t count = 0;
    std::size_t start = 0;
    // The bound includes text.size(), so a separator at the very end still yields an empty last
    // piece: "1,2,3,4," reaches a fifth piece and is refused. After the real last piece, start is
    // one past the size and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(",;", start);
        if (end == std::string_view::npos)
            end = text.size();
        // Checked before storing, which keeps the write below inside the four slots.
        if (count == 4)
            return false;
        // Whole and finite: "nan" or "inf" is no place on the screen.
        const std::optional<float> value = readNumber<float>(text.substr(start, end - start));
        if (!value)
            return false;
        values[count++] = *value;
        start = end + 1;
    }
    if (count != 4)
        return false;
    // Written only after the whole text has been accepted, so the caller's rectangle is unchanged
    // on failure.
    rect.set(values[0], values[1], values[2], values[3]);
    return true;
}

std::string ReactionRecord::toJson() const
{
    Json document;
    document.add("game", JsonType::String).setString(game);
    // The undo form ends here, so elements, properties and cost set on such a record are not
    // written and come back from parse as empty lists and 0.
    if (isUndo) {
        addSources(document, sources);
        addResults(document, results);
        document.add("isUndo", JsonType::Bool).setBool(true);
        return document.toString();
    }
    JsonRef elementList = document.add("elements", JsonType::Array);
    for (const Element& element : elements) {
        JsonRef entry = elementList.add("", JsonType::Object);
        addString(entry, "name", element.name);
        addString(entry, "rect", formatRect(element.rect));
    }
    addResults(document, results);
    JsonRef propertyList = document.add("properties", JsonType::Array);
    for (const Property& property : properties) {
        JsonRef entry = propertyList.add("", JsonType::Object);
        addString(entry, "name", property.name);
        addString(entry, "value", property.value);
        addString(entry, "action", property.action);
    }
    addSources(document, sources);
    // The record itself keeps the full 64-bit cost; only the text is limited to the int range.
    document.add("cost", JsonType::Integer).setInt(clampToInt(cost));
    return document.toString();
}

ReactionRecord ReactionRecord::parse(std::string_view text)
{
    ReactionRecord record;
    Json document(text);
    // Other JSON, such as a bare array or number, also gives the empty record, so a caller can't
    // tell it from an empty queue.
    if (!document.root().isObject())
        return record;
    record.game = document.get("game").toString();
    for (JsonRef entry = document.get("elements").firstChild(); !entry.isNull(); entry.next()) {
        Element element;
        element.name = entry.get("name").toString();
        const std::string rect = entry.get("rect").toString();
        // One bad rectangle costs only its own element. The list may therefore hold fewer than the
        // two elements that performCombination wrote, and readers should check its size before
        // indexing.
        if (!parseRect(rect, element.rect)) {
            ofLog(OF_ERROR, "reaction record: element \"%s\" has rect \"%s\", not four numbers; skipped",
                  element.name.c_str(), rect.c_str());
            continue;
        }
        record.elements.push_back(std::move(element));
    }
    for (JsonRef entry = document.get("results").firstChild(); !entry.isNull(); entry.next()) {
        Result result{entry.get("name").toString(), entry.get("new").asBoolOr(false)};
        if (!result.name.empty())
            record.results.push_back(std::move(result));
    }
    // Unlike results and sources, properties are kept even when their name is empty.
    for (JsonRef entry = document.get("properties").firstChild(); !entry.isNull(); entry.next())
        record.properties.push_back(
            {entry.get("name").toString(), entry.get("value").toString(), entry.get("action").toString()});
    for (JsonRef entry = document.get("sources").firstChild(); !entry.isNull(); entry.next()) {
        std::string source = entry.toString();
        if (!source.empty())
            record.sources.push_back(std::move(source));
    }
    record.cost = document.get("cost").asIntOr(0);
    record.isUndo = document.get("isUndo").asBoolOr(false);
    return record;
}

void ReactionRecord::post(MessageQueue& queue, const char* messageName) const
{
    queue.addMessage(messageName, toJson());
}

ReactionRecord ReactionRecord::take(MessageQueue& queue, const char* messageName)
{
    return parse(queue.takeMessage(messageName));
}

ReactionRecord ReactionRecord::performCombination(GameFlow& flow, const Element& completing, const Element& other,
                                                  const ReactionSource& sources, const ReactionResult& results)
{
    ReactionRecord record;
    Game* game = flow.getCurrentGame();
    // Leaves before performReaction, so no light is charged; the caller sees a record with an
    // empty game name.
    if (game == nullptr)
        return record;
    record.game = flow.getCurrentGameName();
    record.elements = {completing, other};
    const Game::ElementMap& opened = game->getOpenedElements();
    // This has to run before performReaction below: a result counts as new only if it is absent
    // from the elements opened so far, and the reaction may change that set.
    for (const std::string& name : results)
        record.results.push_back({name, !opened.contains(name)});
    const Game::ReactionTable& table = game->getReactionTable();
    // The table is searched by the base part of the sources. A combination that is not found there
    // is still performed and recorded, only without properties.
    if (auto definition = table.find(static_cast<const ReactionInfoBase&>(sources)); definition != table.end()) {
        for (const ReactionProperty& property : definition->getProperties())
            record.properties.push_back({property.name, property.value, property.action});
    }
    record.sources.assign(sources.begin(), sources.end());
    const std::uint64_t charged = flow.performReaction(sources, results);
    // The charge is unsigned and the cost signed, so a charge above the signed maximum is held at
    // that maximum; a plain cast would make it negative.
    record.cost = charged > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                      ? std::numeric_limits<std::int64_t>::max()
                      : static_cast<std::int64_t>(charged);
    return record;
}

ReactionRecord ReactionRecord::undoOf(const std::string& game, const ReactionSource& sources,
                                      const ReactionResult& results)
{
    ReactionRecord record;
    record.game = game;
    record.isUndo = true;
    // Undoing "a" + "b" = "c" gives the source "c" and the results "a" and "b". They are marked as
    // not new, because the player had both before the reaction.
    record.sources.assign(results.begin(), results.end());
    for (const std::string& name : sources)
        record.results.push_back({name, false});
    return record;
}
