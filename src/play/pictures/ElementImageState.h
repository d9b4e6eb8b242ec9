#pragma once

// The picture state of an element, as ElementImage::setState takes it. States 2 to 7 are
// states a picture can be in; 8 to 11 name the extra pictures drawn in every state.
enum class ElementImageState : int {
    None = 0,
    Solid = 2,
    NoPair = 3,
    Final = 4,
    Ghost = 5,
    Dublicate = 6,
    Transparency = 7,
    Shadow = 8,
    SelectBorder = 9,
    Substrate = 10,
    Overflow = 11,
};
