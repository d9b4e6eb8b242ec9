#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AchievementsMng;
class CheatManager;
class DialogDelegate;
class GameFlow;
class Layout;
class Widget;
class ZMessageBox;

// What the options, PIN-code, language and credits screens and the debug actions ask of the
// application and of subsystems that live elsewhere: message boxes, the screen registry, the
// sound and music switches, social log-in, push bonuses, achievements, promotions and the
// element pictures and slots of the play screens. The application installs the real
// answers; each default is the answer while the owner does not exist, and logs that once.
class OptionsServices {
public:
    // (network, failed, status): the end of a social log-in, on whatever thread the
    // network's handler reports.
    using SocialResult = std::function<void(const std::string& network, bool failed, const std::string& status)>;

    virtual ~OptionsServices() = default;

    // The installed services, or the defaults; never null.
    static OptionsServices& instance();
    // Not owned; null goes back to the defaults.
    static void setInstance(OptionsServices* services);

    // ---- the application
    // Application::getCheatManager; null while there is none.
    virtual CheatManager* getCheatManager() { return nullptr; }
    virtual GameFlow* getGameFlow() { return nullptr; }
    // Application::processCommand; the global Application's answer by default.
    virtual bool processCommand(const std::string& command, const std::vector<std::string>& params);
    // Application::showMessageBox: a pooled box of the default template with the texts (keys);
    // an empty second button gives one middle button. Null when no box could be queued.
    virtual ZMessageBox* showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                        const std::string& button1, const std::string& button2);
    // Application::setupMessageBox with a box made by the caller, queued as it is; the
    // application keeps it and deletes it once it has closed.
    virtual void setupMessageBox(std::unique_ptr<ZMessageBox> box, DialogDelegate* delegate, unsigned tag);
    // Application::setupMessageBox with a box the caller keeps: the texts (keys; an empty
    // message keeps the box's own), one middle button without button2, and queued.
    virtual void setupKeptMessageBox(ZMessageBox& box, DialogDelegate* delegate, unsigned tag,
                                     const std::string& message, const std::string& button1,
                                     const std::string& button2);
    // LayoutManager::purgeAllExcept, leaving nothing that points at a deleted screen.
    virtual void purgeScreensExcept(Layout* keep);
    // LayoutManager::purgeUnused.
    virtual void purgeUnusedScreens();
    // Networking::commonQuery: the device and game keys of the game server's queries.
    virtual std::string commonQuery();
    // The support page: "support_url", "?" and commonQuery, opened by the device. Nothing
    // while there is no application, configuration or device.
    void openSupportPage();
    // ScreenMetrics::getUsableWidth / getUsableHeight; the virtual size by default.
    virtual float getUsableWidth();
    virtual float getUsableHeight();

    // ---- sound and music
    virtual void setSoundEnabled(bool on) { }
    virtual void setVoiceEnabled(bool on) { }
    virtual void setMusicEnabled(bool on) { }
    virtual void playSound(const std::string& name) { }
    virtual void playVoice(const std::string& name) { }

    // ---- social log-in ("facebook", "twitter", "googleplus")
    virtual bool isSocialConnected(const std::string& network) { return false; }
    // Runs the network's log-in; the result may come on another thread. By default it
    // fails at once.
    virtual void connectSocial(const std::string& network, SocialResult done);
    // The network's handler logs out.
    virtual void logOutSocial(const std::string& network) { }

    // ---- push bonuses
    // The application has a RemoteNotificationManager.
    virtual bool hasRemoteNotificationManager() { return false; }
    // RemoteNotificationManager::isEnabled: 0 off, 1 requested, 2 on.
    virtual int remoteNotificationState() { return 0; }

    // ---- debug actions of later subsystems
    // AchievementsMng: every achievement marked achieved, then the achievements saved.
    virtual void markAllAchievements();
    // Application::getAchievementsMng; null while there is none.
    virtual AchievementsMng* achievements() { return nullptr; }
    // PromoManager::refresh.
    virtual void refreshPromotions();

    // ---- element pictures and slots of the play screens
    // A new ElementImage of the element; null while there are no element pictures.
    virtual std::unique_ptr<Widget> createElementPicture(const std::string& element);
    // ElementImagesManager2::getElementWidth / getElementHeight.
    virtual float getElementWidth() { return 0.0f; }
    virtual float getElementHeight() { return 0.0f; }
    // ElementImagesManager2::load of the description (a second load only adds what is missing).
    virtual void loadElementAtlas(const std::string& path) { }
    // ElementImagesManager2's look-up of the element's picture.
    virtual void findElementPicture(const std::string& element) { }
    // ElementSlot::setElement: the slot takes the picture (null empties it). False, and the
    // picture is dropped, when the widget is not an element slot.
    virtual bool setSlotElement(Widget* slot, std::unique_ptr<Widget> picture);

protected:
    // Logs once per name that the owner of a call does not exist.
    static void absent(const char* what);
};
