#pragma once

class Effector;

// Told once when an effector finishes, after the effector's own onFinished hook.
class EffectorDelegate {
public:
    virtual ~EffectorDelegate() = default;
    virtual void onEffectorFinished(Effector* effector) = 0;
};
