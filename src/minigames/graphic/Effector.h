#pragma once

namespace graphic {

class Graphic;

// A change of one property of a node while the effector's own clock runs from its start
// time to its end time (seconds). The plain effector changes nothing: it keeps its node
// busy until its end time. Waiting, running and finished; transitions only in step.
class Effector {
public:
    Effector(float startTime, float endTime, bool loop);
    virtual ~Effector() = default;
    Effector(const Effector&) = delete;
    Effector& operator=(const Effector&) = delete;

    // Called by the node that takes the effector.
    virtual void setTarget(Graphic* target) { m_target = target; }
    // The clock advances by speed x dt, then step.
    virtual void update(float dt);
    // Starts, applies and finishes as the clock says.
    virtual void step();
    virtual void apply() { }
    virtual void onStart() { }
    virtual void onFinish() { }
    // Not active, at its end time and not looping.
    virtual bool isFinished() const;
    virtual bool hasStarted() const { return m_time >= m_startTime; }

    Graphic* getTarget() const { return m_target; }
    float getStartTime() const { return m_startTime; }
    float getEndTime() const { return m_endTime; }
    float getTime() const { return m_time; }
    bool isLooping() const { return m_loop; }
    // A looping effector that stops looping finishes at its end time, or at the next step
    // when that has passed.
    void setLoop(bool loop) { m_loop = loop; }
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    bool isActive() const { return m_active; }
    bool isStarted() const { return m_started; }
    // Whether the node deletes it (set by the node's addEffector).
    bool isOwnedByTarget() const { return m_ownedByTarget; }
    void setOwnedByTarget(bool owned) { m_ownedByTarget = owned; }
    // Moves the clock to the end time and steps: the last apply and the finish action run
    // now. For a fast-forward that cannot reach the end in small steps.
    void finishNow();

protected:
    // (time - start) / (end - start), or 1 when the effector has no length.
    float linearProgress() const;

private:
    Graphic* m_target = nullptr; // not owned
    float m_startTime;
    float m_endTime;
    bool m_loop;
    float m_time = 0.0f;
    float m_speed = 1.0f;
    bool m_active = true;
    bool m_started = false;
    bool m_ownedByTarget = true;
};

} // namespace graphic
