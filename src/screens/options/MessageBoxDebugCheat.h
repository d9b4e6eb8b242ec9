#pragma once

#include "core/geom/ofPoint.h"
#include "screens/ZMessageBox.h"

#include <string>
#include <vector>

// The testers' full-screen panel: a line of build and device facts, then every configuration
// key with its value as it is when drawn, scrolled by a finger with a decaying fling. Secret
// settings (tokens, signatures, the kids-mode code) show a mask instead of their value.
class MessageBoxDebugCheat : public ZMessageBox {
public:
    static constexpr float kLineStep = 20.0f;
    static constexpr float kFriction = 1.0f;
    static constexpr char kMask[] = "********";

    explicit MessageBoxDebugCheat(const std::string& templatePath);

    void onShow() override;
    void update(const ZTime& dt) override;
    void drawContent() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;

    // Version, revision, short game id, platform, store and device id, joined by "/".
    static std::string buildInfoText();
    // Whether the panel hides the value of the key.
    static bool isSecret(const std::string& key);
    // The text of the key's line.
    static std::string lineText(const std::string& key);

    const std::vector<std::string>& getKeys() const { return m_keys; }
    const std::string& getInfoText() const { return m_infoText; }
    const ofPoint& getScrollOffset() const { return m_scrollOffset; }
    const ofPoint& getDragOffset() const { return m_dragOffset; }
    const ofPoint& getVelocity() const { return m_velocity; }
    bool isTouching() const { return m_touching; }
    // The lines drawn by the last drawing, with their y.
    const std::vector<std::pair<float, std::string>>& getDrawnLines() const { return m_drawnLines; }

private:
    ofPoint m_touchStart;
    ofPoint m_lastTouch;
    ofPoint m_velocity;
    float m_friction = kFriction;
    ofPoint m_scrollOffset;
    ofPoint m_dragOffset;
    bool m_touching = false;
    std::string m_infoText;
    std::vector<std::string> m_keys;
    std::vector<std::pair<float, std::string>> m_drawnLines;
};
