// Arbitrary bytes as "auto_action.xml", read at start: the reader takes what it can or
// nothing, never crashes; what is written back reads back to the same actions, is UTF-8 text
// and is written again the same.
#include "core/text/StringUtils.h"
#include "shop/AutoAction.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<AutoAction::ActionData> actions = AutoAction::parseActions(bytes, "auto_action.xml");
    const std::string written = AutoAction::printActions(actions);
    // No text that is not UTF-8 reaches a written file.
    if (!isValidUtf8(written))
        std::abort();
    const std::vector<AutoAction::ActionData> again = AutoAction::parseActions(written, "auto_action.xml");
    // The written text reads back as written.
    if (AutoAction::printActions(again) != written)
        std::abort();
    if (again.size() != actions.size())
        std::abort();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (again[i].id != actions[i].id || again[i].infoID != actions[i].infoID ||
            again[i].startTime != actions[i].startTime || again[i].bonus != actions[i].bonus)
            std::abort();
    }
    return 0;
}
