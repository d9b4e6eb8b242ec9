/*
 * Lets the player pick a language and applies it only after a confirmation. A click moves the
 * marks and m_pendingLanguage, the "language_change" command compares that with the language in
 * use, and the closing message box carries the change out. Button names double as language codes,
 * so the name of the clicked button is what ends up in the configuration.
 */
#include "screens/options/LayoutLanguage.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "render/widgets/ZButton.h"
#include "screens/ScreenServices.h"
#include "screens/ZMessageBox.h"
#include "screens/options/OptionsServices.h"

namespace {

constexpr char kField[] = "field";

} // namespace

void markLanguageButtons(Widget* container, const std::string& selected)
{
    if (container == nullptr)
        return;
    for (Widget* child : container->getChildren()) {
        if (dynamic_cast<ZButton*>(child) == nullptr)
            continue;
        // A code that matches no button, such as the empty one, turns the "ON" marks off
        // throughout. Either mark may be missing.
        const bool on = child->getName() == selected;
        if (Widget* mark = child->findChild("ON"))
            mark->setVisible(on);
        if (Widget* mark = child->findChild("OFF"))
            mark->setVisible(!on);
    }
}

void LayoutLanguage::onShow()
{
    Layout::onShow();
    if (Widget* field = findChild(kField))
        field->setButtonDelegate(this, false);
    const Config* store = Application::currentConfig();
    // Read again on each show, which also drops a choice that was clicked but not confirmed last
    // time.
    m_currentLanguage = store != nullptr ? store->getString(cfg::kOptionsLanguage) : std::string();
    markLanguage(m_currentLanguage);
}

void LayoutLanguage::markLanguage(const std::string& code)
{
    // Only remembered here; the stored setting stays untouched until the dialog is confirmed.
    m_pendingLanguage = code;
    markLanguageButtons(findChild(kField), code);
}

void LayoutLanguage::onButtonClicked(ZButton* button)
{
    if (button != nullptr)
        markLanguage(button->getName());
}

bool LayoutLanguage::processCommand(const std::string& command, const std::vector<std::string>&)
{
    if (command != "language_change")
        return false;
    // Nothing to confirm when the choice is the language already in use, so the screen just
    // closes.
    if (m_pendingLanguage == m_currentLanguage)
        screenServices().changeLayout("back", "crossfade");
    else
        OptionsServices::instance().showMessageBox(this, 0, "MESSAGEBOX_LANG_CONFIRM", "MESSAGEBOX_YES",
                                                   "MESSAGEBOX_NO");
    return true;
}

void LayoutLanguage::dialogClosed(Dialog* dialog, unsigned)
{
    auto* box = dynamic_cast<ZMessageBox*>(dialog);
    // Another result, or a dialog of another type, leaves the language alone and only goes back.
    if (box != nullptr && box->getResult() == ZMessageBox::kLeft) {
        Config* store = Application::currentConfig();
        // Built while the store still holds the old code, for example "en->fr"; after setString
        // below the old one would be lost.
        std::string change =
            (store != nullptr ? store->getString(cfg::kOptionsLanguage) : std::string()) + "->" + m_pendingLanguage;
        dispatchNamedEvent(kEventChangeLanguage, this, &change);
        if (store != nullptr)
            store->setString(cfg::kOptionsLanguage, m_pendingLanguage);
        // The language is reloaded once the new code has been stored, and the unused screens are
        // purged after that.
        if (Application* application = Application::instance())
            application->reloadLanguage(true);
        OptionsServices::instance().purgeUnusedScreens();
    }
    // Reached whatever the answer was, so closing the box also leaves the language screen.
    screenServices().changeLayout("back", "crossfade");
}
