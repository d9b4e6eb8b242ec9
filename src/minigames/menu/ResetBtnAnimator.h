#pragma once

#include "animation/EffectorGroup.h"
#include "core/app/CommandHandler.h"
#include "core/geom/ofPoint.h"
#include "render/widgets/Widget.h"

#include <string>
#include <vector>

// Slides a group of widgets of its screen (its victims) into view and out again with a
// bouncing move, on the commands "show", "hide" and "toggle" sent to its handler name. Only
// victims of an unlocked game move; a command while a slide runs changes nothing. Draws
// nothing itself ("ResetBtnAnim").
class ResetBtnAnimator : public Widget, public CommandHandler {
public:
    struct Victim {
        ofPoint shownPosition;
        ofPoint hiddenPosition;
        ofPoint offset;
        float duration = 1.0f;
        float delayShow = 1.0f;
        float delayHide = 1.0f;
        std::string name;
        // The game the victim belongs to.
        std::string episode;
        // Found at the first show; not owned.
        Widget* widget = nullptr;
    };

    ResetBtnAnimator() = default;
    ~ResetBtnAnimator() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override;
    void update(const ZTime& dt) override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;

    bool isShown() const { return m_shown; }
    bool isAnimating() const { return !m_effectors.isFinished(); }
    const std::vector<Victim>& getVictims() const { return m_victims; }

private:
    void animate();

    EffectorGroup m_effectors;
    std::string m_handlerName;
    bool m_shown = false;
    bool m_showStartup = false;
    bool m_resolved = false;
    std::vector<Victim> m_victims;
};
