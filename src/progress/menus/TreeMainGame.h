#pragma once

#include "core/device/DialogDelegate.h"
#include "render/widgets/ZButtonDelegate.h"
#include "screens/Layout.h"

#include <string>
#include <vector>

// The main game's episodes as a tree ("TreeMainGame"). Buttons send "play_episode", "reset"
// and "show_reset" to "cur_layout"; a completed episode and a reset are confirmed first,
// and an episode that cannot be opened yet goes to onEpisodeLocked.
class TreeMainGame : public Layout, public DialogDelegate, public ZButtonDelegate {
public:
    static constexpr unsigned kResetTag = 1;
    static constexpr unsigned kCompletedTag = 2;
    static constexpr char kNoManaId[] = "no_mana";
    static constexpr char kWillAppearEvent[] = "event_maingamemenu_willappear";
    static constexpr char kAllMainGames[] = "main_game";
    static constexpr char kFirstMainGame[] = "main_game_1";

    void onShow() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    void onButtonClicked(ZButton*) override { }

    const std::string& getSelected() const { return m_selected; }

protected:
    virtual void onEpisodeLocked(const std::string& name) { }
    // markFirstShowPlanet, then the application's "play_episode".
    void play(const std::string& name, const std::string& transition);

    std::string m_selected;
};
