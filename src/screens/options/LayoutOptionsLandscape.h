#pragma once

#include "core/device/DialogDelegate.h"
#include "screens/options/LayoutOptions.h"

#include <string>

// The landscape options screen ("LayoutOptionsLandscape"): the options and a field of
// language buttons ("language_" and the code, each with an "ON" and an "OFF" look). Picking
// another language asks first; a yes installs the language wait screen, announces the change,
// stores it, keeps only this screen loaded, reloads the texts and goes back.
class LayoutOptionsLandscape : public LayoutOptions, public DialogDelegate {
public:
    static constexpr unsigned kLanguageTag = 1;
    static constexpr const char* kFields[] = {"field", "fieldo", "field_auto"};

    void onShow() override;
    void onButtonClicked(ZButton* button) override;
    bool processEvent(Event* event) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    void selectLanguage(const std::string& code);
    // The "ON" child of each direct button child shows exactly on the button of the code.
    static void markLanguageField(Widget* container, const std::string& code);

    const std::string& getCurrentLanguage() const { return m_currentLanguage; }
    const std::string& getPendingLanguage() const { return m_pendingLanguage; }

private:
    std::string m_currentLanguage;
    std::string m_pendingLanguage;
};
