/*
 * Turns the text of an input script into a list of inputs that a frame loop can replay. Each line
 * is cut at its comment, split into a frame number and a verb, and then read by the branch for
 * that verb, which fills one InputEvent and says whether the rest of the line made sense. A bad
 * line costs that line alone. Sorting comes last, so a script may list its frames in any order.
 */
#include "linux/InputScript.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace host {

namespace {

// The rest of the stream without its surrounding blanks.
std::string restOfLine(std::istringstream& words)
{
    std::string rest;
    std::getline(words, rest);
    const auto first = rest.find_first_not_of(" \t\r");
    // Nothing but blanks: stop here, as substr would throw on a start of npos.
    if (first == std::string::npos)
        return {};
    return rest.substr(first, rest.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> wordsLeft(std::istringstream& words)
{
    std::vector<std::string> out;
    std::string word;
    while (words >> word)
        out.push_back(word);
    return out;
}

// SDL keeps separate names for physical keys and for key codes, so a name known to either lookup
// will do.
bool knownKeyName(const std::string& name)
{
    return SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN ||
           SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN;
}

} // namespace

std::vector<ScriptedInput> parseInputScript(const std::string& text, const std::string& fileName)
{
    std::vector<ScriptedInput> out;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The comment goes before the line is split, so a '#' also ends a key name, and the error
        // message below shows the line without its comment.
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string frameText;
        // A blank line, or one with a comment alone, is passed over without a message, yet it
        // still counts in the line number.
        if (!(words >> frameText))
            continue;
        ScriptedInput input;
        std::string verb;
        const std::optional<int> frame = readNumber<int>(frameText, 0);
        input.frame = frame.value_or(0);
        // The verb is read only after a good frame number; otherwise the line goes straight to the
        // error below.
        bool ok = frame.has_value() && static_cast<bool>(words >> verb);
        if (ok) {
            InputEvent& e = input.event;
            if (verb == "down" || verb == "move" || verb == "up" || verb == "cancel") {
                e.kind = verb == "down"   ? InputEvent::Kind::TouchDown
                         : verb == "move" ? InputEvent::Kind::TouchMove
                         : verb == "up"   ? InputEvent::Kind::TouchUp
                                          : InputEvent::Kind::TouchCancel;
                // x y [finger]: whole numbers, the finger not negative.
                const std::vector<std::string> args = wordsLeft(words);
                // The count is tested before args is indexed, so a missing coordinate becomes
                // nullopt and fails the line.
                const std::optional<float> x = args.size() >= 2 ? readNumber<float>(args[0]) : std::nullopt;
                const std::optional<float> y = args.size() >= 2 ? readNumber<float>(args[1]) : std::nullopt;
                const std::optional<std::int64_t> finger =
                    args.size() == 3 ? readNumber<std::int64_t>(args[2], 0) : std::optional<std::int64_t>(0);
                // "5 down 10 20" passes with finger 0 and "5 down 10 20 1" with finger 1; a fourth
                // argument fails the line.
                ok = args.size() <= 3 && x && y && finger;
                e.x = x.value_or(0.0f);
                e.y = y.value_or(0.0f);
                e.finger = finger.value_or(0);
            } else if (verb == "wheel") {
                e.kind = InputEvent::Kind::Wheel;
                const std::vector<std::string> args = wordsLeft(words);
                float* into[] = {&e.x, &e.y, &e.wheel};
                ok = args.size() == 3;
                // The test of ok comes first, so a wrong word count never reaches args[i].
                for (std::size_t i = 0; ok && i < 3; ++i) {
                    const std::optional<float> value = readNumber<float>(args[i]);
                    ok = value.has_value();
                    *into[i] = value.value_or(0.0f);
                }
            } else if (verb == "key") {
                e.kind = InputEvent::Kind::Key;
                e.key = restOfLine(words);
                ok = knownKeyName(e.key);
            } else if (verb == "focus-lost") {
                e.kind = InputEvent::Kind::FocusLost;
            } else if (verb == "focus-gained") {
                e.kind = InputEvent::Kind::FocusGained;
            } else if (verb == "memory-warning") {
                e.kind = InputEvent::Kind::MemoryWarning;
            } else {
                ok = false;
            }
        }
        if (!ok) {
            ofLog(OF_ERROR, "%s:%d: cannot read '%s'; the line is skipped", fileName.c_str(), number, line.c_str());
            continue;
        }
        out.push_back(input);
    }
    // Stable, because order within a frame matters: frames 30 down, 10 key, 30 up become 10 key,
    // 30 down, 30 up.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
    return out;
}

bool loadInputScript(const std::string& path, std::vector<ScriptedInput>& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ofLog(OF_ERROR, "--input %s: the file cannot be read", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file gives an empty list and still counts as success. When the file cannot be
    // opened, out keeps what it held.
    out = parseInputScript(text.str(), path);
    return true;
}

} // namespace host
