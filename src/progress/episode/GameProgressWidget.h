#pragma once

#include "render/widgets/Widget.h"

#include <string>

class Game;
class Label;

// How much of one game ("game") is found, as a whole percentage in its "value" label, on
// the menus that list episodes. Shown only for unlocked games; hidden once the game is
// completed unless "hide" is 0. Computed when shown.
class GameProgressWidget : public Widget {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;

    const std::string& getGameName() const { return m_gameName; }

private:
    Label* m_label = nullptr; // a descendant, not owned
    Game* m_game = nullptr;   // owned by the game flow
    std::string m_gameName;
    bool m_hide = true;
    bool m_includeClosedButDiscovered = false;
};
