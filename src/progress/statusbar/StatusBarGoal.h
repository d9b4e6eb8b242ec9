#pragma once

#include "render/widgets/Widget.h"

#include <string>

class Game;

// The target element of a puzzle episode, named in the "text" label through the localized
// "msg_alias" format. Reads the current game when shown.
class StatusBarGoal : public Widget {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void refresh();

    float getIconHeight() const { return m_iconHeight; }
    const std::string& getMessageKey() const { return m_messageKey; }
    // The episode's "targetElement" (a property, else a parameter); "" without one.
    static std::string targetElement(const Game& game);

private:
    std::string m_messageKey = "PUZ_TARGET_MSG";
    float m_iconHeight = 50.0f;
};
