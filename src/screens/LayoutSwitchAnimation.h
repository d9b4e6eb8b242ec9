#pragma once

#include "animation/Effector.h"

class Widget;

// The effector of one screen switch: changes the alphas of the outgoing and incoming
// screens; the switcher draws both.
class LayoutSwitchAnimation : public Effector {
public:
    LayoutSwitchAnimation() = default;
    explicit LayoutSwitchAnimation(ZTime duration) : Effector(ZTime::zero, duration) { }
    // Either may be null; a null widget is skipped.
    void setWidgets(Widget* outgoing, Widget* incoming);
    Widget* getOutgoing() const { return m_outgoing; }
    Widget* getIncoming() const { return m_incoming; }

protected:
    void setAlphas(float outgoing, float incoming, bool touchOutgoing);

private:
    Widget* m_outgoing = nullptr;
    Widget* m_incoming = nullptr;
};

// "none": finished from its construction on.
class LayoutSwitchAnimationInstant : public LayoutSwitchAnimation {
public:
    LayoutSwitchAnimationInstant() { setFinished(true); }
};

// "crossfade": the incoming screen fades in over the outgoing one, which stays opaque.
class LayoutSwitchAnimationCrossFade : public LayoutSwitchAnimation {
public:
    LayoutSwitchAnimationCrossFade() : LayoutSwitchAnimation(ZTime::fromSeconds(0.5)) { }
    void apply(float value) override;
    void onFinished() override;
};

// "crossfade2": the outgoing screen fades out while the incoming one fades in.
class LayoutSwitchAnimationCrossFade2 : public LayoutSwitchAnimation {
public:
    LayoutSwitchAnimationCrossFade2() : LayoutSwitchAnimation(ZTime::fromSeconds(0.5)) { }
    explicit LayoutSwitchAnimationCrossFade2(ZTime duration) : LayoutSwitchAnimation(duration) { }
    void apply(float value) override;
    void onFinished() override;
};

// "crossfade_planet": a short "crossfade2" that also starts the groups screen's
// "show_scene" animation from its beginning in the first frame.
class LayoutSwitchAnimationCrossFadePlanet : public LayoutSwitchAnimationCrossFade2 {
public:
    LayoutSwitchAnimationCrossFadePlanet() : LayoutSwitchAnimationCrossFade2(ZTime::fromSeconds(0.1)) { }
    void apply(float value) override;
    void onFinished() override;
    bool isStarted() const { return m_started; }

private:
    bool m_started = false;
};
