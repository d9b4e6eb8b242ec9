#pragma once

#include "game/TimeHolder.h"

#include <string>
#include <utility>
#include <vector>

// One entry of the in-game notification log: a message (a text key or the text itself),
// an icon picture, an optional click command with its parameter and handler, and whether
// it was shown as a popup, and up to three values shown inside the message. Copies are plain
// values.
class NotificationInfo : public TimeHolder {
public:
    NotificationInfo() = default;
    NotificationInfo(std::string message, std::string icon, std::string clickCmd, std::string clickParam,
                     std::string clickHandler);

    // The values shown inside the message, one to three; the message is then their format.
    void setValues(std::vector<std::string> values) { m_values = std::move(values); }
    const std::vector<std::string>& getValues() const { return m_values; }
    const std::string& getMessage() const { return m_message; }
    const std::string& getIcon() const { return m_icon; }
    const std::string& getClickCmd() const { return m_clickCmd; }
    const std::string& getClickParam() const { return m_clickParam; }
    const std::string& getClickHandler() const { return m_clickHandler; }
    // The dictionary key saved for the click parameter; empty when the dictionary has none.
    const std::string& getLayoutKey() const { return m_layoutKey; }
    void setLayoutKey(std::string key) { m_layoutKey = std::move(key); }
    void setClickParam(std::string param) { m_clickParam = std::move(param); }
    bool hasClickCmd() const { return !m_clickCmd.empty(); }
    bool isShown() const { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }

    // The display text: the localized message, with the localized values filled in.
    std::string toString() const override;

private:
    std::string m_message;
    std::string m_icon;
    std::string m_clickCmd;
    std::string m_clickParam;
    std::string m_clickHandler;
    std::string m_layoutKey;
    std::vector<std::string> m_values;
    bool m_shown = false;
};
