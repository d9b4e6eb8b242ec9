#pragma once

#include "render/widgets/ZButton.h"

#include <string>

// An on/off toggle for one social network ("social_id"): on at show when the network is
// connected, flipped by each touch.
class SocialCheck : public ZButton {
public:
    static constexpr char kOn[] = "ON";
    static constexpr char kOff[] = "OFF";

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    bool touchDown(const ofPoint& point) override;

    bool isOn() const { return getState() == kOn; }
    const std::string& getNetwork() const { return m_network; }
    void setNetwork(const std::string& network) { m_network = network; }

private:
    std::string m_network;
};
