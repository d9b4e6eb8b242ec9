#pragma once

namespace graphic::modifiers {

// An easing curve of the eased effectors: stateless, from progress 0..1 to a shaped value.
class BaseModifier {
public:
    virtual ~BaseModifier() = default;
    // t is first clamped to at most 1 (NaN counts as 1).
    virtual float apply(float t) const = 0;

protected:
    static float clampProgress(float t) { return t <= 1.0f ? t : 1.0f; }
};

} // namespace graphic::modifiers
