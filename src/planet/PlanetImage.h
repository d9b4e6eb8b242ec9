#pragma once

#include "planet/PlanetGraphics.h"
#include "render/widgets/ZImage.h"

#include <cstdint>

// One layer picture of the planet. It keeps the colour it was built with in its "color"
// property (signed decimal ARGB), to which the cinema and the screen restore it.
class PlanetImage : public ZImage, public PlanetGraphics {
public:
    static constexpr char kColorProperty[] = "color";

    explicit PlanetImage(const std::string& name) : ZImage(name) { }

    void show() override { setVisible(true); }
    void hide() override { setVisible(false); }
    std::unique_ptr<Widget> clone(const std::string& name) const override;

    // Remembers the current colour as the one to restore to.
    void storeColor();
};

// The colour a layer picture was built with (its "color" property); fallback when there is
// none or it does not read.
std::uint32_t planetStoredColor(const Widget& picture, std::uint32_t fallback = 0xFFFFFFFFu);
