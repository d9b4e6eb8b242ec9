#pragma once

#include "core/device/DialogDelegate.h"
#include "render/widgets/ZButtonDelegate.h"
#include "screens/Layout.h"

#include <string>

// The language screen ("LayoutLanguage"): a field of buttons named by their language code,
// each with an "ON" and an "OFF" look. A tap only marks a language; the command
// "language_change" confirms: the same language goes straight back, another one is asked
// about, and a yes announces the change, stores it, reloads the texts behind the wait screen
// and deletes the screens not in use. Every answer goes back.
class LayoutLanguage : public Layout, public ZButtonDelegate, public DialogDelegate {
public:
    void onShow() override;
    void onButtonClicked(ZButton* button) override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    void markLanguage(const std::string& code);

    const std::string& getCurrentLanguage() const { return m_currentLanguage; }
    const std::string& getPendingLanguage() const { return m_pendingLanguage; }

private:
    std::string m_currentLanguage;
    std::string m_pendingLanguage;
};

// For each direct child of the container that is a button, its direct child "ON" is shown
// exactly when the button's name is `selected`, its "OFF" exactly when it is not.
void markLanguageButtons(Widget* container, const std::string& selected);
