#pragma once

#include "minigames/graphic/Effector.h"
#include "minigames/graphic/Graphic.h"

#include <string>
#include <vector>

namespace graphictest {

// A node with a size of its own that writes its name into a shared log when drawn and
// updated.
class ProbeNode : public graphic::Graphic {
public:
    ProbeNode(int width = 0, int height = 0, std::vector<std::string>* log = nullptr, std::string name = {})
        : m_width(width), m_height(height), m_log(log), m_name(std::move(name))
    {
    }
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    void drawSelf() override
    {
        if (m_log)
            m_log->push_back("draw " + m_name);
    }
    void update(float dt) override
    {
        if (m_log)
            m_log->push_back("update " + m_name);
        graphic::Graphic::update(dt);
    }

private:
    int m_width;
    int m_height;
    std::vector<std::string>* m_log;
    std::string m_name;
};

// An effector that counts its hooks and its destruction.
class ProbeEffector : public graphic::Effector {
public:
    ProbeEffector(float startTime, float endTime, bool loop, int* destroyed = nullptr)
        : graphic::Effector(startTime, endTime, loop), m_destroyed(destroyed)
    {
    }
    ~ProbeEffector() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }
    void apply() override { applied.push_back(getTime()); }
    void onStart() override { ++starts; }
    void onFinish() override { ++finishes; }

    std::vector<float> applied;
    int starts = 0;
    int finishes = 0;

private:
    int* m_destroyed;
};

} // namespace graphictest
