#pragma once

#include <memory>
#include <string>

class Widget;

// What the cinema reaches of a layer picture of the planet.
class PlanetGraphics {
public:
    virtual ~PlanetGraphics() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    // A new picture of that name drawing the same image file; nothing else is copied.
    virtual std::unique_ptr<Widget> clone(const std::string& name) const = 0;
};
