/*
 * Adds language picking to the options screen. A tapped language button leads to selectLanguage(),
 * which marks the choice and, when it differs from the current language, opens a yes/no box whose
 * result comes back in dialogClosed(). The pending language carries the choice between those two
 * calls; a refusal resets it to the current one, and a yes stores it and leaves the screen.
 */
#include "screens/options/LayoutOptionsLandscape.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "render/widgets/ZButton.h"
#include "screens/ScreenServices.h"
#include "screens/WaitScreen.h"
#include "screens/ZMessageBox.h"
#include "screens/options/LayoutLanguage.h"
#include "screens/options/OptionsServices.h"

namespace {

constexpr char kLanguagePrefix[] = "language_";
constexpr char kBonusAnimationDone[] = "bonus_animation_done";

} // namespace

void LayoutOptionsLandscape::onShow()
{
    LayoutOptions::onShow();
    for (const char* name : kFields)
        if (Widget* field = find(name))
            field->setButtonDelegate(this, false);
    const Config* store = Application::currentConfig();
    m_currentLanguage = store != nullptr ? store->getString(cfg::kOptionsLanguage) : std::string();
    // Pending and current are equal here, so this marks the button and opens no box.
    selectLanguage(m_currentLanguage);
    listen(kBonusAnimationDone);
}

void LayoutOptionsLandscape::markLanguageField(Widget* container, const std::string& code)
{
    markLanguageButtons(container, kLanguagePrefix + code);
}

void LayoutOptionsLandscape::selectLanguage(const std::string& code)
{
    m_pendingLanguage = code;
    for (const char* name : kFields)
        if (Widget* field = find(name))
            markLanguageField(field, code);
    // Picking the current language again just moves the mark back without a question.
    if (m_pendingLanguage != m_currentLanguage)
        OptionsServices::instance().showMessageBox(this, kLanguageTag, "MESSAGEBOX_LANG_CONFIRM", "MESSAGEBOX_YES",
                                                   "MESSAGEBOX_NO");
}

void LayoutOptionsLandscape::onButtonClicked(ZButton* button)
{
    LayoutOptions::onButtonClicked(button);
    // The sizeof counts the terminating zero, hence the minus one: the prefix has 9 characters,
    // and "language_fr" gives "fr".
    if (button != nullptr && button->getName().starts_with(kLanguagePrefix))
        selectLanguage(button->getName().substr(sizeof kLanguagePrefix - 1));
}

bool LayoutOptionsLandscape::processEvent(Event* event)
{
    if (event != nullptr && event->name == kBonusAnimationDone) {
        markControlsDirty();
        return false;
    }
    return LayoutOptions::processEvent(event);
}

void LayoutOptionsLandscape::dialogClosed(Dialog* dialog, unsigned tag)
{
    auto* box = dynamic_cast<ZMessageBox*>(dialog);
    // Dialogs with another tag are ignored, and so is an answer when there is nothing to change.
    if (tag != kLanguageTag || box == nullptr || m_pendingLanguage == m_currentLanguage)
        return;
    // "No", the cross and the back key all keep the language, and the mark shows it again.
    if (box->getResult() != ZMessageBox::kLeft) {
        m_pendingLanguage = m_currentLanguage;
        for (const char* name : kFields)
            if (Widget* field = find(name))
                markLanguageField(field, m_currentLanguage);
        return;
    }
    WaitScreen::set(std::make_unique<ChangeLangWaitScreen>());
    Config* store = Application::currentConfig();
    // Built before the new value is stored, because the left half is the old language: going from
    // "en" to "fr" gives "en->fr".
    std::string change =
        (store != nullptr ? store->getString(cfg::kOptionsLanguage) : std::string()) + "->" + m_pendingLanguage;
    dispatchNamedEvent(kEventChangeLanguage, this, &change);
    if (store != nullptr)
        store->setString(cfg::kOptionsLanguage, m_pendingLanguage);
    // The purge spares this screen, whose method is still running and is needed for the steps
    // below.
    OptionsServices::instance().purgeScreensExcept(this);
    if (Application* application = Application::instance())
        application->reloadLanguage(true);
    screenServices().changeLayout("back", "crossfade");
}
