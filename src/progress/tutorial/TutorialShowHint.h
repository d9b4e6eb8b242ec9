#pragma once

#include "progress/tutorial/TutorialCondition.h"

#include <array>

// Points at the hint button after 3 failed combinations in a row, then after 5 more, 10, and
// every 20; a successful combination starts the count again. Never done by itself.
class TutorialShowHint : public TutorialCondition {
public:
    static constexpr std::array<int, 4> kThresholds = {3, 5, 10, 20};

    TutorialShowHint();

    bool processEvent(Event* event) override;
    // The base's "state" and "index_amount", the threshold index.
    void saveState(TiXmlElement* element) const override;
    void loadState(const TiXmlElement* element) override;
    // Waits for the last threshold from now on.
    void finish() override;

    int getFailures() const { return m_failures; }
    int getThreshold() const { return m_threshold; }
    std::size_t getThresholdIndex() const { return m_index; }

protected:
    void step() override;

private:
    int m_failures = 0;
    int m_threshold = kThresholds[0];
    std::size_t m_index = 0;
    bool m_hintDialogOpened = false;
};
