#pragma once

#include "animation/EffectorGroup.h"
#include "core/events/EventListener.h"
#include "game/Game.h"
#include "render/widgets/Widget.h"

#include <string>
#include <vector>

class Artifact;
class Commodity;
class IArtifactsLayout;

// One hint of the artifact assembly screen: a widget without a picture, named after its
// good, made by the screen at every showing. "HINT_HIDE" (a name, or none for all) ends an
// active one. The control spends its good itself when the hint had an effect.
class ArtHintControl : public Widget, public EventListener {
public:
    ArtHintControl(IArtifactsLayout* screen, const std::string& goodName);
    ~ArtHintControl() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    // Never consumes the event.
    bool processEvent(Event* event) override;

    virtual void activate() = 0;
    virtual void deactivate() = 0;

    bool isHintActive() const { return m_hintActive; }
    void setHintActive(bool active) { m_hintActive = active; }
    Commodity* getCommodity() const { return m_commodity; }

protected:
    // One unit of the good; nothing without the good.
    void spendOne();
    IArtifactsLayout* screen() const { return m_screen; }

private:
    IArtifactsLayout* m_screen; // not owned: the screen owns the control
    Commodity* m_commodity = nullptr;
    bool m_hintActive = false;
    EffectorGroup m_effects;
};

// The main games' opened-element records of the artifact's elements, in its order; names not
// opened are left out; empty without an artifact.
std::vector<Game::ElementInfo*> requiredElementRecords(const Artifact* artifact);
// The elements opened in the main games; empty without a game flow.
const Game::ElementMap& openedMainGameElements();
