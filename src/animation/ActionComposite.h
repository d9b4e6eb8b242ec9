#pragma once

#include "animation/Action.h"

#include <memory>
#include <string>
#include <vector>

// Plays its child cycle after cycle: a wanted number of times (0 or less: without end),
// or while "repeat_if" holds after each cycle.
class ActionRepeat : public Action {
public:
    ActionRepeat() = default;
    ~ActionRepeat() override;

    void update(const ZTime& dt) override;
    void apply(float value) override;
    bool isFinished() const override;
    void reset() override;
    bool load(const TiXmlElement* element) override;
    void finish() override;
    void setTarget(Widget* target) override;
    Widget* bindTarget(Widget* root, Widget* defaultTarget) override;

    // Takes the child over.
    void init(EffectorWidget* child, int cycles);
    EffectorWidget* getChild() const { return m_child.get(); }
    int getCycles() const { return m_cycles; }
    int getFinishedCycles() const { return m_finishedCycles; }
    void setRepeatIf(const std::string& condition) { m_repeatIf = condition; }

private:
    std::unique_ptr<EffectorWidget> m_child;
    int m_cycles = 1;
    int m_finishedCycles = 0;
    std::string m_repeatIf;
    bool m_stopped = false;
    // Where it was read, for the message about a "repeat_if" that does not parse.
    std::string m_file;
    std::string m_owner = "action 'ActionRepeat'";
};

// Runs all its children at once; its own delay and duration hold nothing back.
class ActionGroup : public Action {
public:
    using Children = std::vector<std::unique_ptr<EffectorWidget>>;

    ActionGroup() = default;
    ~ActionGroup() override;

    void update(const ZTime& dt) override;
    bool isFinished() const override;
    void reset() override;
    bool load(const TiXmlElement* element) override;
    void finish() override;
    void setTarget(Widget* target) override;
    Widget* bindTarget(Widget* root, Widget* defaultTarget) override;
    virtual void setChildren(Children children);
    virtual void updateChildren(const ZTime& dt);

    const Children& getChildren() const { return m_children; }

protected:
    Children m_children;
};

// Runs its children one after the other; the next child gets its first update on the
// frame after its predecessor finished.
class ActionChain : public ActionGroup {
public:
    bool isFinished() const override;
    void reset() override;
    bool load(const TiXmlElement* element) override;
    void finish() override;
    void setChildren(Children children) override;
    void updateChildren(const ZTime& dt) override;

    std::size_t getIndex() const { return m_index; }

private:
    std::size_t m_index = 0;
};
