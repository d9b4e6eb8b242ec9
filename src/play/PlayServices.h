#pragma once

#include "core/localization/Quote.h"

#include <cstdint>
#include <optional>
#include <string>

class Dialog;
class DialogDelegate;

// What the play screens ask of the application and of subsystems above them: voices, the
// product game's after-reaction hook, comments on failed pairs, the count of new log
// notifications and the achievement of a combination. The application installs the real
// answers; each default is the answer while the owner does not exist.
class PlayServices {
public:
    virtual ~PlayServices() = default;

    // The installed services, or the defaults; never null.
    static PlayServices& instance();
    // Not owned; null goes back to the defaults.
    static void setInstance(PlayServices* services);

    // SoundManager::playVoice, not looping.
    virtual void playVoice(const std::string& name) { }
    // The product game object's after-reaction operation; nothing without one.
    virtual void afterReaction() { }
    // QuoteManager::randomQuoteForKeys with one key; the empty quote without quotes.
    virtual Quote randomQuote(const std::string& key) { return {}; }
    // Device::getGameID.
    virtual std::string gameId();
    // NotificationMng::getNewCount; 0 without a notification log.
    virtual std::int32_t newNotificationCount() { return 0; }
    // Application::showMessageBox of the texts (keys); an empty second button gives one
    // middle button. A non-empty price is shown on the box (ZMessageBox::setPrice).
    virtual void showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                const std::string& button1, const std::string& button2, const std::string& price = "");
    // ZMessageBox::getResult when the dialog is a message box.
    virtual std::optional<int> messageBoxResult(Dialog* dialog);
};
