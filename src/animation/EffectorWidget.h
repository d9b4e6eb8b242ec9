#pragma once

#include "animation/Effector.h"
#include "render/widgets/WidgetRef.h"

#include <string>

class Widget;

// An effector acting on one widget, its target, given directly or found by "path" from
// a root widget. The effector stops (finished, nobody told) once its target is destroyed.
class EffectorWidget : public Effector {
public:
    EffectorWidget() = default;
    EffectorWidget(ZTime delay, ZTime duration) : Effector(delay, duration) { }

    void update(const ZTime& dt) override;
    // Effector::load, then "path".
    bool load(const TiXmlElement* element) override;

    virtual void setTarget(Widget* target) { m_target.reset(target); }
    // Swaps start and end values.
    virtual void reverse() { }
    // Resolves the path from root through setTarget; when no target results, stores the
    // default target without setTarget. Returns the target.
    virtual Widget* bindTarget(Widget* root, Widget* defaultTarget);

    Widget* getTarget() const { return m_target.get(); }
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }

protected:
    // Stores the target without the virtual setTarget.
    void storeTarget(Widget* target) { m_target.reset(target); }
    bool targetLost() const { return m_target.lost(); }

private:
    WidgetRef m_target;
    std::string m_path;
};
