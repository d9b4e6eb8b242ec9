#pragma once

#include "core/geom/ofRectangle.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GameFlow;
class MessageQueue;
class ReactionResult;
class ReactionSource;

// One performed combination as the play screens hand it to the reaction screens: a
// compact JSON text queued under "REACTION_ELEMENTS" ("Reaction" passes the same text on
// as "REACTION_RESULT"). Readers take defaults for every absent member.
struct ReactionRecord {
    static constexpr const char* kMessageName = "REACTION_ELEMENTS";
    static constexpr const char* kResultMessageName = "REACTION_RESULT";

    struct Element {
        std::string name;
        ofRectangle rect;
        bool operator==(const Element&) const = default;
    };
    struct Result {
        std::string name;
        bool isNew = false;
        bool operator==(const Result&) const = default;
    };
    struct Property {
        std::string name;
        // The value without its operator, as the reaction table writes it after "+" or "-".
        std::string value;
        // "+" or "-" ("action" in the text); readers that predate it take the change as a rise.
        std::string action;
        bool operator==(const Property&) const = default;
    };

    std::string game;
    // First the element that completed the pair, then the other; empty in the undo record.
    std::vector<Element> elements;
    std::vector<Result> results;
    std::vector<Property> properties;
    std::vector<std::string> sources;
    std::int64_t cost = 0;
    bool isUndo = false;

    // The play screens' form (with "elements", "properties" and "cost"), or the undo form
    // (only "game", "sources", "results" and "isUndo") when isUndo is set.
    std::string toJson() const;
    // An empty or unparsable text gives an empty record; results with an empty name are
    // skipped, as are elements whose rect does not hold four numbers (logged).
    static ReactionRecord parse(std::string_view text);

    void post(MessageQueue& queue, const char* messageName = kMessageName) const;
    // Takes the oldest record queued under the name; empty when there is none.
    static ReactionRecord take(MessageQueue& queue, const char* messageName = kMessageName);

    // A property change as the player reads it: "+1" for a rise, "-1" for a fall (an absent
    // operator counts as a rise); the value alone for any other operator.
    static std::string signedValue(const std::string& action, const std::string& value);

    // Four numbers joined by "," with 7 digits after the point.
    static std::string formatRect(const ofRectangle& rect);
    // Splits at "," or ";"; false unless there are exactly four numbers.
    static bool parseRect(std::string_view text, ofRectangle& rect);

    // Records a successful combination of the current game and performs it through
    // `GameFlow::performReaction` (which charges the light): "new" is judged against the
    // opened elements before the reaction, "properties" come from the game's reaction
    // table, "cost" is the light charged. Without a current game nothing is performed
    // and the record stays empty.
    static ReactionRecord performCombination(GameFlow& flow, const Element& completing, const Element& other,
                                             const ReactionSource& sources, const ReactionResult& results);
    // The reversed record of an undone reaction: its results become the sources, its
    // sources the results, none of them new.
    static ReactionRecord undoOf(const std::string& game, const ReactionSource& sources, const ReactionResult& results);
};
