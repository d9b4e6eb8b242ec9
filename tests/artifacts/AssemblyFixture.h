/*
 * Supplies the assembly tests with a screen built in code and a fixture that has goods, a manual
 * clock and recording services. buildScreen creates the widget tree under the names the layout
 * uses and hands it to the caller without showing it. AssemblyTest extends the catalogue fixture:
 * its SetUp connects the game flow, loads four commodities and empties the mana, and its TearDown
 * undoes the shared commodity manager before the base cleans up.
 */
#pragma once

#include "ArtifactFixture.h"

#include "artifacts/ArtifactSubmit.h"
#include "artifacts/ArtifactsLandscapeLayout.h"
#include "artifacts/ArtifactsPortraitLayout.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/time/Clock.h"
#include "core/time/Random.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "play/alphabet/AlphabetWidget.h"
#include "play/slots/ElementSlot.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "screens/PaneControllerWidget.h"
#include "support/FakeGoodsServices.h"
#include "support/FakeWidgetServices.h"

#include <memory>
#include <string>
#include <vector>

namespace artifacttest {

// The widget services with the fixture's game flow.
class FlowWidgetServices : public testsupport::FakeWidgetServices {
public:
    GameFlow* getGameFlow() override { return flow; }
    // Not owned: it points at the flow the base fixture holds, and is null until SetUp assigns it.
    GameFlow* flow = nullptr;
};

// The assembly screen's pieces as its layout names them, built in code: six slots 88 apart
// (80 x 80 frames), six group cells, the drag layer, the submit and reset buttons, the
// attempts control and the left panes with the alphabet.
template <class Screen> std::unique_ptr<Screen> buildScreen()
{
    auto screen = std::make_unique<Screen>();
    screen->setRect(ofRectangle(0, 0, 1024, 768));
    // Sets the rectangle, then passes ownership to the parent. The returned pointer is only
    // borrowed and stays valid as long as the parent keeps the child.
    auto add = [](Widget* parent, std::unique_ptr<Widget> child, const ofRectangle& rect) {
        child->setRect(rect);
        return parent->addOwnedChild(std::move(child), 0, false);
    };
    Widget* slots = add(screen.get(), std::make_unique<Widget>("slots"), {400, 300, 600, 96});
    Widget* groups = add(screen.get(), std::make_unique<Widget>("groups"), {400, 420, 600, 64});
    // Names count from 1 while positions count from 0: slot_1 is at x 0, slot_2 at 88 and slot_6
    // at 440, ending at 520 inside the 600 wide row.
    for (int i = 0; i < 6; ++i) {
        Widget* slot = add(slots, std::make_unique<ElementSlot>("slot_" + std::to_string(i + 1)),
                           {static_cast<float>(88 * i), 0, 80, 96});
        add(slot, std::make_unique<Widget>("frame"), {0, 0, 80, 80});
        add(slot, std::make_unique<Widget>("element"), {0, 0, 80, 96});
        // Cells use the same step of 88 as the slots, and both rows start at x 400, so each cell
        // lines up with the left edge of its slot.
        add(groups, std::make_unique<Widget>("cell_" + std::to_string(i + 1)), {static_cast<float>(88 * i), 0, 64, 64});
    }
    add(screen.get(), std::make_unique<Widget>("drag"), {0, 0, 1024, 768});
    for (const char* name : {"submit", "reset_all"}) {
        Widget* button = add(screen.get(), std::make_unique<Widget>(name), {0, 700, 200, 60});
        for (const char* state : {"disabled", "normal", "buy"})
            add(button, std::make_unique<Widget>(state), {0, 0, 200, 60});
    }
    Widget* right = add(screen.get(), std::make_unique<ArtifactSubmit>(), {400, 600, 400, 100});
    // The control is built without a name, so it gets the one the layout uses here.
    right->setName("right");
    // Each view is a holder with a label called "value", the same shape the attempts tests build
    // by hand.
    for (const char* part : {"attempts", "timer"}) {
        Widget* holder = add(right, std::make_unique<Widget>(part), {0, 0, 400, 100});
        add(holder, std::make_unique<Label>("value"), {0, 0, 400, 100});
    }
    add(screen.get(), std::make_unique<Label>("enigma"), {400, 20, 600, 80});
    add(screen.get(), std::make_unique<ZImage>("icon"), {600, 120, 160, 160});
    Widget* left = add(screen.get(), std::make_unique<PaneControllerWidget>("left"), {0, 0, 380, 700});
    Widget* alphabet = add(left, std::make_unique<Widget>("alphabet"), {0, 0, 380, 700});
    add(alphabet, std::make_unique<AlphabetWidget>(), {0, 0, 380, 700})->setName("search");
    add(left, std::make_unique<Widget>("hints"), {0, 0, 380, 700});
    // A second "hints", this one directly under the screen; the other is a pane inside "left". A
    // search by name has to start from the right parent to tell them apart.
    add(screen.get(), std::make_unique<Widget>("hints"), {300, 700, 100, 50});
    return screen;
}

// The catalogue fixture with the goods (mana and the three artifact hints), a manual clock,
// the recording goods services and the widget services with the game flow.
class AssemblyTest : public ArtifactTest {
protected:
    void SetUp() override
    {
        // Runs first because the next line needs the flow that the base fixture creates.
        ArtifactTest::SetUp();
        widgets.flow = flow.get();
        registerGoodsTypes();
        // The shared instance is set before the catalogue is read, and the types are registered
        // before both.
        CommodityManager::setInstance(&commodities);
        device->setFile("shop/commodities.xml",
                        "<Commodities><Commodity name=\"mana\"/>"
                        "<Commodity name=\"ha_fifty_fifty\"/><Commodity name=\"ha_show_group\"/>"
                        "<Commodity name=\"ha_show_ele\"/></Commodities>");
        commodities.readCommodities("shop/commodities.xml");
        // The starting mana of the configuration would buy everything.
        good("mana").subtract(good("mana").getAmount());
        // A fixed seed makes random choices repeat from run to run.
        Random::seed(5);
    }

    void TearDown() override
    {
        commodities.clear();
        // The manager is a member of this fixture, so a pointer left behind would dangle once the
        // test object is destroyed.
        CommodityManager::setInstance(nullptr);
        ArtifactTest::TearDown();
    }

    // The name must be one of the four in the catalogue above, since the result is dereferenced
    // directly.
    Commodity& good(const std::string& name) { return *commodities.getCommodity(name); }
    // Whole seconds, the unit of the saved refill time; the clock itself counts milliseconds, so
    // an hour is 3600 * 1000.
    std::int64_t now() const { return clock.now() / 1000; }

    ManualClock clock;
    // Keeps the boxes shown and the commands sent, and lets a test answer a box by button name.
    testsupport::FakeGoodsServices goods;
    FlowWidgetServices widgets;
    CommodityManager commodities;
};

} // namespace artifacttest
