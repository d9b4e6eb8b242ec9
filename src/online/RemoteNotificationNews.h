#pragma once

#include "core/device/DialogDelegate.h"
#include "online/RemoteNotification.h"

#include <string>
#include <vector>

// A message box with a text of ours and, when the payload names one, a button that runs
// an application command. Only commands of the allow list in the configuration run: the
// payload comes from outside.
class RemoteNotificationNews : public RemoteNotification, public DialogDelegate {
public:
    void handle(const std::string& origin, const std::string& params) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    const std::string& action() const { return m_action; }
    const std::vector<std::string>& actionParams() const { return m_actionParams; }

    // The command is in the configuration's comma-separated allow list.
    static bool isCommandAllowed(const std::string& command);

private:
    std::string m_action;
    std::vector<std::string> m_actionParams;
};
