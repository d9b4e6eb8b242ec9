#pragma once

#include "minigames/directmatch/LayoutMatchDirect.h"

// The swap game's widget: selects the game "bejoined", starts the field on its first update
// after being shown, turns touches into field touches, saves when deactivated and reports
// the start and end of play. Without the game "bejoined" it stays idle and saves nothing.
class Bejoined : public vo_directmatch::LayoutMatchDirect {
public:
    static constexpr char kGameName[] = "bejoined";

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override;
    void onActivate() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void drawContent() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;

    bool isStartPending() const { return m_startPending; }

protected:
    Game* runGame() override;

private:
    bool m_startPending = false;
};
