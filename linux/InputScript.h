#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// One input of the frame loop, from SDL or from a replayed file; both go the same way.
struct InputEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, Key, FocusLost, FocusGained, MemoryWarning, Wheel };
    Kind kind = Kind::TouchDown;
    std::int64_t finger = 0; // the mouse is finger 0 of a replay
    float x = 0;             // window pixels, origin top-left (the pointer's for Wheel)
    float y = 0;
    float wheel = 0; // wheel steps for Wheel, positive away from the user (as SDL's)
    std::string key; // SDL key name for Key
};

struct ScriptedInput {
    int frame = 0;
    InputEvent event;
};

// Lines of "FRAME down|move|up|cancel X Y [FINGER]", "FRAME wheel X Y STEPS", "FRAME key NAME"
// (the rest of the line, an SDL key name such as "AC Back"), "FRAME focus-lost",
// "FRAME focus-gained" or "FRAME memory-warning"; "#" starts a comment. A bad line (an unknown
// key name among them) is logged with its number and skipped. The result is ordered by frame, file order kept.
std::vector<ScriptedInput> parseInputScript(const std::string& text, const std::string& fileName);
// False (logged) when the file cannot be read.
[[nodiscard]] bool loadInputScript(const std::string& path, std::vector<ScriptedInput>& out);

} // namespace host
