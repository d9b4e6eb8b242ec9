/*
 * Turns a MatchTrixSave into key-value text and back. toText() writes each field under its own
 * key, and fromText() reads the same keys into a fresh struct, so a key changed on one side must
 * change on the other. Version and field size are checked before the rest is read, and list
 * lengths last; a failed check gives back nothing rather than a half-filled save.
 */
#include "minigames/matchtrix/MatchTrixSave.h"

#include "core/text/KeyValueMap.h"
#include "core/text/OfUtils.h"

#include <cmath>
#include <limits>

namespace {

// setList() joins with the char itself while getList() takes a string, so this one-character
// string keeps reading and writing on the same separator.
const std::string kSeparatorText(1, MatchTrixSave::kSeparator);

std::vector<std::string> list(const KeyValueMap& map, const char* key)
{
    std::vector<std::string> items;
    map.getList(key, items, kSeparatorText);
    return items;
}

// The whole part of a float, held to the int range.
int wholePart(float value)
{
    // NaN and infinity have no whole part, and casting them to int is undefined.
    if (!std::isfinite(value))
        return 0;
    // Compared as double, which holds both int limits exactly; a float would round 2147483647 up.
    // So 12.9 gives 12, -3.7 gives -3 and 3e9 gives the largest int.
    const double whole = std::trunc(static_cast<double>(value));
    if (whole >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (whole <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

} // namespace

bool MatchTrixSave::checkSaveFormat(const KeyValueMap& map)
{
    if (map.has("version") && map.getString("version", "") == kVersion)
        return true;
    // Reached also when "version" is there with another value, so "formatVersion" alone can still
    // admit the text.
    return map.has("formatVersion") && map.getString("formatVersion", "") == kVersion;
}

std::string MatchTrixSave::toText() const
{
    KeyValueMap map;
    map.setString("version", kVersion);
    map.setString("level", level);
    map.setString("survivalMode", survivalMode ? "1" : "0");
    map.setInt("score", score);
    map.setInt("gridWidth", gridWidth);
    map.setInt("gridHeight", gridHeight);
    map.setFloat("playedTime", playedTime);
    map.setList("contents", contents, kSeparator);
    map.setList("flags", flags, kSeparator);
    if (!tutorial.empty())
        map.setList("tutorial", tutorial, kSeparator);
    map.setList("openAtLevelStart", openAtLevelStart, kSeparator);
    map.setInt("scoresAtLevelStart", scoresAtLevelStart);
    map.setList("foundElts", foundElts, kSeparator);
    map.setString("swapElement", swapElement);
    std::string text;
    map.toString(text);
    return text;
}

std::optional<MatchTrixSave> MatchTrixSave::fromText(const std::string& text, int width, int height)
{
    const KeyValueMap map(text);
    if (!checkSaveFormat(map))
        return std::nullopt;
    MatchTrixSave save;
    save.gridWidth = map.getInt("gridWidth", 0);
    save.gridHeight = map.getInt("gridHeight", 0);
    if (save.gridWidth != width || save.gridHeight != height)
        return std::nullopt;
    // Dividing instead of multiplying keeps huge sizes from overflowing, and the tests for zero
    // come first to protect the division. At height 10 the limit is 4096 / 10 = 409 columns.
    if (width <= 0 || height <= 0 || width > kMaxCells / height) {
        ofLog(OF_ERROR, "Falling game save: a field of %d x %d cells is refused.", width, height);
        return std::nullopt;
    }
    save.level = map.getString("level", "");
    save.survivalMode = map.getString("survivalMode", "") == "1";
    save.playedTime = map.getFloat("playedTime", 0.0f);
    save.score = map.getInt("score", 0);
    save.openAtLevelStart = list(map, "openAtLevelStart");
    save.scoresAtLevelStart = wholePart(map.getFloat("scoresAtLevelStart", 0.0f));
    save.foundElts = list(map, "foundElts");
    save.contents = list(map, "contents");
    save.flags = list(map, "flags");
    save.tutorial = list(map, "tutorial");
    save.swapElement = map.getString("swapElement", "");
    for (const auto* items : {&save.openAtLevelStart, &save.foundElts, &save.contents, &save.flags, &save.tutorial}) {
        if (items->size() > static_cast<std::size_t>(kMaxCells)) {
            ofLog(OF_ERROR, "Falling game save: a list of %zu names is refused.", items->size());
            return std::nullopt;
        }
    }
    return save;
}
