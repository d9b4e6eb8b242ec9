/*
 * Supplies an effector that logs its values, a delegate that logs which effectors finished, and
 * short helpers for times and XML. Timing stays with the base class, which hands progress to the
 * probe.
 */
#pragma once

#include "animation/Effector.h"
#include "animation/EffectorDelegate.h"

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

// A time-based effector that records what it was handed.
class ProbeEffector : public Effector {
public:
    ProbeEffector() = default;
    ProbeEffector(double delaySeconds, double durationSeconds, int* destroyed = nullptr)
        : Effector(ZTime::fromSeconds(delaySeconds), ZTime::fromSeconds(durationSeconds)), m_destroyed(destroyed)
    {
    }
    ~ProbeEffector() override
    {
        // The counter is optional and must outlive the probe.
        if (m_destroyed)
            ++*m_destroyed;
    }

    void apply(float value) override
    {
        // Stored before finishing, so a delegate told of the end already finds the last value.
        applied.push_back(value);
        finishOnTime();
    }
    void onFinished() override { ++finishedHooks; }

    std::vector<float> applied;
    int finishedHooks = 0;

private:
    int* m_destroyed = nullptr;
};

class CountingDelegate : public EffectorDelegate {
public:
    void onEffectorFinished(Effector* effector) override { finished.push_back(effector); }
    std::vector<Effector*> finished;
};

inline ZTime seconds(double s)
{
    return ZTime::fromSeconds(s);
}

// Parses a snippet and keeps the document alive with the element.
struct XmlSnippet {
    explicit XmlSnippet(const std::string& text, const char* fileName = "test.xml")
    {
        // Text parsed from memory brings no file name, so one is set by hand.
        document.SetValue(fileName);
        document.Parse(text.c_str());
    }
    const TiXmlElement* root() const { return document.RootElement(); }
    TiXmlDocument document;
};
