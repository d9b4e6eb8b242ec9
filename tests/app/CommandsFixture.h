#pragma once

#include "app/AppCommands.h"
#include "app/AppFrame.h"
#include "app/AppMessageBoxes.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "game/GameFlow.h"
#include "render/widgets/XmlDocumentCache.h"
#include "render/widgets/ZButton.h"
#include "screens/LayoutManager.h"
#include "screens/ZMessageBox.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace commandstest {

// Hears events by name and keeps what they carried: a text, a count or nothing.
class EventLog : public EventListener {
public:
    struct Entry {
        std::string name;
        void* sender = nullptr;
        std::string text;
        std::uint64_t count = 0;
    };
    explicit EventLog(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            listen(name);
    }
    ~EventLog() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        Entry entry{event->name, event->sender, {}, 0};
        if (event->hasParam(EventParamKind::Text))
            entry.text = *event->paramAs<std::string>();
        if (event->hasParam(EventParamKind::Count))
            entry.count = *event->paramAs<std::uint64_t>();
        entries.push_back(entry);
        return false;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const Entry& entry : entries)
            result.push_back(entry.name);
        return result;
    }
    std::vector<Entry> entries;
};

// The application with its frame on a fake resource folder: a 64 x 64 virtual screen, the
// screens named below, a message box template of plain rectangles and a small game file.
// The background stage has run (the game flow is loaded, the application takes the
// commands without a handler name, the main menu is asked for); frames() runs what a frame
// does for screens and dialogs.
class CommandsTest : public ::testing::Test {
protected:
    static constexpr const char* kScreens[] = {"MainMenu", "PlayMenu",  "MainGameMenu", "Options",     "Groups",
                                               "Planet",   "ShopMoney", "Teaser",       "TreeMainGame"};

    void SetUp() override
    {
        registerApplicationTypes();
        device = &testsupport::FakeDevice::install();
        Application::setInstance(&app);
        ScreenMetrics::instance().reset();
        ScreenMetrics::instance().setScreenSize(64, 64);
        ScreenMetrics::instance().setVirtualSize(64, 64);
        app.setResourceFolder("res");
        app.setAspectFolder("64x64");
        app.setDocumentsFolder("docs");
        std::string list = "<Layouts>";
        for (const char* name : kScreens)
            list += std::string("<Layout name=\"") + name + "\" xml=\"" + name + ".xml\"/>";
        aspectFile("layouts.xml", list + "</Layouts>");
        for (const char* name : kScreens)
            aspectFile(std::string(name) + ".xml", R"(<Widget width="64" height="64"/>)");
        aspectFile("message_box/message_box.xml", R"(<Dialog x="8" y="8" width="48" height="48">
              <Widget name="message_field" width="48" height="20">
                <Text name="message" width="48" height="10"/>
                <PriceTag name="price" height="6"/>
              </Widget>
              <Text name="priceStr" y="20" width="48" height="6" visible="0"/>
              <Widget name="inapp" y="26" width="48" height="10" visible="0">
                <Text name="remain" width="10" height="10"/>
                <Text name="desc" x="10" width="28" height="10"/>
                <Image name="icon" x="38" width="10" height="10"/>
              </Widget>
              <Button name="left" y="36" width="16" height="12"><Text name="left_text" width="16" height="12"/></Button>
              <Button name="middle" x="16" y="36" width="16" height="12"><Text name="middle_text" width="16" height="12"/></Button>
              <Button name="right" x="32" y="36" width="16" height="12"><Text name="right_text" width="16" height="12"/></Button>
              <Button name="close" x="40" width="8" height="8"/>
            </Dialog>)");
        writeGames();
        app.createConfig();
        frame.loadLayouts();
        app.backgroundSetup();
        frames(2);
        ASSERT_NE(frame.getGameFlow(), nullptr);
        ASSERT_EQ(current(), "MainMenu");
    }
    void TearDown() override
    {
        CommandHandlerRegistry::instance().unregisterHandler("", &app);
        XmlDocumentCache::instance().clear();
        Application::setInstance(nullptr);
        ScreenMetrics::instance().reset();
    }

    void aspectFile(const std::string& name, const std::string& text)
    {
        device->setFile("res/aspect/64x64/" + name, text);
    }
    Config& config() { return *app.getConfig(); }

    // Screens, root widget and dialogs, as many times.
    void frames(int count = 6)
    {
        for (int i = 0; i < count; ++i) {
            frame.updateScreens(ZTime::fromMilliseconds(50));
            frame.updateRoot(ZTime::fromMilliseconds(50));
            frame.updateDialogs(ZTime::fromMilliseconds(50));
        }
    }
    bool run(const std::string& command, const std::vector<std::string>& params = {})
    {
        return app.processCommand(command, params);
    }
    // Visits the screens in order, each switch finished.
    void visit(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            app.changeLayout(name, "");
            frames(2);
        }
    }
    std::string current() const { return frame.currentScreenName(); }
    std::vector<std::string> history()
    {
        const std::deque<std::string>& h = frame.getSwitcher().getHistory();
        return {h.begin(), h.end()};
    }

    // A game file of a main game, a quest that opens freely, a quest that cannot be opened
    // yet, a main game that opens with an artifact and an episode whose script asks for the teaser screen with its own file.
    void writeGames()
    {
        device->setFile("data/flow/elements.xml", R"(<Elements>
              <Element group="Basics">Air</Element><Element group="Basics">Earth</Element>
              <Element group="Basics">Fire</Element><Element group="Basics">Water</Element>
              <Element group="Mix">Steam</Element><Element group="Mix">Mud</Element>
            </Elements>)");
        device->setFile("data/flow/reactions.csv", "Fire,Water,Steam\nEarth,Water,Mud\n");
        device->setFile("data/vimble_yorn.xml", R"(<Game>
              <Package name="main1" file="flow/main1.xml" unlocked="1"/>
              <Package name="quest1" file="flow/quest1.xml"/>
              <Package name="locked1" file="flow/locked1.xml" canopened="0"/>
              <Package name="locked2" file="flow/locked2.xml" canopened="0"/>
              <Package name="intro1" file="flow/intro1.xml"/>
            </Game>)");
        episode("main1", "main", "");
        episode("quest1", "quest", "");
        episode("locked1", "quest", "");
        episode("locked2", "main", "<NeedArtifacts><Artifact>pot</Artifact></NeedArtifacts>");
        episode("intro1", "quest",
                R"(<Actions><Condition class="initial" id="a" cmd="show_teaser" param="teaser_intro.xml"/></Actions>)");
        aspectFile("teaser_intro.xml", R"(<Widget width="64" height="64"/>)");
    }
    void episode(const std::string& name, const std::string& type, const std::string& actions)
    {
        device->setFile("data/flow/" + name + ".xml",
                        "<Episode><Elements>elements.xml</Elements><Reactions type=\"csv\">reactions.csv</Reactions>"
                        "<GameType>" +
                            type + "</GameType><Save>" + name +
                            "_save.xml</Save><Start><Element>Air</Element><Element>Earth</Element>"
                            "<Element>Fire</Element><Element>Water</Element></Start>" +
                            actions + "</Episode>");
    }

    // The message box up on the application's root widget, or null.
    ZMessageBox* shownBox() { return dynamic_cast<ZMessageBox*>(frame.getDialogManager().getCurrentDialog()); }
    // Clicks the named button of the box that is up and lets it go.
    void answer(const std::string& button)
    {
        ZMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr) << "no box to answer with " << button;
        ZButton* target = box->getButton(button);
        ASSERT_NE(target, nullptr) << button;
        target->click();
        frames();
    }

    testsupport::FakeDevice* device = nullptr;
    Application app;
    AppFrame frame{app, false};
};

} // namespace commandstest
