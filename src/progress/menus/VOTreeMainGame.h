#pragma once

#include "progress/menus/TreeMainGame.h"

#include <string>

// The product's tree screen (registered under "TreeMainGame" by the product game object):
// an episode still locked offers the artifacts that open it, or opens early, for mana or
// for free by the bundle setting "episode_skip_artifacts" ("free"; ours is "mana").
class VOTreeMainGame : public TreeMainGame {
public:
    static constexpr char kArtifactsId[] = "adialog";
    static constexpr char kShowMessage[] = "show_a_msg";
    static constexpr char kSkipSetting[] = "episode_skip_artifacts";
    static constexpr char kPriceKey[] = "mana_for_open_episode";

    void onShow() override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    // "free" opens early without payment; anything else (ours: "mana") costs mana.
    static bool isSkipFree();

protected:
    void onEpisodeLocked(const std::string& name) override;

private:
    void showArtifactsBox();
    void openEarly();
    void unlockAndPlay();
};
