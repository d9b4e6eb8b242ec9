/*
 * Sets the ghost's faint alpha and fades it with an alpha effector whenever its shown state
 * changes.
 */
#include "minigames/matchtrix/RenderedTetrisElementAim.h"

#include "minigames/graphic/AlphaEffector.h"

RenderedTetrisElementAim::RenderedTetrisElementAim(const MatchTrixElement* element) : RenderedTetrisElement(element)
{
    setAlpha(kGhostAlpha);
}

void RenderedTetrisElementAim::setShown(bool show)
{
    if (show == m_shown)
        return;
    // The new fade starts from a fixed end, 0 or 50, not from the current alpha, so a running fade
    // has to finish first.
    finishEffectors();
    const float from = show ? 0.0f : static_cast<float>(kGhostAlpha);
    const float to = show ? static_cast<float>(kGhostAlpha) : 0.0f;
    setEffector(std::make_unique<graphic::AlphaEffector>(0.0f, kFadeSeconds, false, from, to));
    m_shown = show;
}
