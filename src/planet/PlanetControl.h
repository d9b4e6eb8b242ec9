#pragma once

#include "planet/IPlanetControl.h"

#include "core/geom/ofPoint.h"
#include "core/time/ZTime.h"

#include <memory>

// Moves, zooms and turns the planet picture of the planet screen through its mover, scaler
// and rotate. A member of the screen; main thread only.
class PlanetControl : public IPlanetControl {
public:
    PlanetControl();
    ~PlanetControl() override;
    PlanetControl(const PlanetControl&) = delete;
    PlanetControl& operator=(const PlanetControl&) = delete;

    PlanetMover& getMover() override { return *m_mover; }
    PlanetScaler& getScaler() override { return *m_scaler; }
    PlanetRotate& getRotate() override { return *m_rotate; }
    Widget* getWidget() const override { return m_widget; }
    ofRectangle getScreenRect() const override;
    int getMode() const override { return m_mode; }
    void setMode(int mode) { m_mode = mode; }

    // Not owned. Centres the planet, stops every move and turns it back to 0.
    void setWidget(Widget* widget);
    void update(const ZTime& elapsed);
    bool isBusy() const;
    // Planet centre minus the centre of its parent's local bounds (z 0); the length of that
    // offset goes to `length` when given.
    ofPoint getPlanetOffset(float* length = nullptr) const;

private:
    Widget* m_widget = nullptr;
    std::unique_ptr<PlanetMover> m_mover;
    std::unique_ptr<PlanetScaler> m_scaler;
    std::unique_ptr<PlanetRotate> m_rotate;
    int m_mode = kPlanetMode;
};
