#pragma once

#include "core/device/DialogDelegate.h"
#include "screens/Layout.h"

#include <string>
#include <vector>

// The list of puzzle episodes ("PuzzlesMenu"): the tiles of its "puzzles" container (each
// naming its game in the property "game") show "ready" for a completed puzzle; a completed
// puzzle asks before it is played again and a reset asks before the episode starts anew.
class PuzzlesMenu : public Layout, public DialogDelegate {
public:
    static constexpr unsigned kResetTag = 1;
    static constexpr unsigned kReplayTag = 2;

    ~PuzzlesMenu() override;

    void onShow() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    void refreshEpisodes();
    void startEpisode(const std::string& name, const std::string& transition);
    const std::string& getPending() const { return m_pending; }

private:
    std::string m_pending;
};
