#pragma once

#include "minigames/graphic/Effector.h"
#include "minigames/graphic/modifiers/BaseModifier.h"

#include <memory>

namespace graphic {

// An effector whose progress goes through an easing curve; linear without one.
class EffectorWithTimeModifier : public Effector {
public:
    EffectorWithTimeModifier(float startTime, float endTime, bool loop,
                             std::unique_ptr<modifiers::BaseModifier> modifier);

    // (time - start) / (end - start), or 1 without length; then the curve. Not clamped here
    // (the curves clamp).
    virtual float progress() const;

    const modifiers::BaseModifier* getModifier() const { return m_modifier.get(); }

private:
    std::unique_ptr<modifiers::BaseModifier> m_modifier;
};

} // namespace graphic
