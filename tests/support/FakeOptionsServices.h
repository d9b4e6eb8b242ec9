#pragma once

#include "core/device/DialogDelegate.h"
#include "render/widgets/Widget.h"
#include "render/widgets/ZButton.h"
#include "screens/ZMessageBox.h"
#include "screens/options/OptionsServices.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Stands in for the application and the subsystems the options, PIN-code, language and
// credits screens call. Installs itself for its lifetime, records every call in order and
// answers from plain fields. Message boxes are real boxes of the default template (answer them with
// answerBox), kept until the fake goes; element pictures are plain widgets named after their element; any widget in
// `slots` is an element slot that keeps its picture as the child "element".
class FakeOptionsServices : public OptionsServices {
public:
    // Not owned; null: no achievements.
    AchievementsMng* achievementsManager = nullptr;

    struct Box {
        ZMessageBox* box = nullptr;
        DialogDelegate* delegate = nullptr;
        unsigned tag = 0;
        std::string message;
        std::string button1;
        std::string button2;
    };

    FakeOptionsServices() { OptionsServices::setInstance(this); }
    ~FakeOptionsServices() override { OptionsServices::setInstance(nullptr); }
    FakeOptionsServices(const FakeOptionsServices&) = delete;
    FakeOptionsServices& operator=(const FakeOptionsServices&) = delete;

    // Shows the box (its template read through the installed device) and clicks a button
    // ("left", "middle", "right", "close"), so that it holds that result; then tells the
    // delegate the box closed, as the dialog queue does.
    static void answerBox(const Box& entry, const std::string& button)
    {
        entry.box->onShow();
        if (ZButton* pressed = entry.box->getButton(button))
            entry.box->onButtonClicked(pressed);
        entry.box->onHide();
        if (entry.delegate != nullptr)
            entry.delegate->dialogClosed(entry.box, entry.tag);
    }

    CheatManager* getCheatManager() override { return cheats; }
    GameFlow* getGameFlow() override { return gameFlow; }
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        std::string line = "command " + command;
        for (const std::string& param : params)
            line += " " + param;
        calls.push_back(line);
        return true;
    }
    ZMessageBox* showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                const std::string& button1, const std::string& button2) override
    {
        ownedBoxes.push_back(std::make_unique<ZMessageBox>());
        boxes.push_back({ownedBoxes.back().get(), delegate, tag, message, button1, button2});
        return ownedBoxes.back().get();
    }
    void setupMessageBox(std::unique_ptr<ZMessageBox> box, DialogDelegate* delegate, unsigned tag) override
    {
        boxes.push_back({box.get(), delegate, tag, "", "", ""});
        ownedBoxes.push_back(std::move(box));
    }
    void setupKeptMessageBox(ZMessageBox& box, DialogDelegate* delegate, unsigned tag, const std::string& message,
                             const std::string& button1, const std::string& button2) override
    {
        boxes.push_back({&box, delegate, tag, message, button1, button2});
    }
    AchievementsMng* achievements() override { return achievementsManager; }
    void purgeScreensExcept(Layout* keep) override
    {
        calls.push_back("purge all but one");
        OptionsServices::purgeScreensExcept(keep);
    }
    void purgeUnusedScreens() override
    {
        calls.push_back("purge unused");
        OptionsServices::purgeUnusedScreens();
    }
    std::string commonQuery() override { return query; }
    float getUsableWidth() override { return usableWidth; }
    float getUsableHeight() override { return usableHeight; }

    void setSoundEnabled(bool on) override { calls.push_back(std::string("sound ") + (on ? "on" : "off")); }
    void setVoiceEnabled(bool on) override { calls.push_back(std::string("voice ") + (on ? "on" : "off")); }
    void setMusicEnabled(bool on) override { calls.push_back(std::string("music ") + (on ? "on" : "off")); }
    void playSound(const std::string& name) override { calls.push_back("play " + name); }
    void playVoice(const std::string& name) override { calls.push_back("voice line " + name); }

    bool isSocialConnected(const std::string& network) override { return connected.contains(network); }
    void connectSocial(const std::string& network, SocialResult done) override
    {
        calls.push_back("connect " + network);
        socialRequests.emplace_back(network, std::move(done));
    }
    void logOutSocial(const std::string& network) override { calls.push_back("log out " + network); }
    bool hasRemoteNotificationManager() override { return remoteManager; }
    int remoteNotificationState() override { return remoteState; }

    void markAllAchievements() override { calls.push_back("achievements"); }
    void refreshPromotions() override { calls.push_back("promotions"); }

    std::unique_ptr<Widget> createElementPicture(const std::string& element) override
    {
        if (!pictures)
            return nullptr;
        ++picturesMade;
        auto picture = std::make_unique<Widget>(element);
        picture->setProperty("element", element);
        picture->setRect(ofRectangle(0.0f, 0.0f, elementWidth, elementHeight));
        return picture;
    }
    float getElementWidth() override { return elementWidth; }
    float getElementHeight() override { return elementHeight; }
    void loadElementAtlas(const std::string& path) override { calls.push_back("atlas " + path); }
    void findElementPicture(const std::string& element) override { calls.push_back("look up " + element); }
    bool setSlotElement(Widget* slot, std::unique_ptr<Widget> picture) override
    {
        if (!slots.contains(slot))
            return false;
        if (Widget* previous = slot->findChild("element"))
            slot->removeChild(previous);
        if (picture) {
            picture->setName("element");
            slot->addOwnedChild(std::move(picture));
        }
        return true;
    }
    // The element shown in a slot; "" when it is empty.
    static std::string slotElement(Widget* slot)
    {
        Widget* picture = slot != nullptr ? slot->findChild("element") : nullptr;
        return picture != nullptr ? picture->getString("element", "?") : "";
    }

    CheatManager* cheats = nullptr;
    GameFlow* gameFlow = nullptr;
    std::vector<Box> boxes;
    std::vector<std::unique_ptr<ZMessageBox>> ownedBoxes;
    std::vector<std::string> calls;
    std::set<std::string> connected;
    std::vector<std::pair<std::string, SocialResult>> socialRequests;
    bool remoteManager = false;
    int remoteState = 0;
    std::string query;
    float usableWidth = 1024.0f;
    float usableHeight = 768.0f;
    bool pictures = true;
    int picturesMade = 0;
    float elementWidth = 80.0f;
    float elementHeight = 80.0f;
    std::set<Widget*> slots;
};

} // namespace testsupport
