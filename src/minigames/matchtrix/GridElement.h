#pragma once

#include "core/text/PropertyContainer.h"
#include "minigames/matchtrix/RenderedTetrisElement.h"

#include <memory>

// One cell of the falling game's field: the picture that occupies it (owned), the picture
// dropping into it (not owned) and how long it still counts as occupied. Its properties
// are the scratch marks of the reaction pass.
class GridElement : public im::PropertyContainer {
public:
    GridElement() = default;
    GridElement(GridElement&&) = default;
    GridElement& operator=(GridElement&&) = default;

    RenderedTetrisElement* getPicture() const { return m_picture.get(); }
    // The cell takes the picture; the one it held is deleted.
    void setPicture(std::unique_ptr<RenderedTetrisElement> picture) { m_picture = std::move(picture); }
    // Hands the picture over (to another cell or an animation list); the cell is empty then.
    std::unique_ptr<RenderedTetrisElement> takePicture() { return std::move(m_picture); }

    RenderedTetrisElement* getArriving() const { return m_arriving; }
    void setArriving(RenderedTetrisElement* picture) { m_arriving = picture; }
    float getBlockedFor() const { return m_blockedFor; }
    void setBlockedFor(float seconds) { m_blockedFor = seconds; }

private:
    std::unique_ptr<RenderedTetrisElement> m_picture;
    RenderedTetrisElement* m_arriving = nullptr; // not owned
    float m_blockedFor = 0.0f;
};
