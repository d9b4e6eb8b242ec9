/*
 * Clears a tile's effectors before its base class is destroyed, and returns a lasting empty string
 * as the name without an element.
 */
#include "minigames/directmatch/RenderedMatch2Element.h"

#include "minigames/matchtrix/MatchTrixElement.h"

namespace vo_directmatch {

RenderedMatch2Element::~RenderedMatch2Element()
{
    clearEffectors();
}

const std::string& RenderedMatch2Element::getName() const
{
    static const std::string kNone;
    return getElement() != nullptr ? getElement()->getName() : kNone;
}

} // namespace vo_directmatch
