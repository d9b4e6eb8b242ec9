#pragma once

#include "core/device/DialogDelegate.h"
#include "progress/log/ReactionShareBox.h"
#include "screens/ZMessageBox.h"

#include <string>

class BaseReactionLogItem;

// The box that shares one reaction: the reaction as a log row ("reaction_line"), one toggle
// per network ("facebook_button", "twitter_button", "googleplus_button", "winshare_button",
// each with the looks "ON" and "OFF"), and on the left button the reaction goes to every
// network whose toggle is on and that the device supports. Its own delegate.
class MessageBoxShareReaction : public ZMessageBox, public DialogDelegate, public ReactionShareBox {
public:
    static constexpr char kTemplate[] = "message_box/message_box_share_reaction.xml";

    MessageBoxShareReaction();

    // The row shows the reaction and is not a button here.
    void setReactionItem(const LogicReactionInfo& reaction) override;
    void setNetwork(const std::string& network) override { m_network = network; }
    const std::string& getNetwork() const { return m_network; }

    void onShow() override;
    void onButtonClicked(ZButton* button) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    BaseReactionLogItem* getReactionLine() const { return m_line; }
    // The toggle of the network shows "ON".
    bool isToggleOn(const std::string& network);

private:
    BaseReactionLogItem* findLine();

    BaseReactionLogItem* m_line = nullptr;
    std::string m_network;
};
