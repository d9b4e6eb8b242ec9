#pragma once

#include <cstdint>
#include <string>

class DialogDelegate;
class GameFlow;
class QuoteManager;
class ZMessageBox;

// What the portrait play screen asks of the application and of subsystems above it:
// message boxes it can put a price on, the in-game notification log's count, the voice
// player and the pair messages. The application installs the real answers; each default
// is the answer while the owner does not exist.
class PortraitServices {
public:
    virtual ~PortraitServices() = default;

    // The installed services, or the defaults; never null.
    static PortraitServices& instance();
    // Not owned; null goes back to the defaults.
    static void setInstance(PortraitServices* services);

    // The application's game flow; the widget services' answer by default.
    virtual GameFlow* getGameFlow();
    // Application::showMessageBox: a box of the default template, the texts as keys; an
    // empty second button gives one middle button. Null when no box could be shown.
    virtual ZMessageBox* showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                        const std::string& button1, const std::string& button2);
    // NotificationMng::getNewCount; 0 while there is no log.
    virtual std::int32_t getNewNotificationCount() { return 0; }
    // SoundManager::playVoice; the plain sound player by default.
    virtual void playVoice(const std::string& name);
    virtual void playSound(const std::string& name);
    // The application's quotes and pair messages; null while none are loaded.
    virtual const QuoteManager* getQuoteManager();
    // Device::getGameID; "" without a device.
    virtual std::string getGameID();
    // The left edge and width of the physical screen in virtual units.
    virtual float getScreenLeft() { return 0.0f; }
    virtual float getScreenWidth();
};
