/*
 * Shared ground for the tests of the reaction screens: it builds a small game world on top of
 * PlayTest and offers recorders for what the screens send out. A test makes a ReactionRecord with
 * record(), puts its text on queue(), builds the screen from an XML text with screen() and shows
 * it itself. run() then moves the animations on in fixed steps. Screen switches end up in
 * switchLog, events in whichever EventCounter the test has set up.
 */
#pragma once

#include "PlayFixture.h"

#include "core/events/EventListener.h"
#include "core/events/MessageQueue.h"
#include "game/LightEconomy.h"
#include "play/pictures/ElementImage.h"
#include "play/reaction/ReactionRecord.h"
#include "screens/ScreenTypes.h"

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace playtest {

// Screen services that also log the screen switches.
class SwitchLog : public PlayScreenServices {
public:
    // Only the name is kept and nothing is switched, so a test can go on examining the screen that
    // asked for the change.
    void changeLayout(const std::string& name, const std::string&) override { switches.push_back(name); }
    std::vector<std::string> switches;
};

// Counts the events it hears; keeps the last number (int32) or count (uint64) parameter.
class EventCounter : public EventListener {
public:
    explicit EventCounter(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            listen(name);
    }
    // Ends the listening with the counter's own life, so a counter local to one test hears nothing
    // from the next.
    ~EventCounter() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        heard.push_back(event->name);
        // An event without the parameter leaves the earlier value standing, so after several
        // events number and count can come from different ones.
        if (event->hasParam(EventParamKind::Number))
            number = *event->paramAs<std::int32_t>();
        if (event->hasParam(EventParamKind::Count))
            count = *event->paramAs<std::uint64_t>();
        return false;
    }
    int times(const std::string& name) const
    {
        int n = 0;
        for (const std::string& heardName : heard)
            n += heardName == name ? 1 : 0;
        return n;
    }
    std::vector<std::string> heard;
    std::int32_t number = 0;
    std::uint64_t count = 0;
};

// The fixture world with pictures for every element it reacts with, a light economy, the
// texts of the reaction screens and a switch log; screens are read from XML texts.
class ReactionTest : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before the world is built.
        if (IsSkipped())
            return;
        registerScreenTypes(FactoryRegistry::instance());
        std::string atlasText = kElementsXml;
        const std::string water = R"(<Layer name="Water" path="atlas.png" x="1" y="0" addition="quest.png"/>)";
        // Water's own line is put back in front of the added layers. The search has to match
        // kElementsXml to the letter: with no match, replace would throw std::out_of_range.
        atlasText.replace(atlasText.find(water), water.size(),
                          water + R"(<Layer name="Earth" path="atlas.png" x="1" y="0"/>
              <Layer name="Air" path="atlas.png" x="1" y="0"/>
              <Layer name="Lava" path="atlas.png" x="0" y="0"/>
              <Layer name="Steam" path="atlas.png" x="1" y="0"/>
              <Layer name="Stone" path="atlas.png" x="0" y="0"/>
              <Layer name="Mud" path="atlas.png" x="1" y="0"/>)");
        loadAtlas(atlasText);
        loadGroups();
        loadFonts({"small", "verysmall", "veryverysmall", "medium"});
        useTexts({{"REACTION_POWER", "Light: %s"}, {"POINTS", "+%s heat"}, {"Lava", "Lava"}});
        switchLog.setLandscape(true);
        gameflow::PackageText quest("q", "unlocked=\"1\"", "quest");
        startWorld({gameflow::PackageText("a", "unlocked=\"1\""), quest});
    }
    MessageQueue& queue() { return switchLog.queue; }
    // The screen is loaded but not shown: the test queues its record first and then calls onShow.
    template <class T> std::unique_ptr<T> screen(const std::string& text)
    {
        TiXmlDocument document;
        document.Parse(text.c_str());
        auto made = std::make_unique<T>();
        made->loadFromXml("layouts/test.xml", document.RootElement());
        return made;
    }
    // Earth completed the pair with Fire (which lay at the top left); the results as given.
    static ReactionRecord record(const std::vector<ReactionRecord::Result>& results, const std::string& game = "a",
                                 std::int64_t cost = 0)
    {
        ReactionRecord made;
        made.game = game;
        made.elements = {{"Earth", ofRectangle(300, 200, 64, 64)}, {"Fire", ofRectangle(10, 20, 64, 64)}};
        made.results = results;
        made.properties = {{"heat", "1", "+"}};
        made.sources = {"Earth", "Fire"};
        made.cost = cost;
        return made;
    }
    // Updates in whole steps until total is reached: 250 ms in steps of 50 makes five updates,
    // while 120 ms would make three and run to 150. The step must be above zero or the loop does
    // not end.
    static void run(Widget& widget, ZTime total, ZTime step = ZTime::fromMilliseconds(50))
    {
        for (ZTime t = ZTime::zero; t < total; t = t + step)
            widget.update(step);
    }
    // Looks at direct children only, and both the type and the name must match; the order is that
    // of the container.
    static std::vector<ElementImage*> pictures(Widget* container, const std::string& name)
    {
        std::vector<ElementImage*> found;
        for (Widget* child : container->getChildren())
            if (auto* picture = dynamic_cast<ElementImage*>(child); picture != nullptr && child->getName() == name)
                found.push_back(picture);
        return found;
    }

    SwitchLog switchLog;
    // As a member it is built before SetUp and destroyed after TearDown, anew for each test.
    LightEconomyOverride economy{true};
};

} // namespace playtest
