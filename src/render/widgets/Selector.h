#pragma once

// Something that can be picked by a simulated tap (keyboard or scripted navigation).
class Selector {
public:
    virtual ~Selector() = default;
    // The object and all its ancestors are visible.
    virtual bool isVisibleInTree() const = 0;
    // Answers false in every widget.
    virtual bool isSelected() const { return false; }
    virtual void select() = 0;
};
