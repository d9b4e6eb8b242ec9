#pragma once

#include "animation/EffectorGroup.h"
#include "animation/EffectorWidget.h"

class ActionScale;
class EffectorWidgetAlpha;

// Fades its target in while it grows from half to full size, both with the popup's
// duration and easing (set them before the target). Its own delay plays no part; it
// never sets its own finished flag, so owners watch isFinished.
class EffectorWidgetPopup : public EffectorWidget {
public:
    EffectorWidgetPopup();
    ~EffectorWidgetPopup() override;

    void update(const ZTime& dt) override;
    bool isFinished() const override;
    void setTarget(Widget* target) override;
    void reverse() override;

private:
    // The part while the group still holds it (it deletes finished parts).
    Effector* part(Effector* effector) const;

    EffectorGroup m_parts;
    EffectorWidgetAlpha* m_fade;
    ActionScale* m_scale;
};
