#pragma once

#include "core/geom/ofPoint.h"
#include "render/widgets/Widget.h"

#include <memory>

class ActionRepeat;

// Makes its parent point: slides it by the offset over the duration, snaps it back and does it
// again, "repeat" times or for ever (-1). The gesture is built on the first show and kept.
class TutorialHand : public Widget {
public:
    TutorialHand();
    ~TutorialHand() override;

    // "offset_x", "offset_y", "duration", "repeat".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void update(const ZTime& dt) override;

    const ofPoint& getOffset() const { return m_offset; }
    float getDuration() const { return m_duration; }
    int getRepeat() const { return m_repeat; }
    // Null before the first show, and for a hand without a parent.
    ActionRepeat* getGesture() const { return m_action.get(); }

private:
    ofPoint m_offset;
    float m_duration = 1.0f;
    int m_repeat = -1;
    std::unique_ptr<ActionRepeat> m_action;
};
