#pragma once

#include <optional>
#include <string>
#include <vector>

class KeyValueMap;

// The falling game's run as its game keeps it in the property "userData": key-value text of
// version "1.6", keys in order, lists joined by the grave accent. The game fills it from the
// field and applies it back; this is only the text form and its checks.
struct MatchTrixSave {
    static constexpr char kVersion[] = "1.6";
    static constexpr char kSeparator = '`';
    // Beyond this many cells (or list pieces) a save is not ours: refused.
    static constexpr int kMaxCells = 4096;

    std::string level;
    bool survivalMode = false;
    int score = 0;
    int gridWidth = 0;
    int gridHeight = 0;
    float playedTime = 0.0f;
    // Per cell, row by row from the top: the element name, or "".
    std::vector<std::string> contents;
    // Per cell: the picture's flags in decimal, or "" for an empty cell.
    std::vector<std::string> flags;
    // Done tutorial sequences; written only when there is one.
    std::vector<std::string> tutorial;
    std::vector<std::string> openAtLevelStart;
    int scoresAtLevelStart = 0;
    std::vector<std::string> foundElts;
    std::string swapElement;

    std::string toText() const;
    // The save of a field of width × height, or nothing: no text, another version, another
    // field size, or more cells than a field can have. Bad numbers are logged and read as 0.
    static std::optional<MatchTrixSave> fromText(const std::string& text, int width, int height);
    // Accepted with "version" 1.6, else with "formatVersion" 1.6.
    static bool checkSaveFormat(const KeyValueMap& map);
};
