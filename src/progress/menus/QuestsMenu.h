#pragma once

#include "core/device/DialogDelegate.h"
#include "screens/Layout.h"

#include <string>
#include <vector>

// The list of quest and puzzle episodes ("QuestsMenu"). Its buttons send "play_episode",
// "reset" and "show_reset" to "cur_layout"; replaying a completed episode and resetting one
// are confirmed first.
class QuestsMenu : public Layout, public DialogDelegate {
public:
    static constexpr unsigned kResetTag = 0;
    static constexpr unsigned kCompletedTag = 2;

    void onShow() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    const std::string& getSelected() const { return m_selected; }

private:
    std::string m_selected;
};

namespace episodelist {

// The application's "play_episode" with [game, transition, "1"].
void play(const std::string& game, const std::string& transition);
// "toggle" to the handler named "reset".
void toggleReset();
const std::string& param(const std::vector<std::string>& params, std::size_t index);

} // namespace episodelist
