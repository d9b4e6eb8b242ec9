/*
 * Turns a layout's anchor name into its bit code through a fixed table, with an optional leading
 * "*" handled apart from the table.
 */
#include "render/widgets/Anchor.h"

#include <map>

unsigned parseAnchor(const std::string& name)
{
    static const std::map<std::string, unsigned> table = {
        {"NW", 0x211}, {"N", 0x212},   {"NE", 0x213},  {"W", 0x221},   {"C", 0x222},  {"E", 0x223},
        {"SW", 0x231}, {"S", 0x232},   {"SE", 0x233},  {"CH", 0x202},  {"CV", 0x220}, {"NWs", 0x111},
        {"Ns", 0x112}, {"NEs", 0x113}, {"Ws", 0x121},  {"Cs", 0x122},  {"Es", 0x123}, {"SWs", 0x131},
        {"Ss", 0x132}, {"SEs", 0x133}, {"CHs", 0x102}, {"CVs", 0x120},
    };
    unsigned flags = 0;
    std::string key = name;
    if (!key.empty() && key.front() == '*') {
        flags = anchor::kMirror;
        key.erase(0, 1);
    }
    auto it = table.find(key);
    // The flag is OR-ed in even for an unknown name: "*NW" gives 0x611, and "*" alone gives 0x600.
    return (it == table.end() ? anchor::kNone : it->second) | flags;
}
