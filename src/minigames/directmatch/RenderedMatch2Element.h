#pragma once

#include "minigames/matchtrix/RenderedTetrisElement.h"

#include <string>

namespace vo_directmatch {

class FallEffector;

// A tile of the direct-match field: the element picture node the falling game draws its
// elements with (centred, tinted and faded by the node), for an entry of the field's table.
class RenderedMatch2Element : public RenderedTetrisElement {
public:
    // The entry is not owned (it lives in the field's element table); null draws nothing.
    explicit RenderedMatch2Element(const MatchTrixElement* element) : RenderedTetrisElement(element) { }
    // Its effectors go first, while the tile can still hear its fall effector leave.
    ~RenderedMatch2Element() override;

    // The element's name; empty without an element.
    const std::string& getName() const;
    // The fall effector on the tile, or null; the effector keeps this up to date.
    FallEffector* getFallEffector() const { return m_fall; }
    void setFallEffector(FallEffector* fall) { m_fall = fall; }

private:
    FallEffector* m_fall = nullptr; // not owned: one of the node's effectors
};

} // namespace vo_directmatch
