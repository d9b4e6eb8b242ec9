#pragma once

#include "animation/Easing.h"
#include "core/app/FactoryObject.h"
#include "core/app/ISerializable.h"
#include "core/app/IUpdatable.h"
#include "core/time/ZTime.h"

#include <string>

class EffectorDelegate;
class TiXmlElement;
class TiXmlNode;

// A time-based change: waits its delay, then runs for its duration, turning the time into
// a 0..1 progress, shaping it with its easing and handing the result to apply.
class Effector : public IUpdatable, public im::FactoryObject, public ISerializable {
public:
    Effector() = default;
    Effector(ZTime delay, ZTime duration) : m_delay(delay), m_duration(duration) { }
    ~Effector() override = default;

    void update(const ZTime& dt) override;
    virtual void draw() { }
    virtual void apply(float value) { }
    virtual bool isFinished() const { return m_finished; }
    virtual void reset();
    // Reads "delay", "duration", "modifier" and "name"; false when a value does not read.
    virtual bool load(const TiXmlElement* element);
    // Applies the end value; finishes the effectors whose apply then says so.
    virtual void finish();
    virtual void onFinished() { }
    virtual bool isEffector() const { return true; }

    bool saveXml(TiXmlNode*) override { return true; }
    bool loadXml(const TiXmlElement* element) override { return load(element); }

    void setDelay(ZTime delay) { m_delay = delay; }
    ZTime getDelay() const { return m_delay; }
    void setDuration(ZTime duration) { m_duration = duration; }
    ZTime getDuration() const { return m_duration; }
    void setEasing(EasingFunction easing) { m_easing = easing ? easing : &Easing::linear; }
    EasingFunction getEasing() const { return m_easing; }
    void setDelegate(EffectorDelegate* delegate) { m_delegate = delegate; }
    EffectorDelegate* getDelegate() const { return m_delegate; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // Sets the flag only; nobody is told.
    void setFinished(bool finished) { m_finished = finished; }
    ZTime getElapsed() const { return m_elapsed; }

    // 0 while waiting, then the time since the delay ran out.
    ZTime getActiveTime() const;
    bool hasStarted() const { return m_elapsed - m_delay >= ZTime::zero; }

protected:
    // onFinished and the delegate, when the flag is set.
    void notifyIfFinished();
    // The finished rule of the time-based effectors.
    void finishOnTime();

private:
    ZTime m_delay;
    ZTime m_duration;
    ZTime m_elapsed;
    EasingFunction m_easing = &Easing::linear;
    std::string m_name;
    bool m_finished = false;
    EffectorDelegate* m_delegate = nullptr;
};
