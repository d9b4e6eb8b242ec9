#pragma once

// The building blocks of a game's save file ("Save" root): element entries, reaction entries and
// the strict number readers of its attributes. Game::saveXml and Game::loadXml put them
// together.

#include "game/Game.h"

#include <cstdint>
#include <optional>
#include <string>

class TiXmlElement;

// Attribute readers: the whole text must be the number (a leading "-" only where signed).
// Nothing when the attribute is missing or bad; a bad one is logged with `file` (the save
// file's path), the entry, the key and the text.
std::optional<std::int64_t> readSaveInt(const TiXmlElement* element, const char* key, const std::string& file);
std::optional<std::int32_t> readSaveInt32(const TiXmlElement* element, const char* key, const std::string& file);
std::optional<std::uint64_t> readSaveUnsigned(const TiXmlElement* element, const char* key, const std::string& file);

// One child of "ElementList": opens the element with its ghost time when its count is
// not 0, then takes count, initial and discovered. Entries without a name, and names the
// episode does not define, are ignored; false for an entry of a name the episode does not
// define (what it held is lost when the game saves).
bool readSaveElement(Game& game, const TiXmlElement* element, const std::string& file);
// One child of "LastReactions" or "AllReactions": false unless it is a "Reaction". Count
// is 0 when missing and 1 when not a number; sources, results, property changes and the
// time stamp as written. A reaction is read even with no sources.
bool readSaveReaction(const TiXmlElement* element, Game::ReactionInfo& reaction, const std::string& file);

// Appends a "Reaction" of the last reactions (with its "Time") to the parent.
void writeSaveReaction(TiXmlElement* parent, const LogicReactionInfo& reaction);
// Appends a "Reaction" of the all-reactions record (with its "count") to the parent.
void writeSaveAllReaction(TiXmlElement* parent, const Game::ReactionInfo& reaction);
