#pragma once

#include "core/app/FactoryObject.h"
#include "core/time/ZTime.h"
#include "render/widgets/WidgetRef.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class Widget;
class ZAniFrame;

// A widget named by a path of names below the current screen, with its keyframes by time.
class ZTarget : public im::FactoryObject {
public:
    ZTarget();
    ~ZTarget() override;

    virtual void load(const TiXmlElement* element);
    virtual void update(ZTime t);

    // Finds the widget from the current screen; none as soon as a piece is missing.
    void resolve();
    // The resolved widget while it lives; a destroyed one counts as unresolved.
    Widget* target() const { return m_target.get(); }
    const std::string& path() const { return m_path; }
    // Enters a keyframe; false (and the keyframe dropped) when its time is taken.
    bool addFrame(std::unique_ptr<ZAniFrame> frame);
    const std::map<double, std::unique_ptr<ZAniFrame>>& frames() const { return m_frames; }
    void resetFrames();

private:
    std::string m_path;
    std::map<double, std::unique_ptr<ZAniFrame>> m_frames; // keyed by milliseconds
    WidgetRef m_target;
};

// Named keyframe animation: targets updated in steps of at most 1/30 s on its own clock.
class ZAnim : public im::FactoryObject {
public:
    ~ZAnim() override;

    virtual void load(const TiXmlElement* element);
    virtual void update(ZTime elapsed);

    // Time 0 and every one-shot keyframe re-armed.
    void start();
    // Resolves the targets and sets time 0; keyframes are not re-armed.
    void rewind();

    const std::string& name() const { return m_name; }
    ZTime time() const { return m_time; }
    void addTarget(std::unique_ptr<ZTarget> target) { m_targets.push_back(std::move(target)); }
    const std::vector<std::unique_ptr<ZTarget>>& targets() const { return m_targets; }

private:
    ZTime m_time;
    std::string m_name;
    std::vector<std::unique_ptr<ZTarget>> m_targets;
};
