#pragma once

#include "game/TimeHolder.h"

#include <string>

// One entry of the in-game notification log: a message (a text key or the text itself),
// an icon picture, an optional click command with its parameter and handler, and whether
// it was shown as a popup. Copies are plain values.
class NotificationInfo : public TimeHolder {
public:
    NotificationInfo() = default;
    NotificationInfo(std::string message, std::string icon, std::string clickCmd, std::string clickParam,
                     std::string clickHandler);

    const std::string& getMessage() const { return m_message; }
    const std::string& getIcon() const { return m_icon; }
    const std::string& getClickCmd() const { return m_clickCmd; }
    const std::string& getClickParam() const { return m_clickParam; }
    const std::string& getClickHandler() const { return m_clickHandler; }
    bool hasClickCmd() const { return !m_clickCmd.empty(); }
    bool isShown() const { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }

    // The display text: the localized message.
    std::string toString() const override;

private:
    std::string m_message;
    std::string m_icon;
    std::string m_clickCmd;
    std::string m_clickParam;
    std::string m_clickHandler;
    bool m_shown = false;
};
