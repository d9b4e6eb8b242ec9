#pragma once

#include "render/widgets/ZButtonDelegate.h"
#include "screens/Layout.h"

#include <string>
#include <vector>

// The main menu screen ("LayoutMainMenu"). Its look and motion come from its layout file;
// it answers its buttons ("play" only dispatches "collapse", which the layout's animation
// takes up), asks the game server for rewards at every showing and, once a run, shows a
// due automatic offer or else the in-app bonus box.
class LayoutMainMenu : public Layout, public ZButtonDelegate {
public:
    static constexpr char kCollapseEvent[] = "collapse";
    static constexpr char kUpdateUrlKey[] = "social_net_update_url";
    static constexpr char kInAppBonusTemplate[] = "message_box/message_box_inapp_bonus.xml";

    LayoutMainMenu() = default;
    ~LayoutMainMenu() override = default;

    void onShow() override;
    // The menu and its children are not activated when it becomes the current screen.
    void onActivate() override { }
    void onButtonClicked(ZButton* button) override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;

    // Once a run: a due automatic offer, else the in-app bonus box. Also asked when the shop's
    // offers arrive while the menu is already up (the first screen comes before them).
    void showOfferBox();
    // Whether this run has shown the offer or bonus box; forgetting it is a new run (tests).
    static bool offerBoxDone();
    static void forgetOfferBox();
};
