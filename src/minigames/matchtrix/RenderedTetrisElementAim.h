#pragma once

#include "minigames/matchtrix/RenderedTetrisElement.h"

// The aiming ghost: a faint copy of the falling picture where it would land, faded in and
// out as the landing cell changes. It starts shown, at the ghost alpha.
class RenderedTetrisElementAim : public RenderedTetrisElement {
public:
    static constexpr int kGhostAlpha = 50;
    static constexpr float kFadeSeconds = 0.3f;

    explicit RenderedTetrisElementAim(const MatchTrixElement* element);

    // Fades in (to the ghost alpha) or out (to 0) over 0.3 s; a running fade is completed
    // first, so the fade starts from a settled alpha. The current value changes nothing.
    void setShown(bool show);
    bool isShown() const { return m_shown; }

private:
    bool m_shown = true;
};
