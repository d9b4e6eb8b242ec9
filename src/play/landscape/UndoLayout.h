#pragma once

#include "animation/EffectorGroup.h"
#include "core/geom/ofPoint.h"
#include "screens/Layout.h"

#include <string>
#include <vector>

class ElementWidget;
class ParticleWidget;

// Plays one reaction record as an animation ("UndoLayout"): the sources spiral into the
// middle of the field, each trailed by particles, then the results come out into a centred
// row, and the record goes on to "ReactionResult" under "REACTION_RESULT". The game state
// is not touched.
class UndoLayout : public Layout {
public:
    static constexpr double kSpiralMs = 2500.0;
    static constexpr double kResultMoveMs = 1000.0;
    static constexpr float kRowGap = 4.0f;

    UndoLayout() = default;
    ~UndoLayout() override;

    void onShow() override;
    void update(const ZTime& dt) override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;

    virtual ElementWidget* createElementWidget(Widget* parent, int index, const std::string& element);
    virtual ParticleWidget* createParticleWidget(Widget* parent, int index);
    void reset();

    // The 32 control points and the centre: the spiral from 248 units out into the centre.
    static std::vector<ofPoint> spiral(const ofPoint& centre, float startDegrees);

    const std::string& getRecord() const { return m_record; }
    Widget* getField() const { return m_field; }
    const ofPoint& getFieldCentre() const { return m_fieldCentre; }
    const std::vector<Widget*>& getCreatedWidgets() const { return m_created; }
    EffectorGroup& getEffects() { return m_effects; }
    float getStartAngle() const { return m_startAngle; }

private:
    void firstStage();
    void secondStage();
    void end();
    void deleteCreated();

    EffectorGroup m_effects;
    std::vector<Widget*> m_created;
    std::string m_record;
    Widget* m_field = nullptr;
    ofPoint m_fieldCentre;
    float m_startAngle = 0.0f;
};
