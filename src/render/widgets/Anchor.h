#pragma once

#include <cstdint>
#include <string>

// Anchor codes: horizontal part (bits 0-3), vertical part (bits 4-7), mode part (bits 8-11:
// 0x200 snap to whole units, 0x100 free) and the mirror flag 0x400.
namespace anchor {
inline constexpr unsigned kNone = 0x200;
inline constexpr unsigned kLeft = 1, kHCenter = 2, kRight = 3;
inline constexpr unsigned kTop = 0x10, kVCenter = 0x20, kBottom = 0x30;
inline constexpr unsigned kSnap = 0x200, kFree = 0x100, kMirror = 0x400;

inline constexpr unsigned horizontal(unsigned code)
{
    return code & 0xFu;
}
inline constexpr unsigned vertical(unsigned code)
{
    return code & 0xF0u;
}
inline constexpr unsigned mode(unsigned code)
{
    return code & 0xF00u;
}
inline constexpr bool mirrored(unsigned code)
{
    return (code & kMirror) != 0;
}
inline constexpr bool isAnchored(unsigned code)
{
    return horizontal(code) != 0 || vertical(code) != 0;
}
} // namespace anchor

// "NW" … "SE", "CH", "CV", each with an "s" form that does not snap; a leading "*" adds
// the mirror flag. Case-sensitive; an unknown name gives 0x200 (not anchored).
unsigned parseAnchor(const std::string& name);
