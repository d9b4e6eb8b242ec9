#pragma once

#include <vector>

class AlphabetWidget;
class Artifact;
class ElementSlot;
class Widget;

// What the hint controls see of the assembly screen.
class IArtifactsLayout {
public:
    // The shown artifact; null when none is shown.
    virtual Artifact* getArtifact() = 0;
    virtual const std::vector<ElementSlot*>& getSlots() = 0;
    // Null while the screen has none.
    virtual AlphabetWidget* getAlphabet() = 0;
    virtual Widget* getLayoutWidget() = 0;

protected:
    ~IArtifactsLayout() = default;
};
