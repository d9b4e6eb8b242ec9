#pragma once

#include "screens/options/CheatManager.h"
#include "screens/options/OptionsServices.h"

#include <memory>
#include <string>
#include <vector>

class AppFrame;
class Application;

// The running game's answers to the options, PIN-code, language and credits screens: the
// debug-code table, message boxes from the application's pool and queue, the screen registry
// behind the main switcher, the sound and music switches and the host's answers for the
// services it does not have (no social log-in, no push), and the element pictures and slots
// of the play screens. Installs itself while it lives.
class AppOptionsServices : public OptionsServices {
public:
    AppOptionsServices(Application& application, AppFrame& frame);
    ~AppOptionsServices() override;
    AppOptionsServices(const AppOptionsServices&) = delete;
    AppOptionsServices& operator=(const AppOptionsServices&) = delete;

    // ProductServices::addTapCode: a code of four decimal digits (the counts in order).
    void addProductTapCode(const std::string& code, void (*action)());

    CheatManager* getCheatManager() override { return &m_cheats; }
    GameFlow* getGameFlow() override;
    void markAllAchievements() override;
    void refreshPromotions() override;
    ZMessageBox* showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                const std::string& button1, const std::string& button2) override;
    void setupMessageBox(std::unique_ptr<ZMessageBox> box, DialogDelegate* delegate, unsigned tag) override;
    void purgeScreensExcept(Layout* keep) override;
    void purgeUnusedScreens() override;
    float getUsableWidth() override;
    float getUsableHeight() override;

    void setSoundEnabled(bool on) override;
    void setVoiceEnabled(bool on) override;
    void setMusicEnabled(bool on) override;
    void playSound(const std::string& name) override;
    void playVoice(const std::string& name) override;

    bool isSocialConnected(const std::string& network) override;
    void connectSocial(const std::string& network, SocialResult done) override;
    std::string commonQuery() override;
    void logOutSocial(const std::string& network) override;
    bool hasRemoteNotificationManager() override;

    std::unique_ptr<Widget> createElementPicture(const std::string& element) override;
    float getElementWidth() override;
    float getElementHeight() override;
    bool setSlotElement(Widget* slot, std::unique_ptr<Widget> picture) override;

    // Boxes made by callers that are still kept.
    std::size_t ownedBoxCount() const { return m_ownedBoxes.size(); }

private:
    class OwnedBox;
    void dropClosedBoxes();

    Application& m_application;
    AppFrame& m_frame;
    CheatManager m_cheats;
    std::vector<std::unique_ptr<OwnedBox>> m_ownedBoxes;
};
