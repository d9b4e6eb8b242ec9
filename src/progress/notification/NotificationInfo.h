#pragma once

#include "core/app/ISerializable.h"
#include "game/TimeHolder.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// One entry of the in-game notification log: a message (a text key or the text itself),
// an icon picture, an optional click command with its parameter and handler, whether it was
// shown as a popup, and its time. The kinds NotificationInfo2 to NotificationInfo4 add one to
// three values shown inside the message, which is then their format.
class NotificationInfo : public TimeHolder, public ISerializable {
public:
    // The display text is cut to this many bytes, at a whole UTF-8 character.
    static constexpr std::size_t kMaxTextBytes = 511;

    // Every text empty, not shown, made now.
    NotificationInfo();
    NotificationInfo(std::string message, std::string icon, std::string clickCmd, std::string clickParam,
                     std::string clickHandler);
    ~NotificationInfo() override;

    // The values shown inside the message (none for this kind, one to three for the others).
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
    // Writes the fields as children of the node: the values, Msg, Icon, Shown, the click
    // fields when there is a click command, and Time.
    bool saveXml(TiXmlNode* node) override;
    // Reads the fields from the element's children; missing texts are empty, a missing time
    // is now. ClickParam is taken as written: the log resolves it through its dictionary.
    bool loadXml(const TiXmlElement* element) override;
    // The element name of the kind in the log file.
    virtual std::string getTypeName() const { return "Notification"; }

protected:
    // The kinds with values start with as many empty ones.
    explicit NotificationInfo(std::size_t valueCount);
    NotificationInfo(std::string message, std::vector<std::string> values, std::string icon, std::string clickCmd,
                     std::string clickParam, std::string clickHandler);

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
