#pragma once

#include "core/time/ZTime.h"
#include "screens/Layout.h"

#include <string>
#include <vector>

class ElementImage;

// The screen of the first hint ("Hint1"): the element the player can make next, in front
// of a turning glow, with a what-if sentence naming it, while "e1" and "e2" pulse. The
// element comes as the message "HINT_ELEMENT"; without one the last hinted element shows.
class LayoutHint1 : public Layout {
public:
    // The message that names the element the hint screen shows.
    static constexpr char kElementMessage[] = "HINT_ELEMENT";

    // One full turn of "glow" in this many updates.
    static constexpr int kUpdatesPerTurn = 500;

    LayoutHint1() = default;
    ~LayoutHint1() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    // "back" returns to the previous screen; every non-empty command counts as handled.
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;

    const std::string& getElementName() const { return m_elementName; }
    const ElementImage* getElementPicture() const { return m_picture; }
    // The pulse scale of "e1" (phase 0) or "e2" (phase π/2) after that much time shown.
    static float pulseScale(double elapsedSeconds, float phase);

private:
    void showPicture();
    void showSentence();
    void removePicture();

    std::string m_elementName;
    std::string m_whatIfFormat;
    float m_phases[2] = {0.0f, 0.0f};
    Widget* m_e1 = nullptr;
    Widget* m_e2 = nullptr;
    ZTime m_elapsed;
    ElementImage* m_picture = nullptr; // owned by "result"
};
