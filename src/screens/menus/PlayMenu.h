#pragma once

#include "animation/EffectorGroup.h"
#include "render/widgets/ZButtonDelegate.h"
#include "screens/Layout.h"

#include <string>
#include <vector>

// The play menu as one list ("PlayMenu"): the direct children of "content_widget" are its
// entries. They fly in at every showing (from the entry named by the "PLAY_MENU" message,
// or from above) and fly out when an entry's button is clicked; what the click does
// beyond that is declared on the button.
class PlayMenu : public Layout, public ZButtonDelegate {
public:
    static constexpr char kContentName[] = "content_widget";
    static constexpr char kEntryPrefix[] = "widget_";
    static constexpr char kMainGameButton[] = "main_game";
    static constexpr char kMessage[] = "PLAY_MENU";
    static constexpr double kMoveSeconds = 0.1;

    PlayMenu() = default;
    ~PlayMenu() override = default;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void onButtonClicked(ZButton* button) override;
    // "main_game" (layout, transition) and "play_episode" (game, ...).
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;

    const EffectorGroup& getEntryEffectors() const { return m_entryEffectors; }

private:
    Widget* content();
    Widget* entryNamed(Widget* content, const std::string& name);

    EffectorGroup m_entryEffectors;
};
